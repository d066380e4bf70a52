#include <gtest/gtest.h>

// libjpeg's header needs these before it.
#include <cstdio>

#include <jpeglib.h>

#include <string>
#include <vector>

#include "framework/core/debug/GameError.h"
#include "framework/native/ImageCodec.h"

using namespace tulvane;

namespace {

// A small grey JPEG made here, so that no image file is kept with the tests.
std::string SmallJpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// Rewrites the frame header's size, as a hostile file would claim one.
void ClaimSize(std::string& jpeg, int width, int height) {
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
            static_cast<unsigned char>(jpeg[i + 1]) == 0xC0) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            return;
        }
    }
    FAIL() << "no frame header";
}

}  // namespace

TEST(ImageCodec, DecodesPngAndJpegAndRefusesOversizeClaims) {
    const Bitmap square(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200));
    const auto png = ImageCodec::Decode(ImageCodec::EncodePng(square));
    EXPECT_EQ(png->width(), 3);
    EXPECT_EQ(png->pixels(), square.pixels());

    std::string jpeg = SmallJpeg(8, 8);
    const auto decoded = ImageCodec::Decode(jpeg);
    EXPECT_EQ(decoded->width(), 8);
    EXPECT_EQ(decoded->pixels().size(), 8u * 8u * 4u);

    // Outside input: a header that claims 60000 x 60000 pixels is refused before any
    // memory for them is asked for.
    ClaimSize(jpeg, 60000, 60000);
    EXPECT_THROW(ImageCodec::Decode(jpeg), GameError);
    EXPECT_THROW(ImageCodec::Decode("not an image"), GameError);
}
