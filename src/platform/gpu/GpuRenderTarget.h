#pragma once

#include <cstdint>
#include <memory>

#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuTexture.h"

namespace tulvane::platform::gpu {

class GpuNode;

// A texture that display objects are drawn into. It keeps what was drawn until it is
// cleared (transparent at first), and can be shown by pictures like any texture.
// Drawing needs the active renderer; without one the calls do nothing and return
// false. Its pixels live only in GPU memory: a new GPU context starts it empty.
class GpuRenderTarget : public GpuTexture {
public:
    // At least 1x1 pixels.
    static std::shared_ptr<GpuRenderTarget> Create(int width, int height, bool repeat = false);

    // Draws the object over what is there; with `transform` its own coordinates go
    // through that instead of its own transform.
    bool draw(const GpuNode& node, const GpuMatrix* transform = nullptr, double alpha = 1);
    bool clear(std::uint32_t rgb = 0x000000, double alpha = 0);

private:
    GpuRenderTarget(std::shared_ptr<GpuTextureSource> source, bool repeat);
};

}  // namespace tulvane::platform::gpu
