#pragma once

#include <cstdint>

#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeApplication.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/ScriptedRandom.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/Runtime.h"

namespace tulvane::platform {

// The whole device runtime as deterministic fakes, installed while this object
// lives. `frame(ms)` moves the virtual clock and runs one main-loop turn.
class FakePlatform {
public:
    explicit FakePlatform(DeviceProfile profile = DeviceProfile::Device);
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    void frame(std::int64_t ms = 16);
    void frames(int count, std::int64_t ms = 16);
    // Moves time without a turn.
    void advance(std::int64_t ms) { clock.advance(ms); }

    FakeClock clock;
    CapturedDiagnostics diagnostics;
    ScriptedRandom random;
    // A portrait phone: the full screen is the phone's own, which the stage fills.
    MemoryStage stage{640, 960, 640, 960};
    FakeApplication application;
    CompletionQueue completions;
    TimerService timers{clock};
    FrameLoop loop{completions, timers};
};

}  // namespace tulvane::platform
