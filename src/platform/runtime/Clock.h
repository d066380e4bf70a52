#pragma once

#include <chrono>
#include <cstdint>

namespace tulvane::platform {

// The run timer (milliseconds since the program started, as the runtime's 32-bit
// count) and the wall clock (milliseconds since 1970).
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int32_t runTimerMs() const = 0;
    virtual double wallTimeMs() const = 0;
};

// The run timer goes on while the machine sleeps, as the server's clock does: the
// session clock is carried on by it between the server's time stamps.
class SystemClock final : public Clock {
public:
    SystemClock();
    std::int32_t runTimerMs() const override;
    double wallTimeMs() const override;

private:
    std::int64_t startMs_;
};

}  // namespace tulvane::platform
