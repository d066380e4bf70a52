/*
 * Keeps timers against a 64-bit millisecond count built up from a 32-bit clock reading. Starting a
 * timer, firing and asking for the next due time all go through now(), which advances that shared
 * count. RepeatingTimer holds an id into the service and calls it on destruction, so the service
 * must outlive it.
 */
#include "platform/runtime/Timers.h"

#include <algorithm>

#include "platform/runtime/Dispatch.h"

namespace tulvane::platform {

TimerService::TimerService(const Clock& clock)
    : clock_(&clock),
      lastReading_(static_cast<std::uint32_t>(clock.runTimerMs())),
      elapsed_(lastReading_) {}

std::int64_t TimerService::now() const {
    const auto reading = static_cast<std::uint32_t>(clock_->runTimerMs());
    // Unsigned difference: exact across the wrap of the 32-bit count.
    elapsed_ += static_cast<std::uint32_t>(reading - lastReading_);
    lastReading_ = reading;
    return elapsed_;
}

TimerService::Id TimerService::start(int intervalMs, std::function<void()> tick, int repeats) {
    Id id = ++lastId_;
    intervalMs = std::max(intervalMs, 1);
    timers_.push_back(Entry{id, intervalMs, now() + intervalMs, repeats,
                            std::make_shared<std::function<void()>>(std::move(tick))});
    return id;
}

void TimerService::stop(Id id) {
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [id](const Entry& e) { return e.id == id; }),
        timers_.end());
}

bool TimerService::running(Id id) const {
    return std::any_of(timers_.begin(), timers_.end(), [id](const Entry& e) { return e.id == id; });
}

void TimerService::fireDue() {
    const std::int64_t t = now();
    // Ids are collected first because a tick may start or stop timers, which invalidates iterators
    // into timers_.
    std::vector<Id> due;
    for (const auto& e : timers_) {
        if (e.due <= t) due.push_back(e.id);
    }
    for (Id id : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == timers_.end()) continue;  // stopped by an earlier tick
        // The shared pointer keeps the function alive if its entry is erased before or during the
        // call.
        auto tick = it->tick;
        it->due = t + it->interval;
        // With repeats 2, the second firing erases the entry before its tick runs; 0 skips the
        // countdown.
        if (it->repeatsLeft > 0 && --it->repeatsLeft == 0) timers_.erase(it);
        Dispatch::Run([&] { (*tick)(); });
    }
}

std::int64_t TimerService::msUntilNext() const {
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    const std::int64_t t = now();
    for (const auto& e : timers_) best = std::min(best, std::max<std::int64_t>(0, e.due - t));
    return best;
}

RepeatingTimer::RepeatingTimer(TimerService& service, int intervalMs, std::function<void()> tick)
    : service_(service), interval_(intervalMs), tick_(std::move(tick)) {}

RepeatingTimer::~RepeatingTimer() {
    stop();
}

void RepeatingTimer::start() {
    if (running()) return;
    id_ = service_.start(interval_, [this] { tick_(); });
}

void RepeatingTimer::stop() {
    if (id_) service_.stop(id_);
    id_ = 0;
}

bool RepeatingTimer::running() const {
    return id_ != 0 && service_.running(id_);
}

}  // namespace tulvane::platform
