#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/datatypes/Value.h"
#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuPicture.h"

// The runtime display list has a helper class of the same name; this one lives in the
// renderer's own namespace so that the two can be used side by side.
namespace tulvane::pexa {

// Helpers over the GPU display list.
class DisplayUtil {
public:
    using ApplyFunc = std::function<void(platform::gpu::GpuNode& object, const Value& context)>;

    DisplayUtil() = delete;

    // Sizes the image to newWidth x newHeight with its texture shown at its own size:
    // a repeating texture tiles newWidth / its width times across and newHeight / its
    // height times down. Nothing for an image without a texture.
    static void repeatImage(platform::gpu::GpuPicture* img, double newWidth, double newHeight);
    // Makes the object take no touches, and with `deep` everything inside it.
    static void RemoveTouches(platform::gpu::GpuNode* object, bool deep = true);
    // Calls applyFunc(object, context) on every object of the tree from `content` in
    // pre-order whose name is `name`, or on every object without a name given. The
    // child count of a container is read before its children are visited.
    static void DeepApply(platform::gpu::GpuNode* content, const ApplyFunc& applyFunc,
                          const std::optional<std::string>& name = std::nullopt,
                          const Value& context = Value::Null());
    // The whole GPU stage cleared to its colour, scaled by `scl`; an empty bitmap
    // while there is no GPU display that can draw.
    static platform::gpu::GpuBitmap takeScreenshot(double scl = 1);
    // One object, its bounds moved to the origin and scaled by `scl`, on a transparent
    // background; empty while there is no GPU display that can draw.
    static platform::gpu::GpuBitmap copyToBitmap(const platform::gpu::GpuNode& disp,
                                                 double scl = 1);
};

}  // namespace tulvane::pexa
