/*
 * Turns touches on the thumb and the end pieces into a value and places the thumb to match.
 * Dragging, tapping and calls from code all go through setValue(), which fits the value with
 * kept(), lays out the thumb and then emits change if the value differs. A press picks the grip,
 * and the events after it act on that grip until the touch is over.
 */
#include "platform/controls/ValueSlider.h"

#include <algorithm>
#include <cmath>

namespace tulvane::platform::controls {

using gpu::GpuTouch;

ValueSlider::ValueSlider() {
    touched.connect([this](const gpu::GpuTouchEvent& e) { onTouch(e); });
}

void ValueSlider::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    // A maximum below the minimum is raised to it: 5 and 2 give the range 5 to 5.
    maximum_ = std::max(minimum, maximum);
    setValue(value_);
}

void ValueSlider::setStep(double step) {
    step_ = std::max(0.0, step);
    setValue(value_);
}

// Rounds to a step first and clamps after, so the maximum can be reached off a step: with 0 to 10
// in steps of 4, 9 becomes 8, while 10 rounds to 12 and is clamped to 10.
double ValueSlider::kept(double value) const {
    if (step_ > 0) value = minimum_ + std::round((value - minimum_) / step_) * step_;
    return std::clamp(value, minimum_, maximum_);
}

void ValueSlider::setValue(double value) {
    const double next = kept(value);
    const bool changed = next != value_;
    value_ = next;
    layout();
    if (changed) change.emit();
}

void ValueSlider::replace(NodePtr& part, NodePtr next, int index) {
    if (part && part->parent() == this) removeChild(part.get());
    part = std::move(next);
    // Callers count the children before the old part is removed, so index can be one too high
    // here.
    if (part) addChildAt(part, std::min(index, numChildren()));
    layout();
}

// Back to front: track, end pieces, thumb.
void ValueSlider::setTrack(NodePtr track) {
    replace(track_, std::move(track), 0);
}

void ValueSlider::setLowEnd(NodePtr piece) {
    replace(low_, std::move(piece), track_ ? 1 : 0);
}

void ValueSlider::setHighEnd(NodePtr piece) {
    replace(high_, std::move(piece), numChildren());
}

void ValueSlider::setThumb(NodePtr thumb) {
    replace(thumb_, std::move(thumb), numChildren());
}

void ValueSlider::layout() {
    if (!thumb_ || !track_) return;
    const gpu::GpuRect along = track_->bounds(this);
    const gpu::GpuRect at = thumb_->bounds(this);
    const double travel = std::max(0.0, along.width - at.width);
    const double share = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    // Moves the thumb by the distance its left edge is off, as that edge need not be at its x.
    // Track at 10, travel 180, share 0.5: the edge goes to 100.
    thumb_->setX(thumb_->x() + along.x + travel * share - at.x);
}

void ValueSlider::onTouch(const gpu::GpuTouchEvent& event) {
    if (!enabled()) return;
    const auto outcome = tracker_.handle(*this, event);
    const GpuTouch* touch = nullptr;
    for (const GpuTouch& t : event.touches())
        if (t.phase != GpuTouch::Phase::Stationary) touch = &t;
    if (!touch) return;
    const gpu::GpuPoint local = globalToLocal(touch->global);
    if (outcome == TapTracker::Outcome::Pressed) {
        grip_ = Grip::None;
        if (thumb_ && TapTracker::IsUnder(*thumb_, touch->global)) {
            grip_ = Grip::Thumb;
            // Remembers where the thumb was grabbed, so that it does not jump under the finger.
            grabOffset_ = local.x - thumb_->bounds(this).x;
        } else if (low_ && TapTracker::IsUnder(*low_, touch->global)) {
            grip_ = Grip::Low;
        } else if (high_ && TapTracker::IsUnder(*high_, touch->global)) {
            grip_ = Grip::High;
        }
        return;
    }
    if (grip_ == Grip::Thumb && track_ && thumb_) {
        const gpu::GpuRect along = track_->bounds(this);
        const double travel = along.width - thumb_->bounds(this).width;
        if (travel > 0)
            setValue(minimum_ + (local.x - grabOffset_ - along.x) / travel * (maximum_ - minimum_));
    } else if (outcome == TapTracker::Outcome::Tapped && grip_ != Grip::None) {
        // Without a step, a tap moves a tenth of the range.
        const double by = step_ > 0 ? step_ : (maximum_ - minimum_) / 10;
        setValue(value_ + (grip_ == Grip::Low ? -by : by));
    }
    if (outcome == TapTracker::Outcome::Tapped || outcome == TapTracker::Outcome::Released)
        grip_ = Grip::None;
}

}  // namespace tulvane::platform::controls
