#pragma once

#include <string_view>

namespace tulvane::platform::gpu {

// Easing functions by name: "linear", "easeOut" (fast start, cubic slow-down) and
// "easeInOut" (cubic in the first half, mirrored in the second). Each maps 0..1 to
// 0..1, with 0 at 0 and 1 at 1.
class GpuEasing {
public:
    using Function = double (*)(double);
    // Null for a name that is not one of these.
    static Function Find(std::string_view name);
    static double Linear(double t) { return t; }
    static double EaseOut(double t);
    static double EaseInOut(double t);
};

}  // namespace tulvane::platform::gpu
