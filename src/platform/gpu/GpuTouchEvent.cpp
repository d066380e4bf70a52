/*
 * Searches an event's touches in stored order for the first in a phase.
 */
#include "platform/gpu/GpuTouchEvent.h"

namespace tulvane::platform::gpu {

const GpuTouch* GpuTouchEvent::touch(GpuTouch::Phase phase) const {
    for (const auto& t : touches_)
        if (t.phase == phase) return &t;
    return nullptr;
}

}  // namespace tulvane::platform::gpu
