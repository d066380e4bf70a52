/*
 * Checks the whole string first, then walks it segment by segment, and returns the first reason
 * found, worded to continue a sentence about the path.
 */
#include "platform/files/RelativePath.h"

namespace tulvane::platform {

namespace {

std::string SegmentProblem(std::string_view segment) {
    if (segment.empty()) return "it has an empty segment";
    if (segment == ".") return "it has a \".\" segment";
    if (segment == "..") return "it has a \"..\" segment";
    return "";
}

}  // namespace

std::string RelativePath::Problem(std::string_view path) {
    if (path.empty()) return "it is empty";
    if (path.front() == '/') return "it is absolute";
    if (path.find('\\') != std::string_view::npos) return "it contains a backslash";
    if (path.find('\0') != std::string_view::npos) return "it contains a NUL character";
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        // Without a further slash the segment runs to the end. For "a/" start becomes 2, the
        // path's size, where substr still gives an empty view, so a trailing slash is refused as
        // an empty segment.
        const std::string_view segment = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        std::string problem = SegmentProblem(segment);
        if (!problem.empty()) return problem;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Only the path's end is compared: "a.tmp~" is refused, "a.tmp~/b" is not.
    if (path.size() >= kReservedSuffix.size() &&
        path.substr(path.size() - kReservedSuffix.size()) == kReservedSuffix) {
        return "its name ends in the suffix reserved for unfinished writes";
    }
    return "";
}

}  // namespace tulvane::platform
