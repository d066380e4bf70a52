#include "platform/gpu/GpuPng.h"

#include <png.h>

#include <cstring>

#include "platform/desktop/PngFile.h"

namespace tulvane::platform::gpu {

GpuBitmap GpuPng::Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
    return Decode(bytes.data(), bytes.size(), error);
}

GpuBitmap GpuPng::Decode(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        error = "not a PNG image";
        return GpuBitmap();
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return GpuBitmap();
    }
    const std::int64_t w = image.width, h = image.height;
    if (w > MAX_EDGE || h > MAX_EDGE || w * h > MAX_PIXELS) {
        error = "PNG: image of " + std::to_string(w) + "x" + std::to_string(h) + " is too large";
        png_image_free(&image);
        return GpuBitmap();
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> straight(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, straight.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return GpuBitmap();
    }
    return GpuBitmap::FromStraightRgba(static_cast<int>(w), static_cast<int>(h), straight);
}

bool GpuPng::Write(const std::string& path, const GpuBitmap& bitmap, std::string& error) {
    return PngFile::WriteRgba(path, bitmap.width(), bitmap.height(), bitmap.toStraightRgba(),
                              error);
}

}  // namespace tulvane::platform::gpu
