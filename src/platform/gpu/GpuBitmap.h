#pragma once

#include <cstdint>
#include <vector>

namespace tulvane::platform::gpu {

// Pixels in memory: RGBA, 8 bits a channel, rows top first, colour premultiplied by
// alpha (as textures and render targets hold them, so that they blend correctly).
class GpuBitmap {
public:
    GpuBitmap() = default;
    // Transparent; a size below 0 counts as 0.
    GpuBitmap(int width, int height);
    // From straight (not premultiplied) RGBA rows; null for fewer bytes than the size.
    static GpuBitmap FromStraightRgba(int width, int height, const std::vector<std::uint8_t>& rgba);
    // The same, turning the rows given into the bitmap's own pixels in place.
    static GpuBitmap FromStraightRgba(int width, int height, std::vector<std::uint8_t>&& rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::size_t byteSize() const { return pixels_.size(); }

    // Premultiplied RGBA of one pixel, packed 0xRRGGBBAA; 0 outside the bitmap.
    std::uint32_t pixel(int x, int y) const;
    // Straight colour 0xRRGGBB with alpha 0..255; stored premultiplied.
    void setPixel(int x, int y, std::uint32_t rgb, std::uint8_t alpha = 255);
    void fill(std::uint32_t rgb, std::uint8_t alpha = 255);

    // Straight RGBA rows, for image files.
    std::vector<std::uint8_t> toStraightRgba() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace tulvane::platform::gpu
