#pragma once

#include <vector>

#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuTextEffect.h"

namespace tulvane::platform::gpu {

// Applies text effects to a bitmap, one after the other, each to what the ones before
// made. The bitmap must leave room around its content for what effects spread
// (`Margin`): nothing is drawn beyond its edges.
//
// Shadows and glows take the content's alpha (moved by the distance along the angle
// for a shadow; its inverse for an inner one), average it over the blur box
// `quality` times, multiply it by the strength (at most 1) and the alpha, and lie in
// their colour under the content (outer) or over it inside its shape (inner);
// knockout keeps only the effect where the content is not (outer) or is (inner), a
// hidden object only the shadow. A bevel lights the content's edges facing the angle
// in the highlight colour and shades the opposite ones. A colour matrix works on
// straight colour; a convolution on premultiplied colour, edges repeated (clamp) or
// of its colour. Sizes that downloaded data give are capped, so that no effect costs
// more than a few passes over the bitmap.
class GpuEffectPainter {
public:
    GpuEffectPainter() = delete;

    // The room effects need on each side of the content, in whole pixels.
    static int Margin(const std::vector<GpuTextEffect>& effects);
    // Undrawn effects are skipped, with one trace line per name in the process.
    static void Apply(GpuBitmap& bitmap, const std::vector<GpuTextEffect>& effects);
};

}  // namespace tulvane::platform::gpu
