/*
 * Runs a table of paths through RelativePath::Problem, which returns the reason a path is refused,
 * or an empty text when it is accepted. Each row runs as a test of its own, so one failing path
 * does not hide the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/RelativePath.h"

using tulvane::platform::RelativePath;

namespace {

struct PathCase {
    std::string path;
    std::string reason;  // "" when accepted
};

class RelativePathCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(RelativePathCases, AcceptsOnlyPlainRelativePaths) {
    const PathCase& c = GetParam();
    EXPECT_EQ(RelativePath::Problem(c.path), c.reason) << "path: " << c.path;
}

// Dots count only when they fill a whole segment: "a..b/c" and ".hidden/..name..." pass, while
// "xml/.." does not. A trailing slash makes an empty last segment, so "xml/" is refused like
// "xml//a.xml". The NUL row gives its length of 3, because a text built from the bare literal
// would stop at the NUL and test only "a".
INSTANTIATE_TEST_SUITE_P(
    Table, RelativePathCases,
    ::testing::Values(
        PathCase{"strings.xml", ""}, PathCase{"xml/strings.xml", ""},
        PathCase{"xml/12__strings.xml", ""}, PathCase{"a/b/c/d.png", ""},
        PathCase{".hidden/..name...", ""}, PathCase{"a..b/c", ""}, PathCase{"", "it is empty"},
        PathCase{"/etc/passwd", "it is absolute"}, PathCase{"//host/x", "it is absolute"},
        PathCase{"..", "it has a \"..\" segment"},
        PathCase{"../outside.xml", "it has a \"..\" segment"},
        PathCase{"xml/../../outside.xml", "it has a \"..\" segment"},
        PathCase{"xml/..", "it has a \"..\" segment"}, PathCase{".", "it has a \".\" segment"},
        PathCase{"./xml/a.xml", "it has a \".\" segment"},
        PathCase{"xml//a.xml", "it has an empty segment"},
        PathCase{"xml/", "it has an empty segment"},
        PathCase{"..\\outside.xml", "it contains a backslash"},
        PathCase{std::string("a\0b", 3), "it contains a NUL character"},
        PathCase{"xml/a.xml.tmp~", "its name ends in the suffix reserved for unfinished writes"}));

}  // namespace
