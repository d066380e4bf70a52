/*
 * Joins PngCodec, which handles the file format, to GpuBitmap, passing pixels between them as
 * straight-alpha RGBA.
 */
#include "platform/gpu/GpuPng.h"

#include <utility>

#include "platform/runtime/PngCodec.h"

namespace tulvane::platform::gpu {

GpuBitmap GpuPng::Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
    return Decode(bytes.data(), bytes.size(), error);
}

GpuBitmap GpuPng::Decode(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    PngCodec::Image image;
    // The codec puts the reason into `error`; the caller tells failure by the empty bitmap.
    if (!PngCodec::Decode(bytes, size, image, error)) return GpuBitmap();
    // The pixels are handed over by move, so `image` is spent afterwards.
    return GpuBitmap::FromStraightRgba(image.width, image.height, std::move(image.rgba));
}

bool GpuPng::Write(const std::string& path, const GpuBitmap& bitmap, std::string& error) {
    return PngCodec::WriteFile(path, bitmap.width(), bitmap.height(), bitmap.toStraightRgba(),
                               error);
}

}  // namespace tulvane::platform::gpu
