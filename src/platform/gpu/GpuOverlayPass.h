#pragma once

#include <cstdint>

#include "platform/gpu/GpuOverlayFrame.h"

namespace tulvane::platform::gpu {

// Draws an overlay frame over a whole framebuffer with a program and texture of its
// own, in the context current when it is made; the renderer's state is set again by
// its next pass, so the two do not meet.
class GpuOverlayPass {
public:
    GpuOverlayPass() = default;
    ~GpuOverlayPass();
    GpuOverlayPass(const GpuOverlayPass&) = delete;
    GpuOverlayPass& operator=(const GpuOverlayPass&) = delete;

    // False when the context gives no program for it.
    bool draw(const GpuOverlayFrame& frame, unsigned framebuffer, int width, int height);

private:
    bool init();

    bool tried_ = false;
    unsigned program_ = 0, texture_ = 0, buffer_ = 0;
    int position_ = -1, sampler_ = -1;
    std::uint64_t uploaded_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace tulvane::platform::gpu
