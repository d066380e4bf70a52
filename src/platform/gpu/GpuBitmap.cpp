/*
 * Turns straight RGBA bytes into a buffer premultiplied by alpha, and back again. Colour enters
 * through the two FromStraightRgba overloads or through setPixel, which fill uses for each pixel,
 * and they share one rounding helper. The pixel buffer holds width times height times 4 bytes, and
 * the loops and offsets here rely on that. Input that is too short gives an empty bitmap, and
 * coordinates outside are ignored or read as 0.
 */
#include "platform/gpu/GpuBitmap.h"

#include <algorithm>

namespace tulvane::platform::gpu {

namespace {

// Adding 127 before dividing rounds to the nearest value: channel 100 at alpha 129 gives (12900 +
// 127) / 255 = 51, where plain division would give 50. Both arguments must be 0..255, which keeps
// the result no greater than alpha.
std::uint8_t Premultiplied(std::uint32_t channel, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

}  // namespace

GpuBitmap::GpuBitmap(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {
    // One zero side already leaves no pixels, so the other is cleared too: 5 by 0 becomes 0 by 0.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
}

GpuBitmap GpuBitmap::FromStraightRgba(int width, int height,
                                      const std::vector<std::uint8_t>& rgba) {
    GpuBitmap bitmap(width, height);
    if (rgba.size() < bitmap.byteSize()) return GpuBitmap();
    for (std::size_t i = 0; i < bitmap.byteSize(); i += 4) {
        const std::uint32_t a = rgba[i + 3];
        bitmap.pixels_[i] = Premultiplied(rgba[i], a);
        bitmap.pixels_[i + 1] = Premultiplied(rgba[i + 1], a);
        bitmap.pixels_[i + 2] = Premultiplied(rgba[i + 2], a);
        bitmap.pixels_[i + 3] = static_cast<std::uint8_t>(a);
    }
    return bitmap;
}

GpuBitmap GpuBitmap::FromStraightRgba(int width, int height, std::vector<std::uint8_t>&& rgba) {
    GpuBitmap bitmap;
    // Tested before the casts below, which would turn a negative side into a huge size.
    if (width <= 0 || height <= 0) return bitmap;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.size() < size) return bitmap;
    // Drops surplus bytes at the end, so that byteSize() matches the dimensions once the vector is
    // moved in.
    rgba.resize(size);
    // Opaque pixels stay as they are, and art is mostly opaque.
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint32_t a = rgba[i + 3];
        if (a == 255) continue;
        rgba[i] = Premultiplied(rgba[i], a);
        rgba[i + 1] = Premultiplied(rgba[i + 1], a);
        rgba[i + 2] = Premultiplied(rgba[i + 2], a);
    }
    bitmap.width_ = width;
    bitmap.height_ = height;
    bitmap.pixels_ = std::move(rgba);
    return bitmap;
}

std::uint32_t GpuBitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

void GpuBitmap::setPixel(int x, int y, std::uint32_t rgb, std::uint8_t alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = Premultiplied((rgb >> 16) & 0xFF, alpha);
    p[1] = Premultiplied((rgb >> 8) & 0xFF, alpha);
    p[2] = Premultiplied(rgb & 0xFF, alpha);
    p[3] = alpha;
}

void GpuBitmap::fill(std::uint32_t rgb, std::uint8_t alpha) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, rgb, alpha);
}

std::vector<std::uint8_t> GpuBitmap::toStraightRgba() const {
    std::vector<std::uint8_t> out(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        const std::uint32_t a = pixels_[i + 3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t c = pixels_[i + k];
            // Dividing by alpha can't restore what rounding lost: 100 at alpha 129 is stored as 51
            // and comes back as (13005 + 64) / 129 = 101. Alpha 0 must skip the division, and the
            // cap covers colour above its alpha, which writes through data() can leave.
            out[i + k] = a == 0 ? 0
                                : static_cast<std::uint8_t>(
                                      std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
        }
        out[i + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

}  // namespace tulvane::platform::gpu
