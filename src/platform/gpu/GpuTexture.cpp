/*
 * Makes views onto a shared pixel source, tests their points for masks and releases them.
 * FromBitmap gives its view a new source to own, while Region checks a rectangle and shares the
 * parent's source. Mask tests turn a view coordinate into a pixel of that source.
 */
#include "platform/gpu/GpuTexture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tulvane::platform::gpu {

// source_ is declared before regionInSource_, so it is set when the shares are divided; 64 of 256
// pixels gives 0.25.
GpuTexture::GpuTexture(std::shared_ptr<GpuTextureSource> source, const GpuRect& region,
                       bool rotated, std::optional<GpuRect> frame, bool repeat, bool ownsSource)
    : source_(std::move(source)),
      region_(region),
      regionInSource_{static_cast<float>(region.x / source_->width()),
                      static_cast<float>(region.y / source_->height()),
                      static_cast<float>(region.width / source_->width()),
                      static_cast<float>(region.height / source_->height())},
      rotated_(rotated),
      frame_(frame),
      repeat_(repeat),
      ownsSource_(ownsSource) {}

std::shared_ptr<GpuTexture> GpuTexture::FromBitmap(GpuBitmap pixels, bool repeat) {
    const GpuRect all{0, 0, static_cast<double>(pixels.width()),
                      static_cast<double>(pixels.height())};
    auto source = std::make_shared<GpuTextureSource>(std::move(pixels));
    return std::shared_ptr<GpuTexture>(
        new GpuTexture(std::move(source), all, false, std::nullopt, repeat, true));
}

std::shared_ptr<GpuTexture> GpuTexture::Region(const std::shared_ptr<GpuTexture>& parent,
                                               const GpuRect& region, bool rotated,
                                               std::optional<GpuRect> frame, bool repeat) {
    if (!parent) throw std::invalid_argument("texture region of no texture");
    // The corner is added to the parent's below, which holds only while the parent's pixels lie
    // unturned and untrimmed.
    if (parent->rotated_ || parent->frame_)
        throw std::invalid_argument("texture region of a rotated or trimmed region");
    const double eps = 1e-9;
    if (region.x < -eps || region.y < -eps || region.width < 0 || region.height < 0 ||
        region.right() > parent->region_.width + eps ||
        region.bottom() > parent->region_.height + eps)
        throw std::out_of_range("texture region outside its texture");
    // Kept in the source's pixels, so regions can nest: x 5 in a parent at x 10 is stored as 15.
    const GpuRect stored{parent->region_.x + region.x, parent->region_.y + region.y, region.width,
                         region.height};
    return std::shared_ptr<GpuTexture>(
        new GpuTexture(parent->source_, stored, rotated, frame, repeat, false));
}

bool GpuTexture::coversAt(const GpuPoint& uv) const {
    if (isReleased() || region_.width <= 0 || region_.height <= 0) return false;
    // As drawn: a rotated region turns the coordinates first, then they tile or clamp.
    GpuPoint s = rotated_ ? GpuPoint{uv.y, 1 - uv.x} : uv;
    const auto wrap = [this](double v) {
        // Tiling keeps the fraction, so 1.25 and -0.75 both give 0.25; clamping gives 1 and 0.
        return repeat_ ? v - std::floor(v) : std::clamp(v, 0.0, 1.0);
    };
    s = {wrap(s.x), wrap(s.y)};
    const auto texel = [](double start, double size, double at) {
        const int first = static_cast<int>(start);
        // A coordinate of 1 would fall past the end: start 10 and size 4 give 14, clamped to 13.
        const int last = first + std::max(1, static_cast<int>(size)) - 1;
        return std::clamp(static_cast<int>(std::floor(start + at * size)), first, last);
    };
    return source_->coversPixel(texel(region_.x, region_.width, s.x),
                                texel(region_.y, region_.height, s.y));
}

void GpuTexture::release() {
    // An owning view is counted here and again by the source's release.
    source_->countRelease();
    released_ = true;
    if (ownsSource_) source_->release();
}

}  // namespace tulvane::platform::gpu
