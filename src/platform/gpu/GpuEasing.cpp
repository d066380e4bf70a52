/*
 * Finds easing curves by exact, case-sensitive name and computes them without clamping, so input
 * outside 0..1 gives output outside it.
 */
#include "platform/gpu/GpuEasing.h"

namespace tulvane::platform::gpu {

GpuEasing::Function GpuEasing::Find(std::string_view name) {
    if (name == "linear") return &Linear;
    if (name == "easeOut") return &EaseOut;
    if (name == "easeInOut") return &EaseInOut;
    return nullptr;
}

double GpuEasing::EaseOut(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}

double GpuEasing::EaseInOut(double t) {
    if (t < 0.5) return 4 * t * t * t;
    // At 0.75, u is -0.5 and the result 0.9375.
    const double u = 2 * t - 2;
    return 0.5 * u * u * u + 1;
}

}  // namespace tulvane::platform::gpu
