#pragma once

#include <string>
#include <string_view>

namespace tulvane::platform {

// Checks a path that names a file inside one folder. Such paths often come from
// outside (urls in data files and server replies), so only plain relative paths are
// taken: segments separated by "/", none of them empty, "." or "..", no leading "/",
// no backslash and no NUL. Each file then has exactly one spelling, and no accepted
// path can leave its folder.
class RelativePath {
public:
    // Names ending in this are the unfinished writes of atomic replacement.
    static constexpr std::string_view kReservedSuffix = ".tmp~";

    // Why the path is refused, or "" when it is acceptable.
    static std::string Problem(std::string_view path);
    static bool Acceptable(std::string_view path) { return Problem(path).empty(); }
};

}  // namespace tulvane::platform
