#pragma once

namespace tulvane {

// A colour adjustment: each channel becomes channel x multiplier + offset (offsets in
// 0 .. 255 units). A new one changes nothing.
struct ColorTransform {
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    double alphaMultiplier = 1;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;
};

}  // namespace tulvane
