#pragma once

#include <cstdint>
#include <functional>

#include "platform/runtime/CompletionQueue.h"
#include "platform/runtime/Signal.h"
#include "platform/runtime/Timers.h"

namespace tulvane::platform {

// One turn of the main loop, always in this order: the host's platform events, the
// completions of other threads, due timers, the frame event, rendering. Every step
// runs inside the dispatch boundary, and each listener of the frame event inside one
// of its own. The desktop host paces turns in real time; tests
// call `turn` themselves on a virtual clock.
class FrameLoop {
public:
    FrameLoop(CompletionQueue& completions, TimerService& timers)
        : completions_(completions), timers_(timers) {}

    void turn();
    std::uint64_t turns() const { return turns_; }

    std::function<void()> pollEvents;
    std::function<void()> render;
    // The frame event, once per turn.
    Signal<> frame;

private:
    CompletionQueue& completions_;
    TimerService& timers_;
    std::uint64_t turns_ = 0;
};

}  // namespace tulvane::platform
