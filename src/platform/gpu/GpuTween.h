#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gpu/GpuAnimatable.h"
#include "platform/gpu/GpuEasing.h"

namespace tulvane::platform::gpu {

// Moves values from a start to an end over a time, eased, as a member of the
// animation clock: each advance hands every value its eased position, and the last
// hands it exactly the end. A tween finishes (and leaves the clock) once its time,
// after an optional delay, has run; a time of 0 finishes at the first advance.
class GpuTween : public GpuAnimatable {
public:
    // Throws std::invalid_argument for an easing name GpuEasing does not know.
    explicit GpuTween(double seconds, const std::string& easing = "linear");

    void animate(double from, double to, std::function<void(double)> apply);
    void setDelay(double seconds) { delay_ = seconds; }
    double seconds() const { return seconds_; }
    // Time-wise progress, 0..1 (before easing).
    double progress() const;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    void advanceTime(double seconds) override;
    bool finished() const override { return finished_; }

private:
    struct Value {
        double from, to;
        std::function<void(double)> apply;
    };

    double seconds_;
    GpuEasing::Function easing_;
    double delay_ = 0;
    double time_ = 0;  // past the delay
    bool started_ = false;
    bool finished_ = false;
    std::vector<Value> values_;
};

}  // namespace tulvane::platform::gpu
