/*
 * Resizes the stage and decides what a touch lands on, asking the children before the stage
 * rectangle.
 */
#include "platform/gpu/GpuRoot.h"

namespace tulvane::platform::gpu {

void GpuRoot::resize(int width, int height) {
    stageWidth_ = width;
    stageHeight_ = height;
    // Sent after both fields are set, so a listener sees the new size.
    resized.emit(width, height);
}

GpuNode* GpuRoot::hitTest(const GpuPoint& local) {
    if (!visible() || !touchable() || !maskAllows(local)) return nullptr;
    if (GpuNode* hit = hitChildren(local)) return hit;
    const GpuRect stage{0, 0, stageWidth_, stageHeight_};
    return stage.contains(local) ? this : nullptr;
}

}  // namespace tulvane::platform::gpu
