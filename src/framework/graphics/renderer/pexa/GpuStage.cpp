/*
 * Adds clips to the GPU root and removes them, ignoring a null one on adding; while rescaling, a
 * 200 wide clip at width ratio 1.5 joins 300 wide.
 */
#include "framework/graphics/renderer/pexa/GpuStage.h"

#include "framework/core/StageManager.h"

namespace tulvane {

void GpuStage::addClip(const std::shared_ptr<platform::gpu::GpuNode>& clip) {
    if (!clip) return;
    if (mRescaleGameStage) {
        const auto& stage = StageManager::Get();
        clip->setWidth(clip->width() * stage.currentWidthRatio());
        clip->setHeight(clip->height() * stage.currentHeightRatio());
    }
    addChild(clip);
}

void GpuStage::removeClip(const platform::gpu::GpuNode* clip) {
    removeChild(clip);
}

}  // namespace tulvane
