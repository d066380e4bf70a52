/*
 * Converts between PNG bytes and RGBA rows through libpng's simplified interface, whose png_image
 * struct carries the state from one step to the next. Decoding reads the header, checks the size
 * it declares, and only then allocates and fills the pixels. Encoding measures, allocates and
 * writes, and a file is written from bytes already encoded in memory. A failed decode leaves the
 * caller's image as it was.
 */
#include "platform/runtime/PngCodec.h"

#include <png.h>

#include <cstring>
#include <fstream>

namespace tulvane::platform {

// Both edges are tested before they are multiplied, so the 64-bit product cannot overflow. 16384 x
// 4096 is exactly 67108864 pixels and passes; 16384 x 4097 fails although each edge fits.
bool PngCodec::WithinLimits(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= MAX_EDGE && height <= MAX_EDGE &&
           width * height <= MAX_PIXELS;
}

bool PngCodec::Decode(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error) {
    // The size test comes first because the signature check reads eight bytes.
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        error = "not a PNG image";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    if (!WithinLimits(image.width, image.height)) {
        error = "PNG: image of " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " is too large";
        png_image_free(&image);
        return false;
    }
    // Must be set before the buffer is sized, since PNG_IMAGE_SIZE depends on it: four bytes a
    // pixel, to which libpng converts whatever the file holds.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(rgba);
    return true;
}

bool PngCodec::Encode(int width, int height, const std::vector<std::uint8_t>& rgba,
                      std::string& out, std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and reports in `size` the room needed; the second
    // call fills a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    out.assign(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    out.resize(size);
    return true;
}

bool PngCodec::WriteFile(const std::string& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba, std::string& error) {
    std::string bytes;
    if (!Encode(width, height, rgba, bytes, error)) return false;
    // Opened, and so truncated, only after the encode succeeded: pixels that cannot be encoded
    // leave an existing file untouched.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace tulvane::platform
