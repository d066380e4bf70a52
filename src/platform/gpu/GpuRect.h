#pragma once

#include <algorithm>

#include "platform/gpu/GpuPoint.h"

namespace tulvane::platform::gpu {

// An axis-aligned rectangle; width and height are never negative where the display
// list makes one.
struct GpuRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    // Left and top edges inside, right and bottom outside, so that tiles that share an
    // edge never both claim a point.
    bool contains(const GpuPoint& p) const {
        return p.x >= x && p.y >= y && p.x < right() && p.y < bottom();
    }
    // The smallest rectangle holding both (points count, so an empty rectangle at a
    // place still widens the union).
    GpuRect united(const GpuRect& o) const {
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return GpuRect{l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }

    friend bool operator==(const GpuRect&, const GpuRect&) = default;
};

}  // namespace tulvane::platform::gpu
