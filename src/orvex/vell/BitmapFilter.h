#pragma once

#include <vector>

#include "platform/amf/AmfMember.h"

namespace tulvane::orvex {

// One authored filter of a text field: its kind and its settings as they travel.
// Filters are kept as data only: nothing in the GPU display list draws them, and the
// shader kind's program is never run.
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
