#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tulvane::platform::gpu {

// One effect applied to the pixels of a text as it is drawn (see GpuEffectPainter),
// with the settings its kind reads; the others keep their defaults. Blur sizes are
// the width of the averaging box in pixels, repeated `quality` times; angles are in
// degrees, clockwise from the x axis; colours are 0xRRGGBB with their alpha apart.
// `Undrawn` keeps a kind that is no plain pixel operation as data: it is skipped.
struct GpuTextEffect {
    enum class Kind { DropShadow, Glow, Blur, ColorMatrix, Convolution, Bevel, Undrawn };

    Kind kind = Kind::Glow;
    std::string name;  // what an undrawn effect is, for the trace that skips it

    // Drop shadow, glow and the shadow side of a bevel.
    std::uint32_t color = 0x000000;
    double alpha = 1;
    double blurX = 4, blurY = 4;
    double strength = 1;
    int quality = 1;
    double distance = 0, angle = 45;
    bool inner = false, knockout = false, hideObject = false;
    // Bevel: the lit side, and where it shows ("inner", "outer" or "full").
    std::uint32_t highlightColor = 0xFFFFFF;
    double highlightAlpha = 1;
    std::string bevelType = "inner";
    // Colour matrix: 20 numbers, four rows of (r, g, b, a, offset 0..255).
    // Convolution: matrixX by matrixY numbers, row by row.
    std::vector<double> matrix;
    int matrixX = 0, matrixY = 0;
    double divisor = 1, bias = 0;
    bool preserveAlpha = true, clamp = true;

    bool operator==(const GpuTextEffect&) const = default;
};

}  // namespace tulvane::platform::gpu
