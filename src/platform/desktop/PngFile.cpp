/*
 * Encodes a block of 8-bit RGBA pixels to a PNG file through libpng, row by row. Input is checked
 * before the file is opened, so a refused call leaves an existing file untouched.
 */
#include "platform/desktop/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace tulvane::platform {

bool PngFile::WriteRgba(const std::string& path, int width, int height,
                        const std::vector<std::uint8_t>& rgba, std::string& error) {
    // The product is taken in size_t so that large sizes do not overflow int. A 2 x 2 image needs
    // 16 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng: out of memory";
        return false;
    }
    // libpng reports errors by jumping back here. The file handle is made before this point, so
    // returning closes it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng: cannot write " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: at width 3 a row is 12 bytes and row 2 starts at byte 24.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgba.data() + y * row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace tulvane::platform
