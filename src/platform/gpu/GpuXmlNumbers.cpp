/*
 * Converts attribute text to finite doubles or flags, with `ReadOr` building on `Read`.
 */
#include "platform/gpu/GpuXmlNumbers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tulvane::platform::gpu {

std::optional<double> GpuXmlNumbers::Read(const pugi::xml_node& node, const char* name, bool& bad) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return std::nullopt;
    const char* text = attribute.value();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // "12px" stops at the p and "1e999" overflows to infinity, so both are bad. The flag is set
    // but never cleared here, so one flag can gather errors over several reads.
    if (end == text || (end && *end != '\0') || !std::isfinite(value)) {
        bad = true;
        return std::nullopt;
    }
    return value;
}

double GpuXmlNumbers::ReadOr(const pugi::xml_node& node, const char* name, double fallback,
                             bool& bad) {
    return Read(node, name, bad).value_or(fallback);
}

// Case matters, and a missing attribute gives false.
bool GpuXmlNumbers::IsTrue(const pugi::xml_node& node, const char* name) {
    const char* text = node.attribute(name).value();
    return std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0;
}

}  // namespace tulvane::platform::gpu
