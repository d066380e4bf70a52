#pragma once

#include <optional>
#include <string>

#include <pugixml.hpp>

namespace tulvane::platform::gpu {

// Strict reading of numeric XML attributes: descriptions come from downloads, and a
// malformed number must be an error rather than a silent 0.
class GpuXmlNumbers {
public:
    // None when the attribute is missing; sets `bad` when present but not a number.
    static std::optional<double> Read(const pugi::xml_node& node, const char* name, bool& bad);
    // The attribute, `fallback` when missing; sets `bad` when present but not a number.
    static double ReadOr(const pugi::xml_node& node, const char* name, double fallback, bool& bad);
    static bool IsTrue(const pugi::xml_node& node, const char* name);
};

}  // namespace tulvane::platform::gpu
