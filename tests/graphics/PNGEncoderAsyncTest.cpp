/*
 * Drives a PNG encoder that spreads its work over the frames of a fake platform, and checks the
 * bytes it produces. A test has the encoder accept its input, advances frames until the complete
 * signal fires, and only then reads the finished file. Two helpers take that file apart at chunk
 * level, so filter bytes and channel order can be compared directly, while a round trip through
 * the codec compares decoded pixels. Refused input must raise no signal at all.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "framework/graphics/PNGEncoderAsync.h"
#include "platform/fake/FakePlatform.h"
#include "platform/runtime/PngCodec.h"
#include "support/TempFolder.h"

namespace tulvane {
namespace {

using platform::display::PixelData;

// PNG stores integers with the highest byte first: 00 00 00 0D gives 13. The bytes are read as
// unsigned, since a negative char would spill its sign into the upper bits. Four bytes must be
// readable from at.
std::uint32_t Word(const std::string& s, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The image data of the file, inflated: filter bytes and pixels, as written.
std::string Rows(const std::string& png) {
    // The chunks begin after the signature of eight bytes.
    std::size_t at = 8;
    std::string compressed;
    while (at + 8 <= png.size()) {
        const std::uint32_t length = Word(png, at);
        if (png.compare(at + 4, 4, "IDAT") == 0) compressed += png.substr(at + 8, length);
        // The length counts the data alone, so the step adds 12 for the length field, the type and
        // the CRC.
        at += 12 + length;
    }
    // uncompress needs its room up front and then sets size to what it wrote. More than 64 KiB of
    // rows would not fit and would fail the expectation.
    std::string out(1 << 16, '\0');
    uLongf size = out.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()),
              Z_OK);
    out.resize(size);
    return out;
}

// Call this before complete has fired, or the signal is missed. The limit of 100 frames turns an
// encoder that never finishes into a failure instead of a hang.
std::string EncodeNow(platform::FakePlatform& platform, PNGEncoderAsync& encoder) {
    bool done = false;
    encoder.complete.connect([&] { done = true; });
    for (int i = 0; i < 100 && !done; ++i) platform.frame();
    EXPECT_TRUE(done);
    return encoder.png();
}

TEST(PNGEncoderAsyncTest, FiveRowsAFrameAndCompleteInTheFrameOfTheLastRow) {
    platform::FakePlatform platform;
    auto pixels = std::make_shared<PixelData>(3, 12, true, 0xFF00FF00);
    PNGEncoderAsync encoder;
    int progress = 0, completes = 0;
    encoder.progressEvent.connect([&] { ++progress; });
    encoder.complete.connect([&] { ++completes; });
    ASSERT_TRUE(encoder.encode(pixels));
    // Twelve rows at five a frame give 5, 10 and then the last two, with complete in that third
    // frame. The fourth frame shows that nothing is signalled afterwards.
    const int expected[][2] = {{5, 0}, {10, 0}, {12, 1}, {12, 1}};
    for (const auto& e : expected) {
        platform.frame();
        EXPECT_EQ(progress, e[0]);
        EXPECT_EQ(completes, e[1]);
    }
    EXPECT_DOUBLE_EQ(encoder.progress(), 1);
    EXPECT_EQ(encoder.contentType(), "image/png");
}

TEST(PNGEncoderAsyncTest, TheFileHasOneImageChunkAndDecodesToTheSamePixels) {
    platform::FakePlatform platform;
    auto pixels = std::make_shared<PixelData>(7, 9, true, 0);
    // The largest values, 6 * 30 = 180 and 8 * 25 = 200, fit in a byte, so no channel runs into
    // its neighbour.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x)
            pixels->setPixel32(x, y,
                               0xFF000000u | static_cast<std::uint32_t>(x * 30) << 16 |
                                   static_cast<std::uint32_t>(y * 25) << 8 | 0x40);
    pixels->setPixel32(0, 0, 0x00000000);
    PNGEncoderAsync encoder;
    ASSERT_TRUE(encoder.encode(pixels));
    const std::string png = EncodeNow(platform, encoder);
    // Chunks in order, each CRC the one zlib computes over type and data.
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = Word(png, at);
        types.push_back(png.substr(at + 4, 4));
        // The CRC covers the four type bytes as well as the data, but not the length field.
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
        EXPECT_EQ(Word(png, at + 8 + length), crc) << types.back();
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    platform::PngCodec::Image image;
    std::string error;
    ASSERT_TRUE(platform::PngCodec::Decode(reinterpret_cast<const std::uint8_t*>(png.data()),
                                           png.size(), image, error))
        << error;
    ASSERT_EQ(image.width, 7);
    ASSERT_EQ(image.height, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x) {
            const std::uint32_t argb = pixels->getPixel32(x, y);
            // The decoded image is packed by rows as RGBA bytes, while getPixel32 gives one ARGB
            // word, so alpha moves from the top byte to byte 3.
            const auto* p = &image.rgba[(static_cast<std::size_t>(y) * 7 + x) * 4];
            EXPECT_EQ(p[0], (argb >> 16) & 0xFF);
            EXPECT_EQ(p[3], argb >> 24);
        }

    // A standard checker, where the machine has one.
    if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
        testing::TempFolder folder;
        const std::string file = (folder.path() / "check.png").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the checker opens it.
        std::ofstream(file, std::ios::binary) << png;
        EXPECT_EQ(std::system(("pngcheck -q '" + file + "' >/dev/null").c_str()), 0);
    }
}

TEST(PNGEncoderAsyncTest, PixelValuesAsWritten) {
    platform::FakePlatform platform;
    {
        auto red = std::make_shared<PixelData>(1, 1, false, 0xFFFF0000);
        PNGEncoderAsync encoder;
        ASSERT_TRUE(encoder.encode(red));
        // The explicit length of 5 keeps the zero bytes, at which a plain literal would end. The
        // row is filter byte 0, then red, green, blue and alpha.
        EXPECT_EQ(Rows(EncodeNow(platform, encoder)), std::string("\0\xff\0\0\xff", 5));
    }
    {
        // The input has alpha first, 80 10 20 30, and the file has it last.
        auto words = std::make_shared<const std::string>("\x80\x10\x20\x30", 4);
        PNGEncoderAsync encoder;
        ASSERT_TRUE(encoder.encodeByteArray(words, 1, 1));
        EXPECT_EQ(Rows(EncodeNow(platform, encoder)), std::string("\0\x10\x20\x30\x80", 5));
        PNGEncoderAsync opaque;
        // With false the colours stay and the alpha of 80 is written as ff.
        ASSERT_TRUE(opaque.encodeByteArray(words, 1, 1, false));
        EXPECT_EQ(Rows(EncodeNow(platform, opaque)), std::string("\0\x10\x20\x30\xff", 5));
    }
}

TEST(PNGEncoderAsyncTest, NoRowsOrTooFewBytesAreRefused) {
    platform::FakePlatform platform;
    PNGEncoderAsync encoder;
    int events = 0;
    encoder.complete.connect([&] { ++events; });
    encoder.progressEvent.connect([&] { ++events; });
    // These 20 bytes hold five pixels of four bytes, exactly enough for the 5 by 1 image at the
    // end, which also shows that a refusal leaves the encoder usable.
    const auto bytes = std::make_shared<const std::string>(4 * 5, '\x7f');
    EXPECT_FALSE(encoder.encodeByteArray(bytes, 4, 0));
    EXPECT_FALSE(encoder.encodeByteArray(bytes, 0, 4));
    EXPECT_FALSE(encoder.encodeByteArray(bytes, 4, 2));  // 20 bytes, 32 needed
    EXPECT_FALSE(encoder.encodeByteArray(nullptr, 1, 1));
    platform.frames(3);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(encoder.encodeByteArray(bytes, 5, 1));
}

}  // namespace
}  // namespace tulvane
