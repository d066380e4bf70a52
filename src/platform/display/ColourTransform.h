#pragma once

#include <cstdint>

namespace tulvane::platform::display {

// A colour transform: each channel of a straight colour becomes
// channel x multiplier + offset, kept within 0..255. The alpha multiplier is the
// object's alpha.
struct ColourTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const { return alphaOnly() && alphaMultiplier == 1; }
    // Whether only the alpha multiplier may differ from the identity.
    bool alphaOnly() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // A straight 0xAARRGGBB through the transform.
    std::uint32_t apply(std::uint32_t argb) const;
    // `outer` applied after this one.
    ColourTransform then(const ColourTransform& outer) const;

    friend bool operator==(const ColourTransform&, const ColourTransform&) = default;
};

}  // namespace tulvane::platform::display
