#pragma once

#include <memory>

#include "platform/gpu/GpuPoint.h"

namespace tulvane::platform::gpu {

class GpuNode;

// One touch as the display list reports it. The mouse is touch 0; moving with no
// button down it hovers.
struct GpuTouch {
    enum class Phase { Began, Moved, Stationary, Ended, Hover };

    int id = 0;
    Phase phase = Phase::Hover;
    GpuPoint global;          // in the root's coordinates
    GpuPoint previousGlobal;  // where it was at the previous report
    // The object under the touch when it began (for a hover: now); kept while the
    // touch lasts, even if it leaves the tree meanwhile.
    std::shared_ptr<GpuNode> target;
};

}  // namespace tulvane::platform::gpu
