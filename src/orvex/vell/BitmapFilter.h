#pragma once

#include <vector>

#include "platform/amf/AmfMember.h"

namespace tulvane::orvex {

// One authored filter of a text field: its kind and its settings as they travel.
// A text field drawn with a system font draws the kinds that are pixel operations
// (see FilterEffect); the others stay data, and the shader kind's program is never
// run.
struct BitmapFilter {
    enum class Kind {
        Bevel,
        Blur,
        ColorMatrix,
        Convolution,
        DisplacementMap,
        DropShadow,
        Glow,
        GradientBevel,
        GradientGlow,
        Shader,
    };

    Kind kind = Kind::Glow;
    std::vector<platform::amf::AmfMember> settings;

    bool operator==(const BitmapFilter&) const = default;
};

}  // namespace tulvane::orvex
