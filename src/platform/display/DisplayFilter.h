#pragma once

#include <map>
#include <string>

namespace tulvane::platform::display {

// A filter record on a display object (a glow, a drop shadow...): its kind and its
// numeric settings. Objects keep and copy them; drawing does not apply them.
struct DisplayFilter {
    std::string kind;
    std::map<std::string, double> settings;

    friend bool operator==(const DisplayFilter&, const DisplayFilter&) = default;
};

}  // namespace tulvane::platform::display
