#include "platform/runtime/FrameLoop.h"

#include "platform/runtime/Dispatch.h"

namespace tulvane::platform {

void FrameLoop::turn() {
    ++turns_;
    if (pollEvents) Dispatch::Run(pollEvents);
    completions_.drain();
    timers_.fireDue();
    // A boundary per listener: one that throws costs only its own frame work.
    frame.emitThrough(Dispatch::Run);
    if (render) Dispatch::Run(render);
}

}  // namespace tulvane::platform
