/*
 * Puts the fakes in place as the runtime's services and steps time together with the main loop.
 */
#include "platform/fake/FakePlatform.h"

namespace tulvane::platform {

FakePlatform::FakePlatform(DeviceProfile profile) : application(profile) {
    Runtime::Install(Runtime::Services{&clock, &diagnostics, &random, &stage, &application, &timers,
                                       &completions, &loop});
}

FakePlatform::~FakePlatform() {
    Dispatch::SetUncaughtHandler(nullptr);
    Runtime::Restore();
}

void FakePlatform::frame(std::int64_t ms) {
    // Time moves first, so that this turn already sees the new time.
    clock.advance(ms);
    loop.turn();
}

void FakePlatform::frames(int count, std::int64_t ms) {
    for (int i = 0; i < count; ++i) frame(ms);
}

}  // namespace tulvane::platform
