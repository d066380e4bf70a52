/*
 * Spends each clock step on the delay first and the rest on elapsed time, then hands every value
 * its position and runs the callbacks in the order start, update, complete.
 */
#include "platform/gpu/GpuTween.h"

#include <algorithm>
#include <stdexcept>

namespace tulvane::platform::gpu {

GpuTween::GpuTween(double seconds, const std::string& easing)
    : seconds_(std::max(0.0, seconds)), easing_(GpuEasing::Find(easing)) {
    if (!easing_) throw std::invalid_argument("unknown easing '" + easing + "'");
}

void GpuTween::animate(double from, double to, std::function<void(double)> apply) {
    values_.push_back(Value{from, to, std::move(apply)});
}

double GpuTween::progress() const {
    if (finished_) return 1;
    return seconds_ <= 0 ? 0 : std::clamp(time_ / seconds_, 0.0, 1.0);
}

void GpuTween::advanceTime(double seconds) {
    if (finished_) return;
    // A step that outlasts the delay passes on its remainder: with 0.2 left, a step of 0.5 moves
    // time by 0.3.
    if (delay_ > 0) {
        const double used = std::min(delay_, seconds);
        delay_ -= used;
        seconds -= used;
        if (delay_ > 0) return;
    }
    time_ += seconds;
    if (!started_) {
        started_ = true;
        if (onStart) onStart();
    }
    // Deciding this first keeps a duration of 0 out of the division below.
    const bool done = time_ >= seconds_;
    const double ratio = done ? 1.0 : easing_(time_ / seconds_);
    for (const auto& v : values_) {
        if (v.apply) v.apply(done ? v.to : v.from + (v.to - v.from) * ratio);
    }
    if (onUpdate) onUpdate();
    if (done) {
        finished_ = true;
        if (onComplete) onComplete();
    }
}

}  // namespace tulvane::platform::gpu
