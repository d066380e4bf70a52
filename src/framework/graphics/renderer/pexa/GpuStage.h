#pragma once

#include <memory>

#include "platform/gpu/GpuRoot.h"

namespace tulvane {

// The root of the GPU display list. While `mRescaleGameStage` is set (until the GPU
// manager receives the root), clips added through `addClip` are first stretched by
// the stage's current size ratios.
class GpuStage : public platform::gpu::GpuRoot {
public:
    bool mRescaleGameStage = true;

    void addClip(const std::shared_ptr<platform::gpu::GpuNode>& clip);
    void removeClip(const platform::gpu::GpuNode* clip);
};

}  // namespace tulvane
