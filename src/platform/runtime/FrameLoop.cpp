#include "platform/runtime/FrameLoop.h"

#include "platform/runtime/Dispatch.h"

namespace tulvane::platform {

void FrameLoop::turn() {
    ++turns_;
    if (pollEvents) Dispatch::Run(pollEvents);
    completions_.drain();
    timers_.fireDue();
    Dispatch::Run([this] { frame.emit(); });
    if (render) Dispatch::Run(render);
}

}  // namespace tulvane::platform
