#include "platform/gpu/GpuTextureSource.h"

#include <algorithm>
#include <utility>

namespace tulvane::platform::gpu {

namespace {

bool gKeepPixels = false;
std::uint64_t gReleases = 0;

std::vector<GpuTextureSource::GlState>& Graveyard() {
    static std::vector<GpuTextureSource::GlState> dead;
    return dead;
}

// The alpha from which a pixel lets a mask's content through (half of 255, up).
constexpr std::uint8_t kCoveringAlpha = 128;

std::vector<std::uint8_t> CoverageOf(const GpuBitmap& pixels) {
    const std::size_t count = static_cast<std::size_t>(pixels.width()) * pixels.height();
    const std::uint8_t* rgba = pixels.data();
    std::size_t i = 0;
    while (i < count && rgba[i * 4 + 3] >= kCoveringAlpha) ++i;
    if (i == count) return {};
    std::vector<std::uint8_t> bits((count + 7) / 8, 0);
    for (i = 0; i < count; ++i)
        if (rgba[i * 4 + 3] >= kCoveringAlpha)
            bits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    return bits;
}

}  // namespace

GpuTextureSource::GpuTextureSource(GpuBitmap pixels)
    : width_(pixels.width()),
      height_(pixels.height()),
      pixels_(std::move(pixels)),
      coverage_(CoverageOf(pixels_)) {}

GpuTextureSource::GpuTextureSource(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), renderStorage_(true) {}

GpuTextureSource::~GpuTextureSource() {
    bury();
}

void GpuTextureSource::release() {
    CountRelease();
    released_ = true;
    pixels_ = GpuBitmap();
    coverage_.clear();
    bury();
}

bool GpuTextureSource::coversPixel(int x, int y) const {
    if (released_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    if (coverage_.empty()) return true;
    const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
    return (coverage_[i / 8] >> (i % 8)) & 1u;
}

void GpuTextureSource::bury() {
    if (gl_.context != 0) Graveyard().push_back(gl_);
    gl_ = GlState{};
}

std::uint64_t GpuTextureSource::Releases() {
    return gReleases;
}

void GpuTextureSource::CountRelease() {
    ++gReleases;
}

void GpuTextureSource::SetKeepPixels(bool keep) {
    gKeepPixels = keep;
}

bool GpuTextureSource::KeepPixels() {
    return gKeepPixels;
}

void GpuTextureSource::uploaded() {
    if (!gKeepPixels) pixels_ = GpuBitmap();
}

std::vector<GpuTextureSource::GlState> GpuTextureSource::TakeDeadGl() {
    return std::exchange(Graveyard(), {});
}

}  // namespace tulvane::platform::gpu
