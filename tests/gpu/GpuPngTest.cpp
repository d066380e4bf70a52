/*
 * Checks that bitmaps survive being written as PNG files and decoded again, and that bad or
 * oversized data is refused. Each file goes to the temporary directory, is read back whole into
 * memory and removed before the checks on its content. A refused decode returns an empty bitmap
 * and puts a message in error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/gpu/GpuPng.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane::platform;
using namespace tulvane::platform::gpu;

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes as they are, without skipping whitespace. A file that
    // cannot be opened gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path TempPng(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

TEST(Png, RoundTripKeepsPremultipliedPixels) {
    GpuBitmap bitmap(3, 2);
    bitmap.setPixel(0, 0, 0xFF0000);
    bitmap.setPixel(1, 0, 0x00FF00, 128);
    // At alpha 51, a fifth of 255, the channels shrink to about 10, 20 and 31. Such small values
    // show rounding errors most, so the result is compared with the stored pixel.
    bitmap.setPixel(2, 1, 0x336699, 51);
    const auto path = TempPng("tulvane-gpu-roundtrip.png");
    std::string error;
    ASSERT_TRUE(GpuPng::Write(path.string(), bitmap, error)) << error;
    const GpuBitmap back = GpuPng::Decode(ReadAll(path), error);
    std::filesystem::remove(path);
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    EXPECT_EQ(back.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(back.pixel(1, 0), bitmap.pixel(1, 0));
    EXPECT_EQ(back.pixel(1, 0), 0x00800080u);  // premultiplied green at half alpha
    EXPECT_EQ(back.pixel(2, 1), bitmap.pixel(2, 1));
    // A pixel that was never set stays wholly zero, alpha included.
    EXPECT_EQ(back.pixel(0, 1), 0u);
}

TEST(Png, RefusesWhatIsNotAWholeImage) {
    std::string error;
    EXPECT_TRUE(GpuPng::Decode(std::vector<std::uint8_t>{1, 2, 3}, error).empty());
    EXPECT_FALSE(error.empty());

    GpuBitmap bitmap(8, 8);
    bitmap.fill(0x123456);
    const auto path = TempPng("tulvane-gpu-cut.png");
    ASSERT_TRUE(GpuPng::Write(path.string(), bitmap, error)) << error;
    auto bytes = ReadAll(path);
    std::filesystem::remove(path);
    // Half the file still begins as a PNG, so the signature alone cannot be what refuses it.
    bytes.resize(bytes.size() / 2);
    // The old message has to go, or the last check would pass on it.
    error.clear();
    EXPECT_TRUE(GpuPng::Decode(bytes, error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(Png, RefusesImagesLargerThanTheLimitsBeforeDecoding) {
    // Wide but one row: cheap to write, and over the edge limit.
    const int width = GpuPng::MAX_EDGE + 1;
    // Four bytes per pixel; the cast makes the product a size_t before it can overflow an int.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4, 255);
    const auto path = TempPng("tulvane-gpu-wide.png");
    std::string error;
    ASSERT_TRUE(PngCodec::WriteFile(path.string(), width, 1, row, error)) << error;
    const auto bytes = ReadAll(path);
    std::filesystem::remove(path);
    EXPECT_TRUE(GpuPng::Decode(bytes, error).empty());
    // The text tells a refusal for size from a decode that failed for another reason.
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
