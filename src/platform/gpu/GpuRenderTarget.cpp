/*
 * Creates textures that can be drawn into and hands drawing and clearing to the active renderer.
 */
#include "platform/gpu/GpuRenderTarget.h"

#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

// The source is copied, not moved, because its size is read among the same arguments, in no fixed
// order.
GpuRenderTarget::GpuRenderTarget(std::shared_ptr<GpuTextureSource> source, bool repeat)
    : GpuTexture(source,
                 GpuRect{0, 0, static_cast<double>(source->width()),
                         static_cast<double>(source->height())},
                 false, std::nullopt, repeat, true) {}

std::shared_ptr<GpuRenderTarget> GpuRenderTarget::Create(int width, int height, bool repeat) {
    auto source = std::make_shared<GpuTextureSource>(width, height);
    // The constructor is private, out of make_shared's reach.
    return std::shared_ptr<GpuRenderTarget>(new GpuRenderTarget(std::move(source), repeat));
}

bool GpuRenderTarget::draw(const GpuNode& node, const GpuMatrix* transform, double alpha) {
    GpuRenderer* renderer = GpuRenderer::Active();
    // During another pass drawInto refuses, so this returns false with nothing drawn.
    return renderer && !isReleased() && renderer->drawInto(*this, node, transform, alpha);
}

bool GpuRenderTarget::clear(std::uint32_t rgb, double alpha) {
    GpuRenderer* renderer = GpuRenderer::Active();
    return renderer && !isReleased() && renderer->clearTarget(*this, rgb, alpha);
}

}  // namespace tulvane::platform::gpu
