#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/runtime/Clock.h"

namespace tulvane::platform {

// Repeating timers on a clock. The main loop calls fireDue once per turn; a timer
// that is due fires once per turn (no catching up) and is due again one interval
// after it fired.
class TimerService {
public:
    using Id = std::uint64_t;

    explicit TimerService(const Clock& clock);

    // Fires `tick` every `intervalMs`; `repeats` ends the timer after that many fires
    // (0: until stopped).
    Id start(int intervalMs, std::function<void()> tick, int repeats = 0);
    void stop(Id id);
    bool running(Id id) const;
    void fireDue();
    // Milliseconds until the next timer is due (0 when one is due now), or the
    // maximum when none runs.
    std::int64_t msUntilNext() const;
    void stopAll() { timers_.clear(); }

private:
    struct Entry {
        Id id;
        int interval;
        std::int64_t due;
        int repeatsLeft;  // 0: forever
        std::shared_ptr<std::function<void()>> tick;
    };
    std::int64_t now() const;

    const Clock* clock_;
    // The run timer wraps after 2^32 ms; time is counted from the differences of
    // successive readings so that timers keep firing past the wrap.
    mutable std::uint32_t lastReading_;
    mutable std::int64_t elapsed_;
    std::vector<Entry> timers_;
    Id lastId_ = 0;
};

// A timer object owned by its user: stopped when it goes away.
class RepeatingTimer {
public:
    RepeatingTimer(TimerService& service, int intervalMs, std::function<void()> tick);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    void start();
    void stop();
    bool running() const;
    int interval() const { return interval_; }

private:
    TimerService& service_;
    int interval_;
    std::function<void()> tick_;
    TimerService::Id id_ = 0;
};

}  // namespace tulvane::platform
