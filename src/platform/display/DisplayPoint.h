/*
 * A plain coordinate pair, compared exactly, with no tolerance for rounding.
 */
#pragma once

namespace tulvane::platform::display {

struct DisplayPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const DisplayPoint&, const DisplayPoint&) = default;
};

}  // namespace tulvane::platform::display
