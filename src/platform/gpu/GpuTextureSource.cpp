#include "platform/gpu/GpuTextureSource.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace tulvane::platform::gpu {

namespace {

bool gKeepPixels = false;
std::uint64_t gReleases = 0;
std::uint64_t gLastSerial = 0;
// The serials of the last releases, release n at n % its size: enough for what goes
// between two frames.
std::array<std::uint64_t, 256> gReleased{};

std::vector<GpuTextureSource::GlState>& Graveyard() {
    // Never destroyed: textures of registries that are themselves static die at the
    // program's exit, after any static list here would have gone.
    static auto* dead = new std::vector<GpuTextureSource::GlState>();
    return *dead;
}

// The alpha from which a pixel lets a mask's content through (half of 255, up).
constexpr std::uint8_t kCoveringAlpha = 128;

// One bit a pixel, eight pixels a byte, without a branch per pixel: text textures are
// large and mostly clear, so the pass costs as much as the texture's other work. A
// pixel covers when its alpha byte has its top bit set (128 and up); read two pixels
// at a time, those are bits 31 and 63 of each word.
std::vector<std::uint8_t> CoverageOf(const GpuBitmap& pixels) {
    static_assert(kCoveringAlpha == 128);
    static_assert(std::endian::native == std::endian::little);
    const std::size_t count = static_cast<std::size_t>(pixels.width()) * pixels.height();
    const std::uint8_t* rgba = pixels.data();
    std::vector<std::uint8_t> bits((count + 7) / 8);
    const std::size_t whole = count / 8;
    std::uint8_t all = 0xFF;
    for (std::size_t byte = 0; byte < whole; ++byte) {
        std::uint64_t w[4];
        std::memcpy(w, rgba + byte * 32, sizeof w);
        std::uint64_t b = 0;
        for (unsigned k = 0; k < 4; ++k)
            b |= ((w[k] >> (31 - 2 * k)) & (1u << (2 * k))) |
                 ((w[k] >> (62 - 2 * k)) & (2u << (2 * k)));
        bits[byte] = static_cast<std::uint8_t>(b);
        all &= static_cast<std::uint8_t>(b);
    }
    for (std::size_t i = whole * 8; i < count; ++i) {
        const bool covered = rgba[i * 4 + 3] >= kCoveringAlpha;
        bits[i / 8] |= static_cast<std::uint8_t>(covered << (i % 8));
        if (!covered) all = 0;
    }
    // Fully covering pixels need no mask.
    if (all == 0xFF) return {};
    return bits;
}

}  // namespace

GpuTextureSource::GpuTextureSource(GpuBitmap pixels)
    : serial_(++gLastSerial),
      width_(pixels.width()),
      height_(pixels.height()),
      pixels_(std::move(pixels)),
      coverage_(CoverageOf(pixels_)) {}

GpuTextureSource::GpuTextureSource(int width, int height)
    : serial_(++gLastSerial),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      renderStorage_(true) {}

GpuTextureSource::~GpuTextureSource() {
    bury();
}

void GpuTextureSource::release() {
    countRelease();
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

bool GpuTextureSource::ReleasedSince(std::uint64_t from, std::vector<std::uint64_t>& serials) {
    serials.clear();
    if (gReleases - from > gReleased.size()) return false;
    for (std::uint64_t n = from; n < gReleases; ++n)
        serials.push_back(gReleased[n % gReleased.size()]);
    return true;
}

void GpuTextureSource::countRelease() const {
    gReleased[gReleases % gReleased.size()] = serial_;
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
