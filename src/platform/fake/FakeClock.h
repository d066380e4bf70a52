/*
 * Keeps a run timer and a wall time that advance together but can be set apart.
 */
#pragma once

#include <cstdint>

#include "platform/runtime/Clock.h"

namespace tulvane::platform {

// A virtual clock that moves only when told to.
class FakeClock final : public Clock {
public:
    std::int32_t runTimerMs() const override {
        // Keeps the low 32 bits, so the timer wraps round: 2147483648 ms reads as -2147483648.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(runMs_));
    }
    double wallTimeMs() const override { return wallMs_; }

    void advance(std::int64_t ms) {
        runMs_ += ms;
        wallMs_ += static_cast<double>(ms);
    }
    void setRunTimer(std::int64_t ms) { runMs_ = ms; }
    void setWallTime(double ms) { wallMs_ = ms; }

private:
    std::int64_t runMs_ = 0;
    double wallMs_ = 1767225600000.0;  // 2026-01-01T00:00:00Z
};

}  // namespace tulvane::platform
