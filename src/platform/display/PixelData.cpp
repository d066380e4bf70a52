/*
 * Keeps pixels in a cairo image surface and converts colour on the way in and out. Single pixels,
 * fills and exports reach the surface's memory through `row`, while `copyPixels` and `draw` let
 * cairo write it. Direct access needs a flush before it and, after a write, a dirty mark.
 * `version_` rises as existing pixels are edited, so a view can tell that what it drew is old. A
 * null `surface_` marks disposed pixels.
 */
#include "platform/display/PixelData.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayRenderer.h"
#include "platform/runtime/PngCodec.h"

namespace tulvane::platform::display {

namespace {

// Adding 127 before the division by 255 rounds to nearest. Alpha 128 and red 200 give (25600 +
// 127) / 255 = 100, so 0x80C80000 becomes 0x80640000.
std::uint32_t Premultiplied(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul((argb >> 16) & 0xFF) << 16 | mul((argb >> 8) & 0xFF) << 8 |
           mul(argb & 0xFF);
}

// The way back is inexact, as premultiplying has dropped bits: red 100 under alpha 128 gives
// (25500 + 64) / 128 = 199, not the 200 it may have started from.
std::uint32_t Straight(std::uint32_t pre) {
    const std::uint32_t a = pre >> 24;
    // Alpha 0 keeps no colour to recover and would divide by zero below.
    if (a == 0) return 0;
    if (a == 255) return pre;
    const auto div = [a](std::uint32_t c) {
        // A channel above its alpha would pass 255 and spill into the next channel's bits: 130
        // under alpha 128 comes to 259.
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return a << 24 | div((pre >> 16) & 0xFF) << 16 | div((pre >> 8) & 0xFF) << 8 | div(pre & 0xFF);
}

}  // namespace

// An opaque surface is filled even for colour 0, because `fillRect` then sets each pixel's top
// byte to 255.
PixelData::PixelData(int width, int height, bool transparent, std::uint32_t fillArgb)
    : width_(std::max(1, width)), height_(std::max(1, height)), transparent_(transparent) {
    surface_ = cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                          width_, height_);
    // A new surface is cleared to transparent black already.
    if (fillArgb != 0 || !transparent)
        fillRect(DisplayRect{0, 0, static_cast<double>(width_), static_cast<double>(height_)},
                 fillArgb);
}

PixelData::~PixelData() {
    dispose();
}

void PixelData::dispose() {
    if (!surface_) return;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    // Raised so that a holder comparing versions notices that the pixels are gone.
    ++version_;
}

std::shared_ptr<PixelData> PixelData::FromStraightRgba(int width, int height,
                                                       const std::vector<std::uint8_t>& rgba) {
    // Widening before the product keeps large sizes from overflowing `int`. Bytes beyond the
    // needed count are ignored.
    if (width < 1 || height < 1 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    auto data = std::make_shared<PixelData>(width, height, true, 0);
    cairo_surface_flush(data->surface_);
    const std::uint8_t* p = rgba.data();
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = data->row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            out[x] = Premultiplied(std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                                   std::uint32_t{p[1]} << 8 | p[2]);
        }
    }
    cairo_surface_mark_dirty(data->surface_);
    return data;
}

std::shared_ptr<PixelData> PixelData::DecodePng(const std::uint8_t* bytes, std::size_t size,
                                                std::string& error) {
    PngCodec::Image image;
    if (!PngCodec::Decode(bytes, size, image, error)) return nullptr;
    return FromStraightRgba(image.width, image.height, image.rgba);
}

// The stride is in bytes and may exceed four times the width, so it is added before the cast.
// Callers must make sure that the surface exists and `y` is in range.
std::uint32_t* PixelData::row(int y) const {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                            static_cast<std::ptrdiff_t>(y) *
                                                cairo_image_surface_get_stride(surface_));
}

std::uint32_t PixelData::getPixel(int x, int y) const {
    return getPixel32(x, y) & 0xFFFFFF;
}

std::uint32_t PixelData::getPixel32(int x, int y) const {
    if (!inside(x, y)) return 0;
    cairo_surface_flush(surface_);
    const std::uint32_t v = row(y)[x];
    // Cairo leaves the top byte of an RGB24 pixel undefined, so alpha is put in here.
    return transparent_ ? Straight(v) : (0xFF000000u | (v & 0xFFFFFF));
}

void PixelData::setPixel32(int x, int y, std::uint32_t argb) {
    if (!inside(x, y)) return;
    cairo_surface_flush(surface_);
    row(y)[x] = transparent_ ? Premultiplied(argb) : (0xFF000000u | (argb & 0xFFFFFF));
    cairo_surface_mark_dirty(surface_);
    ++version_;
}

void PixelData::fillRect(const DisplayRect& rect, std::uint32_t argb) {
    if (!surface_) return;
    // Edges are floored, so a rectangle from 0.6 to 2.4 fills columns 0 and 1.
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.y)));
    const int x1 = std::min(width_, static_cast<int>(std::floor(rect.right())));
    const int y1 = std::min(height_, static_cast<int>(std::floor(rect.bottom())));
    cairo_surface_flush(surface_);
    const std::uint32_t v = transparent_ ? Premultiplied(argb) : (0xFF000000u | (argb & 0xFFFFFF));
    // A left edge at 12 on a width of 10 gives x0 = 12 and x1 = 10; the `max` makes that an empty
    // range, not a reversed one.
    for (int y = y0; y < y1; ++y) std::fill(row(y) + x0, row(y) + std::max(x0, x1), v);
    cairo_surface_mark_dirty(surface_);
    ++version_;
}

std::vector<std::uint8_t> PixelData::getPixels(const DisplayRect& rect) const {
    std::vector<std::uint8_t> out;
    if (!surface_) return out;
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.y)));
    const int x1 = std::min(width_, static_cast<int>(std::floor(rect.right())));
    const int y1 = std::min(height_, static_cast<int>(std::floor(rect.bottom())));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // `getPixel32` does the flush and the conversion for each pixel; alpha goes out first,
            // unlike in the RGBA exports.
            const std::uint32_t v = getPixel32(x, y);
            out.push_back(static_cast<std::uint8_t>(v >> 24));
            out.push_back(static_cast<std::uint8_t>(v >> 16));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return out;
}

void PixelData::copyPixels(const PixelData& source, const DisplayRect& rect,
                           const DisplayPoint& to) {
    if (!surface_ || !source.surface_) return;
    cairo_t* cr = cairo_create(surface_);
    // The clip confines the paint: with the SOURCE operator an unclipped one would also replace
    // everything outside the rectangle.
    cairo_rectangle(cr, to.x, to.y, rect.width, rect.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The offset places the source's origin so that the corner of `rect` lands on `to`: from (10,
    // 5) to (2, 3) it is (-8, -2).
    cairo_set_source_surface(cr, source.surface_, to.x - rect.x, to.y - rect.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    ++version_;
}

void PixelData::draw(const DisplayNode& object, const DisplayMatrix& matrix,
                     const ColourTransform* colour, bool smoothing,
                     const std::optional<DisplayRect>& clip) {
    if (!surface_) return;
    cairo_t* cr = cairo_create(surface_);
    if (clip) {
        cairo_rectangle(cr, clip->x, clip->y, clip->width, clip->height);
        cairo_clip(cr);
    }
    DisplayRenderer::DrawContentOf(cr, object, matrix, colour, smoothing);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    ++version_;
}

std::vector<std::uint8_t> PixelData::toStraightRgba() const {
    std::vector<std::uint8_t> out;
    if (!surface_) return out;
    out.reserve(static_cast<std::size_t>(width_) * height_ * 4);
    cairo_surface_flush(surface_);
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* in = row(y);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t v = transparent_ ? Straight(in[x]) : (0xFF000000u | in[x]);
            out.push_back(static_cast<std::uint8_t>(v >> 16));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 24));
        }
    }
    return out;
}

std::vector<std::uint8_t> PixelData::toPremultipliedRgba() const {
    std::vector<std::uint8_t> out;
    if (!surface_) return out;
    out.reserve(static_cast<std::size_t>(width_) * height_ * 4);
    cairo_surface_flush(surface_);
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* in = row(y);
        for (int x = 0; x < width_; ++x) {
            // No division happens here, so nothing is rounded: half-transparent red leaves as 128,
            // 0, 0, 128, where `toStraightRgba` gives 255, 0, 0, 128.
            const std::uint32_t v = transparent_ ? in[x] : (0xFF000000u | in[x]);
            out.push_back(static_cast<std::uint8_t>(v >> 16));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 24));
        }
    }
    return out;
}

bool PixelData::encodePng(std::string& out, std::string& error) const {
    if (!surface_) {
        error = "the pixels were disposed of";
        return false;
    }
    // PNG stores colour that is not multiplied by alpha, hence the straight export.
    return PngCodec::Encode(width_, height_, toStraightRgba(), out, error);
}

}  // namespace tulvane::platform::display
