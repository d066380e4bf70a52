/*
 * Checks coversPixel, which answers from a texture's alpha whether a pixel counts as covered, with
 * 128 as the lowest alpha that does. No GL context is needed, since the source is built straight
 * from a bitmap.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuTextureSource.h"

using tulvane::platform::gpu::GpuBitmap;
using tulvane::platform::gpu::GpuTextureSource;

namespace {

// Which pixels of a texture let a mask's content through: those of alpha 128 and up,
// also past the last whole group of eight pixels.
TEST(GpuTextureCoverage, FollowsEachPixelsAlpha) {
    struct Case {
        int width, height;
        std::uint8_t (*alpha)(int index);
    };
    // The sizes leave different remainders after groups of eight: 15 pixels leave 7, 16 leave
    // none, 51 leave 3.
    const Case cases[] = {
        {3, 5, [](int i) { return static_cast<std::uint8_t>(i % 3 == 0 ? 128 : 127); }},
        {8, 2, [](int i) { return static_cast<std::uint8_t>(i == 9 ? 255 : 0); }},
        {7, 1, [](int i) { return static_cast<std::uint8_t>(i == 6 ? 0 : 200); }},
        {17, 3, [](int i) { return static_cast<std::uint8_t>((i * 37) % 256); }},
    };
    for (const Case& c : cases) {
        GpuBitmap pixels(c.width, c.height);
        for (int i = 0; i < c.width * c.height; ++i)
            pixels.setPixel(i % c.width, i / c.width, 0x336699, c.alpha(i));
        const GpuTextureSource source(pixels);
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(source.coversPixel(i % c.width, i / c.width), c.alpha(i) >= 128)
                << c.width << " x " << c.height << ", pixel " << i;
        // One past the row must not wrap into the next: in the 3 x 5 case that pixel has alpha 128
        // and would count as covered.
        EXPECT_FALSE(source.coversPixel(c.width, 0));
    }
}

TEST(GpuTextureCoverage, AnOpaqueTextureCoversEverywhere) {
    for (const int width : {1, 8, 13}) {
        GpuBitmap pixels(width, 3);
        // Black at the lowest covering alpha.
        pixels.fill(0x000000, 128);
        const GpuTextureSource source(pixels);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) EXPECT_TRUE(source.coversPixel(x, y)) << width;
    }
}

}  // namespace
