#pragma once

#include <algorithm>

#include "platform/display/DisplayPoint.h"

namespace tulvane::platform::display {

// An axis-aligned rectangle.
struct DisplayRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    // Edges inside, as a point on the border of a box still lies on it.
    bool contains(const DisplayPoint& p) const {
        return p.x >= x && p.y >= y && p.x <= right() && p.y <= bottom();
    }
    DisplayRect united(const DisplayRect& o) const {
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return DisplayRect{l, t, std::max(right(), o.right()) - l,
                           std::max(bottom(), o.bottom()) - t};
    }

    friend bool operator==(const DisplayRect&, const DisplayRect&) = default;
};

}  // namespace tulvane::platform::display
