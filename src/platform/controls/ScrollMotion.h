#pragma once

#include <functional>

#include "platform/gpu/GpuAnimatable.h"
#include "platform/gpu/GpuPoint.h"

namespace tulvane::platform::controls {

// The motion of a scroll position after the finger has let go, as a member of the
// animation clock: a throw that slows down by itself, or a glide to a place (a page)
// that eases out. Each advance hands the new position to `apply`; once the motion has
// come to rest `rested` runs and the motion leaves the clock.
class ScrollMotion : public gpu::GpuAnimatable {
public:
    using Apply = std::function<void(const gpu::GpuPoint&)>;
    // A thrown position keeps this share of its speed per millisecond.
    static constexpr double KEPT_PER_MS = 0.998;
    // A throw slower than this (units a second) on both axes has come to rest.
    static constexpr double REST_SPEED = 5;

    explicit ScrollMotion(Apply apply) : apply_(std::move(apply)) {}

    // From `from` at `velocity` (units a second), each axis kept within 0..max and
    // stopped at a bound.
    void fling(const gpu::GpuPoint& from, const gpu::GpuPoint& velocity, const gpu::GpuPoint& max);
    // From `from` to `to` in `seconds` (none: there at the next advance).
    void glide(const gpu::GpuPoint& from, const gpu::GpuPoint& to, double seconds);
    // Stops where it is, without `rested`.
    void halt() { active_ = false; }
    bool active() const { return active_; }
    bool gliding() const { return active_ && gliding_; }
    const gpu::GpuPoint& target() const { return to_; }

    std::function<void()> rested;

    void advanceTime(double seconds) override;
    bool finished() const override { return !active_; }

private:
    void stepFling(double seconds);
    void stepGlide(double seconds);

    Apply apply_;
    bool active_ = false;
    bool gliding_ = false;
    gpu::GpuPoint position_, velocity_, max_;
    gpu::GpuPoint from_, to_;
    double time_ = 0, seconds_ = 0;
};

}  // namespace tulvane::platform::controls
