#include "platform/runtime/Clock.h"

#include <time.h>

namespace tulvane::platform {

namespace {

// Milliseconds since the machine started, its sleeps included; never going back.
std::int64_t SinceBootMs() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

SystemClock::SystemClock() : startMs_(SinceBootMs()) {}

std::int32_t SystemClock::runTimerMs() const {
    const std::int64_t ms = SinceBootMs() - startMs_;
    // The runtime's count is a 32-bit integer that wraps.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

double SystemClock::wallTimeMs() const {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace tulvane::platform
