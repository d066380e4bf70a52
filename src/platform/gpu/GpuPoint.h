#pragma once

namespace tulvane::platform::gpu {

// A point or a vector in some display object's coordinates.
struct GpuPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const GpuPoint&, const GpuPoint&) = default;
};

}  // namespace tulvane::platform::gpu
