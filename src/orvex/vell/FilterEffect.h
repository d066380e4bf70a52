#pragma once

#include <string_view>

#include "orvex/vell/BitmapFilter.h"
#include "platform/gpu/GpuTextEffect.h"

namespace tulvane::orvex {

// What a text field drawn with a system font does with an authored filter: the
// effect of the same kind with the settings the filter carries by their names
// (missing ones take the kind's defaults). Kinds that are no plain pixel operation
// (displacement map, the gradient kinds, shader) stay as data and are not drawn; a
// shader's program is never run.
class FilterEffect {
public:
    FilterEffect() = delete;

    static platform::gpu::GpuTextEffect Of(const BitmapFilter& filter);
    // One filter's `data`, decoded as FilterParser does (a ClipDataError when it
    // does not decode to a registered kind).
    static platform::gpu::GpuTextEffect Read(std::string_view data);
};

}  // namespace tulvane::orvex
