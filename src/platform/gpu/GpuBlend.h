#pragma once

#include <cstdint>

namespace tulvane::platform::gpu {

// How a display object's premultiplied colour combines with what lies below.
// Inherit takes the parent's mode; the root draws Normal.
enum class GpuBlend : std::uint8_t { Inherit, Normal, Add, Multiply, Screen, None };

}  // namespace tulvane::platform::gpu
