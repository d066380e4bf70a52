/*
 * Writes small source trees into a temporary folder, runs the include checker over them and
 * compares the full list of problem texts. The fixture starts from a tree and an area table that
 * pass, and a test then adds a file or a table row that breaks one rule. Two kinds of rule are
 * covered: the layer direction (platform below framework below game) and the need for an area to
 * declare the areas it includes from. Changes to `temp` and `areas` must come before check(),
 * which reads both when called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "includecheck/IncludeCheck.h"
#include "support/TempFolder.h"

using tulvane::testing::TempFolder;
using tulvane::tools::IncludeCheck;

namespace {

// A small tree of four areas: two platform ones, a framework one and a game one.
class IncludeCheckTest : public ::testing::Test {
protected:
    // These files pass with the table below: the includes between areas are declared there, and
    // the angle-bracket include of a standard header raises no problem.
    IncludeCheckTest() {
        temp.put("src/platform/runtime/Clock.h", "#pragma once\n");
        temp.put("src/platform/files/Files.h",
                 "#pragma once\n#include \"platform/runtime/Clock.h\"\n");
        temp.put("src/framework/core/Value.h",
                 "#pragma once\n#include \"platform/runtime/Clock.h\"\n");
        temp.put("src/play/Score.cpp", "#include \"framework/core/Value.h\"\n#include <vector>\n");
    }

    // Parses the table and builds a new checker on each call, so rows a test has appended to
    // `areas` take effect.
    std::vector<std::string> check() const {
        return IncludeCheck(temp.path(), IncludeCheck::ParseAreas(areas)).run();
    }

    TempFolder temp;
    // One area per line, in three tab-separated fields: folder, target name, and the targets it
    // declares, split by spaces. An area that declares nothing still ends with its tab.
    // Threads::Threads matches no row of the table and is accepted without a problem.
    std::string areas =
        "src/platform/runtime\ttulvane_platform_runtime\t\n"
        "src/platform/files\ttulvane_platform_files\ttulvane_platform_runtime\n"
        "src/framework/core\ttulvane_framework_core\ttulvane_platform_runtime\n"
        "src/play\ttulvane_play\ttulvane_framework_core Threads::Threads\n";
};

TEST_F(IncludeCheckTest, ATreeThatKeepsTheDirectionsPasses) {
    EXPECT_EQ(check(), std::vector<std::string>{});
}

TEST_F(IncludeCheckTest, EachWrongWayIncludeIsNamedWithItsLine) {
    struct Case {
        const char* file;
        const char* text;
        const char* problem;
    };
    // Up.cpp breaks both rules, since its area does not declare the framework either, yet just the
    // layer problem is expected. Its include stands below a comment, which shows that lines count
    // from 1. Files.cpp points in an allowed direction and fails for the missing declaration
    // alone.
    const std::vector<Case> cases = {
        {"src/platform/files/Up.cpp", "// up\n#include \"framework/core/Value.h\"\n",
         "src/platform/files/Up.cpp:2: the platform layer includes the framework "
         "(framework/core/Value.h)"},
        {"src/framework/core/Game.h", "#include \"play/Score.cpp\"\n",
         "src/framework/core/Game.h:1: the framework includes the game (play/Score.cpp)"},
        {"src/play/Files.cpp", "#include \"platform/files/Files.h\"\n",
         "src/play/Files.cpp:1: tulvane_play includes platform/files/Files.h of "
         "tulvane_platform_files, which it does not declare"},
    };
    for (const Case& c : cases) {
        // A tree of its own for each case, filled with copies of the fixture's files, so an
        // offending file from one case cannot show up in the next.
        TempFolder tree;
        for (const char* f : {"src/platform/runtime/Clock.h", "src/platform/files/Files.h",
                              "src/framework/core/Value.h", "src/play/Score.cpp"}) {
            tree.put(f, temp.get(f));
        }
        tree.put(c.file, c.text);
        const auto problems = IncludeCheck(tree.path(), IncludeCheck::ParseAreas(areas)).run();
        EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.file;
    }
}

// Quoted paths are also resolved from the including file's folder: "Clock.h" stays within its own
// area and passes, while ../../files from runtime/deep leads to src/platform/files. The message
// repeats the path as written.
TEST_F(IncludeCheckTest, AnIncludeBesideTheFileCountsForItsOwnArea) {
    temp.put("src/platform/runtime/Timer.h", "#include \"Clock.h\"\n");
    temp.put("src/platform/runtime/deep/Wrap.h", "#include \"../../files/Files.h\"\n");
    EXPECT_EQ(check(), std::vector<std::string>{
                           "src/platform/runtime/deep/Wrap.h:1: tulvane_platform_runtime "
                           "includes ../../files/Files.h of tulvane_platform_files, which it "
                           "does not declare"});
}

TEST_F(IncludeCheckTest, ANestedAreaIsCheckedOnItsOwn) {
    // The nested folder also lies under src/framework/core, whose row comes earlier in the table,
    // so the deeper folder has to win. If Codec.h counted as part of the outer area, Uses.h would
    // raise no problem.
    areas += "src/framework/core/codec\ttulvane_framework_core_codec\ttulvane_framework_core\n";
    temp.put("src/framework/core/codec/Codec.h", "#include \"framework/core/Value.h\"\n");
    temp.put("src/framework/core/Uses.h", "#include \"framework/core/codec/Codec.h\"\n");
    EXPECT_EQ(check(), std::vector<std::string>{
                           "src/framework/core/Uses.h:1: tulvane_framework_core includes "
                           "framework/core/codec/Codec.h of tulvane_framework_core_codec, which "
                           "it does not declare"});
}

// The table row itself is at fault here: Gpu.h includes nothing, so the problem names the folder
// and has no line number.
TEST_F(IncludeCheckTest, ALowerAreaDeclaringAnUpperOneIsRefused) {
    areas += "src/platform/gpu\ttulvane_platform_gpu\ttulvane_framework_core\n";
    temp.put("src/platform/gpu/Gpu.h", "#pragma once\n");
    EXPECT_EQ(check(), std::vector<std::string>{
                           "src/platform/gpu: tulvane_platform_gpu (the platform layer) declares "
                           "tulvane_framework_core (the framework)"});
}

// The folder has no "framework" in its path but ranks with that layer: it may include framework
// code it declares, and including the game is refused as for the framework.
TEST_F(IncludeCheckTest, TheClipLibraryAtTheRootIsFrameworkCode) {
    areas += "src/orvex\ttulvane_orvex\ttulvane_framework_core\n";
    temp.put("src/orvex/Clip.h", "#include \"framework/core/Value.h\"\n");
    temp.put("src/orvex/Game.h", "#include \"play/Score.cpp\"\n");
    EXPECT_EQ(check(), std::vector<std::string>{
                           "src/orvex/Game.h:1: the framework includes the game (play/Score.cpp)"});
}

// A missing folder is one more entry in the list, whereas a line without its tabs already throws
// while the table is parsed.
TEST_F(IncludeCheckTest, AMissingFolderAndABadLineAreReported) {
    areas += "src/gone\ttulvane_gone\t\n";
    EXPECT_EQ(check(), std::vector<std::string>{"src/gone: no such folder for tulvane_gone"});
    EXPECT_THROW(IncludeCheck::ParseAreas("src/x\n"), std::runtime_error);
}

}  // namespace
