#pragma once

#include "platform/gpu/GpuBlend.h"
#include "platform/gpu/GpuMatrix.h"

namespace tulvane::platform::gpu {

// What a display object is drawn with: its transform all the way to the target's
// clip space, its alpha multiplied down the tree, and its blend mode.
struct GpuDrawState {
    GpuMatrix matrix;
    double alpha = 1;
    GpuBlend blend = GpuBlend::Normal;
};

}  // namespace tulvane::platform::gpu
