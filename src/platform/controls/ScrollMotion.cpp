/*
 * Carries a scroll position on over time, as a decaying fling or an eased glide; the two share one
 * active flag, so the one started last replaces the other. advanceTime() makes one step, hands the
 * position to the callback and runs rested if the motion is no longer active after it.
 */
#include "platform/controls/ScrollMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/gpu/GpuEasing.h"

namespace tulvane::platform::controls {

using gpu::GpuPoint;

void ScrollMotion::fling(const GpuPoint& from, const GpuPoint& velocity, const GpuPoint& max) {
    position_ = from;
    velocity_ = velocity;
    max_ = max;
    gliding_ = false;
    active_ = true;
}

void ScrollMotion::glide(const GpuPoint& from, const GpuPoint& to, double seconds) {
    from_ = from;
    to_ = to;
    time_ = 0;
    seconds_ = std::max(0.0, seconds);
    gliding_ = true;
    active_ = true;
}

void ScrollMotion::advanceTime(double seconds) {
    if (!active_) return;
    if (gliding_)
        stepGlide(seconds);
    else
        stepFling(seconds);
    if (!active_ && rested) rested();
}

void ScrollMotion::stepFling(double seconds) {
    const auto axis = [&](double& p, double& v, double max) {
        p += v * seconds;
        if (p <= 0 || p >= max) {
            p = std::clamp(p, 0.0, std::max(0.0, max));
            v = 0;
        }
        // The decay goes by elapsed time, not by calls, so a slower frame rate brakes as much: 16
        // ms keep about 0.97 of the speed.
        v *= std::pow(KEPT_PER_MS, seconds * 1000);
    };
    axis(position_.x, velocity_.x, max_.x);
    axis(position_.y, velocity_.y, max_.y);
    // Cleared before the callback, which therefore already sees an inactive motion on the last
    // step.
    if (std::abs(velocity_.x) < REST_SPEED && std::abs(velocity_.y) < REST_SPEED) active_ = false;
    apply_(position_);
}

void ScrollMotion::stepGlide(double seconds) {
    time_ += seconds;
    if (seconds_ <= 0 || time_ >= seconds_) {
        active_ = false;
        apply_(to_);
        return;
    }
    const double t = gpu::GpuEasing::EaseOut(time_ / seconds_);
    apply_(GpuPoint{from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t});
}

}  // namespace tulvane::platform::controls
