#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/ColourTransform.h"
#include "platform/display/DisplayMatrix.h"
#include "platform/display/DisplayRect.h"

namespace tulvane::platform::display {

class DisplayNode;

// Pixels of the runtime's display list: 32-bit, alpha, red, green and blue, held
// premultiplied in a cairo image surface (an opaque one keeps alpha 255 throughout).
// Reads and writes of single pixels and of byte rectangles speak straight colour.
// After `dispose` the size reads 0 and every operation does nothing.
class PixelData {
public:
    // A size below 1 counts as 1. `fillArgb` is a straight 0xAARRGGBB.
    PixelData(int width, int height, bool transparent = true, std::uint32_t fillArgb = 0);
    ~PixelData();
    PixelData(const PixelData&) = delete;
    PixelData& operator=(const PixelData&) = delete;

    // From straight RGBA rows, top first; null for fewer bytes than the size needs.
    static std::shared_ptr<PixelData> FromStraightRgba(int width, int height,
                                                       const std::vector<std::uint8_t>& rgba);
    // From the bytes of a PNG file; null, with the reason in `error`, when they are not
    // one.
    static std::shared_ptr<PixelData> DecodePng(const std::uint8_t* bytes, std::size_t size,
                                                std::string& error);

    int width() const { return surface_ ? width_ : 0; }
    int height() const { return surface_ ? height_ : 0; }
    bool transparent() const { return transparent_; }
    bool disposed() const { return surface_ == nullptr; }
    void dispose();

    // 0xRRGGBB without alpha, straight; 0 outside.
    std::uint32_t getPixel(int x, int y) const;
    // 0xAARRGGBB, straight; 0 outside.
    std::uint32_t getPixel32(int x, int y) const;
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(const DisplayRect& rect, std::uint32_t argb);
    // The rectangle (clipped to the pixels), row by row, each pixel as four bytes
    // alpha, red, green, blue, straight.
    std::vector<std::uint8_t> getPixels(const DisplayRect& rect) const;
    // Copies a rectangle of `source` (clipped to it) to `destination` here, replacing
    // what was there.
    void copyPixels(const PixelData& source, const DisplayRect& rect, const DisplayPoint& to);
    // Draws the object and what it holds over what is here. `matrix` takes the
    // object's own coordinates to these pixels (its own transform is not applied).
    void draw(const DisplayNode& object, const DisplayMatrix& matrix = {},
              const ColourTransform* colour = nullptr, bool smoothing = false,
              const std::optional<DisplayRect>& clip = std::nullopt);

    // Straight RGBA rows, top first, for image files and textures.
    std::vector<std::uint8_t> toStraightRgba() const;
    // Premultiplied RGBA rows, top first, as GPU textures take them.
    std::vector<std::uint8_t> toPremultipliedRgba() const;
    bool encodePng(std::string& out, std::string& error) const;

    cairo_surface_t* surface() const { return surface_; }
    // Grows with every change of the pixels.
    std::uint64_t version() const { return version_; }
    // After drawing into the surface directly.
    void changed() { ++version_; }

private:
    std::uint32_t* row(int y) const;
    bool inside(int x, int y) const {
        return surface_ && x >= 0 && y >= 0 && x < width_ && y < height_;
    }

    int width_, height_;
    bool transparent_;
    cairo_surface_t* surface_ = nullptr;
    std::uint64_t version_ = 0;
};

}  // namespace tulvane::platform::display
