/*
 * Checks GpuEffectPainter on tiny bitmaps whose results can be worked out by hand. A table pairs a
 * centred square of pixels with one effect and a few probes; Apply changes a copy of the bitmap in
 * place, and the probed pixels are compared channel by channel. The diagnostics of FakePlatform
 * show that an effect which cannot be drawn is reported once. A second test checks Margin, the
 * extra pixels that a list of effects needs around its content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuEffectPainter.h"

using namespace tulvane::platform;
using namespace tulvane::platform::gpu;
using Kind = GpuTextEffect::Kind;

namespace {

// 11 x 11, transparent but for a square of `side` pixels of the colour in the middle.
GpuBitmap Square(int side, std::uint32_t rgb = 0xFFFFFF) {
    GpuBitmap b(11, 11);
    // Centred for odd sides: 1 fills pixel 5, 3 fills 4 to 6, and 5 fills 3 to 7.
    const int from = 5 - side / 2;
    for (int y = from; y < from + side; ++y)
        for (int x = from; x < from + side; ++x) b.setPixel(x, y, rgb, 255);
    return b;
}

// Without a setter the effect keeps its defaults apart from the kind.
GpuTextEffect Effect(Kind kind, std::function<void(GpuTextEffect&)> set = {}) {
    GpuTextEffect e;
    e.kind = kind;
    if (set) set(e);
    return e;
}

struct Probe {
    int x, y;
    std::uint32_t rgba;  // premultiplied, packed 0xRRGGBBAA
};

}  // namespace

TEST(GpuEffectPainter, EachKindWorksOnThePixelsAsItShould) {
    struct Case {
        const char* what;
        GpuBitmap bitmap;
        GpuTextEffect effect;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"a glow spreads the alpha in its colour under the content",
         Square(1),
         Effect(Kind::Glow,
                [](auto& e) {
                    e.color = 0xFF0000;
                    // A blur of 2 averages 3 x 3 pixels, so a neighbour of the dot gets 255 / 9,
                    // about 28 or 0x1C, and a pixel two away gets nothing.
                    e.blurX = e.blurY = 2;
                }),
         // 1/9 of the dot's alpha beside it; the dot itself stays white.
         {{5, 5, 0xFFFFFFFF}, {4, 5, 0x1C00001C}, {6, 6, 0x1C00001C}, {3, 5, 0}}},
        {"a stronger glow, at most opaque",
         Square(1),
         Effect(Kind::Glow,
                [](auto& e) {
                    e.color = 0x00FF00;
                    e.blurX = e.blurY = 2;
                    // 18 * 1/9 would be twice full alpha; the result is held at 255.
                    e.strength = 18;
                }),
         {{4, 4, 0x00FF00FF}}},
        {"a drop shadow moves along its angle",
         Square(1),
         Effect(Kind::DropShadow,
                [](auto& e) {
                    // Angle 0 points right, so the shadow of (5, 5) falls on (7, 5), with half of
                    // 255 as its alpha.
                    e.distance = 2;
                    e.angle = 0;
                    e.blurX = e.blurY = 0;
                    e.alpha = 0.5;
                }),
         {{7, 5, 0x00000080}, {5, 5, 0xFFFFFFFF}, {3, 5, 0}}},
        {"a knocked-out shadow leaves out the content",
         Square(1),
         Effect(Kind::DropShadow,
                [](auto& e) {
                    e.distance = 1;
                    // 90 degrees points down, since y grows downwards: the shadow lands on (5, 6).
                    e.angle = 90;
                    e.blurX = e.blurY = 0;
                    e.knockout = true;
                }),
         {{5, 5, 0}, {5, 6, 0x000000FF}}},
        {"an inner glow lies inside the shape",
         Square(3),
         Effect(Kind::Glow,
                [](auto& e) {
                    e.color = 0x0000FF;
                    // The square covers 4 to 6, so the 3 x 3 window around its corner holds 4
                    // pixels inside and 5 outside. Blue at 5/9 over white leaves 4/9 of red and
                    // green, about 113 or 0x71.
                    e.inner = true;
                    e.blurX = e.blurY = 2;
                }),
         // The corner sees 5 of 9 outside; the middle none; outside stays empty.
         {{4, 4, 0x7171FFFF}, {5, 5, 0xFFFFFFFF}, {3, 3, 0}}},
        {"a blur averages every channel",
         Square(1),
         Effect(Kind::Blur, [](auto& e) { e.blurX = e.blurY = 2; }),
         {{5, 5, 0x1C1C1C1C}, {4, 4, 0x1C1C1C1C}, {3, 3, 0}}},
        {"a colour matrix works on straight colour",
         Square(1, 0x336699),
         Effect(Kind::ColorMatrix,
                [](auto& e) {
                    // Four rows of five, the fifth number being an offset on the 0 to 255 scale.
                    // Each colour becomes 255 minus itself, so 0x33 turns into 0xCC. Alpha is
                    // kept, so empty pixels stay empty in spite of the offsets.
                    e.matrix = {-1, 0, 0,  0, 255, 0, -1, 0, 0, 255,
                                0,  0, -1, 0, 255, 0, 0,  0, 1, 0};
                }),
         {{5, 5, 0xCC9966FF}, {4, 4, 0}}},
        {"a colour matrix of the wrong length changes nothing",
         Square(1, 0x336699),
         Effect(Kind::ColorMatrix,
                [](auto& e) {
                    e.matrix = {1, 2, 3};
                }),
         {{5, 5, 0x336699FF}}},
        {"a convolution shifts by its kernel",
         Square(1),
         Effect(Kind::Convolution,
                [](auto& e) {
                    e.matrixX = e.matrixY = 3;
                    // Index 5 is row 1, column 2 of the kernel. Pixel (4, 5) therefore takes the
                    // dot, and (5, 5) takes the empty pixel to its right.
                    e.matrix = {0, 0, 0, 0, 0, 1, 0, 0, 0};  // takes its right neighbour
                    // Alpha has to go through the kernel too, or (4, 5) would keep its own alpha
                    // of 0.
                    e.preserveAlpha = false;
                }),
         {{4, 5, 0xFFFFFFFF}, {5, 5, 0}}},
        {"a convolution too large is skipped",
         Square(1),
         Effect(Kind::Convolution,
                [](auto& e) {
                    e.matrixX = e.matrixY = 16;
                    // 16 * 16 numbers, so the length fits and the size alone is the reason to
                    // skip. Had the zeros been applied, the dot would not stay white.
                    e.matrix.assign(256, 0);
                }),
         {{5, 5, 0xFFFFFFFF}}},
        {"a bevel lights the edges facing the light and shades the others",
         Square(5, 0x808080),
         Effect(Kind::Bevel,
                [](auto& e) {
                    e.distance = 2;
                    e.angle = 0;  // light from the left
                    e.blurX = e.blurY = 0;
                }),
         {{3, 5, 0xFFFFFFFF}, {7, 5, 0x000000FF}, {5, 5, 0x808080FF}, {2, 5, 0}}},
        {"an undrawn effect changes nothing",
         Square(1),
         Effect(Kind::Undrawn, [](auto& e) { e.name = "filters::ShaderFilter"; }),
         {{5, 5, 0xFFFFFFFF}, {4, 5, 0}}},
    };
    // Has to exist before the first Apply, because the trace lines are collected in it and counted
    // below.
    FakePlatform platform;
    for (const auto& c : cases) {
        // The table is const and Apply works in place, so every case paints on a copy.
        GpuBitmap b = c.bitmap;
        GpuEffectPainter::Apply(b, {c.effect});
        for (const auto& p : c.probes) {
            const std::uint32_t got = b.pixel(p.x, p.y);
            // Compared byte by byte: the tolerance of 1 is for rounding within a channel, and on
            // the packed number it would cover just the lowest one.
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                            static_cast<int>((p.rgba >> shift) & 0xFF), 1)
                    << c.what << " at (" << p.x << "," << p.y << "): " << std::hex << got;
        }
    }
    EXPECT_EQ(std::count(platform.diagnostics.lines.begin(), platform.diagnostics.lines.end(),
                         "Text effect not drawn: filters::ShaderFilter"),
              1);
    // A new bitmap and a new call with the same effect name add no second line, so the reporting
    // is remembered between calls.
    GpuBitmap again = Square(1);
    GpuEffectPainter::Apply(
        again, {Effect(Kind::Undrawn, [](auto& e) { e.name = "filters::ShaderFilter"; })});
    EXPECT_EQ(std::count(platform.diagnostics.lines.begin(), platform.diagnostics.lines.end(),
                         "Text effect not drawn: filters::ShaderFilter"),
              1)
        << "traced once";
}

// The expected numbers fit half the wider blur for each pass, plus the distance: the glow gives 4
// / 2 * 2 = 4, the shadow 2 / 2 + 3 = 4. Effects in a list add up, hence 8, while a colour matrix
// spreads nothing.
TEST(GpuEffectPainter, TheMarginHoldsWhatEffectsSpreadAndIsCapped) {
    const auto glow = Effect(Kind::Glow, [](auto& e) {
        e.blurX = 4;
        e.blurY = 2;
        e.quality = 2;
    });
    const auto shadow = Effect(Kind::DropShadow, [](auto& e) {
        e.blurX = e.blurY = 2;
        e.distance = 3;
    });
    EXPECT_EQ(GpuEffectPainter::Margin({}), 0);
    EXPECT_EQ(GpuEffectPainter::Margin({glow}), 4);
    EXPECT_EQ(GpuEffectPainter::Margin({glow, shadow}), 8);
    EXPECT_EQ(GpuEffectPainter::Margin({Effect(Kind::ColorMatrix)}), 0);
    // Half of 1e9 over 1000 passes is far beyond the range of an int. The cap of 256 holds for the
    // whole list, not for each effect.
    const auto huge = Effect(Kind::DropShadow, [](auto& e) {
        e.blurX = e.blurY = 1e9;
        e.quality = 1000;
        e.distance = 1e9;
    });
    EXPECT_EQ(GpuEffectPainter::Margin({huge, huge}), 256);
}
