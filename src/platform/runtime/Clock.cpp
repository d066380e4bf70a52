#include "platform/runtime/Clock.h"

namespace tulvane::platform {

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

std::int32_t SystemClock::runTimerMs() const {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start_)
                  .count();
    // The runtime's count is a 32-bit integer that wraps.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

double SystemClock::wallTimeMs() const {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace tulvane::platform
