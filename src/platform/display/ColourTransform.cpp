/*
 * Applies a multiplier and an offset to each channel of a packed colour, and folds two such
 * transforms into one.
 */
#include "platform/display/ColourTransform.h"

#include <algorithm>
#include <cmath>

namespace tulvane::platform::display {

namespace {

std::uint32_t Channel(std::uint32_t value, double multiplier, double offset) {
    // Clamped while still a double, since casting a negative value to unsigned is undefined. 200 x
    // 1.5 gives 300, kept as 255.
    const double v = std::round(value * multiplier + offset);
    return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace

std::uint32_t ColourTransform::apply(std::uint32_t argb) const {
    const std::uint32_t a = Channel(argb >> 24, alphaMultiplier, alphaOffset);
    const std::uint32_t r = Channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
    const std::uint32_t g = Channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
    const std::uint32_t b = Channel(argb & 0xFF, blueMultiplier, blueOffset);
    return a << 24 | r << 16 | g << 8 | b;
}

// Expands (c x m1 + o1) x m2 + o2. Half plus 10, then double plus 5, becomes x 1 plus 25: 100
// gives 125 either way. Rounding and clamping happen once, at the end, so results can differ from
// two apply calls.
ColourTransform ColourTransform::then(const ColourTransform& o) const {
    ColourTransform t;
    t.redMultiplier = redMultiplier * o.redMultiplier;
    t.greenMultiplier = greenMultiplier * o.greenMultiplier;
    t.blueMultiplier = blueMultiplier * o.blueMultiplier;
    t.alphaMultiplier = alphaMultiplier * o.alphaMultiplier;
    t.redOffset = redOffset * o.redMultiplier + o.redOffset;
    t.greenOffset = greenOffset * o.greenMultiplier + o.greenOffset;
    t.blueOffset = blueOffset * o.blueMultiplier + o.blueOffset;
    t.alphaOffset = alphaOffset * o.alphaMultiplier + o.alphaOffset;
    return t;
}

}  // namespace tulvane::platform::display
