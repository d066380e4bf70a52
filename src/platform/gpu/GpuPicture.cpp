#include "platform/gpu/GpuPicture.h"

#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

GpuPicture::GpuPicture(std::shared_ptr<GpuTexture> texture)
    : texture_(std::move(texture)), texCoords_{GpuPoint{0, 0}, {1, 0}, {0, 1}, {1, 1}} {}

void GpuPicture::setTexture(std::shared_ptr<GpuTexture> texture) {
    texture_ = std::move(texture);
}

GpuRect GpuPicture::frame() const {
    if (!texture_) return GpuRect{};
    return GpuRect{0, 0, texture_->width(), texture_->height()};
}

GpuRect GpuPicture::boundsIn(const GpuMatrix& toSpace) const {
    return toSpace.applyToRect(frame());
}

bool GpuPicture::covers(const GpuPoint& local) const {
    return frame().contains(local);
}

void GpuPicture::draw(GpuRenderer& renderer, const GpuDrawState& state) const {
    if (!texture_ || texture_->isReleased()) return;
    renderer.addQuad(state, texture_->contentRect(), 0xFFFFFF, texture_.get(), texCoords_.data(),
                     smoothing_);
}

}  // namespace tulvane::platform::gpu
