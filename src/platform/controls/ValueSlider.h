#pragma once

#include <memory>

#include "platform/controls/ControlBase.h"
#include "platform/controls/TapTracker.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::controls {

// A value between a minimum and a maximum, in steps, set by dragging a thumb along a
// track: the thumb's left edge runs from the track's left edge to where its right edge
// meets the track's right edge, and the parts keep their places otherwise. A tap on
// the low or the high end piece moves the value a step down or up.
class ValueSlider : public ControlBase {
public:
    using NodePtr = std::shared_ptr<gpu::GpuNode>;

    ValueSlider();

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double step() const { return step_; }
    double value() const { return value_; }
    void setRange(double minimum, double maximum);
    // 0: any value.
    void setStep(double step);
    // Kept within the range and on a step from the minimum.
    void setValue(double value);

    void setThumb(NodePtr thumb);
    void setTrack(NodePtr track);
    void setLowEnd(NodePtr piece);
    void setHighEnd(NodePtr piece);
    const NodePtr& thumb() const { return thumb_; }
    const NodePtr& track() const { return track_; }

    platform::Signal<> change;

protected:
    void layout() override;

private:
    void replace(NodePtr& part, NodePtr next, int index);
    double kept(double value) const;
    void onTouch(const gpu::GpuTouchEvent& event);

    double minimum_ = 0, maximum_ = 1, step_ = 0, value_ = 0;
    NodePtr thumb_, track_, low_, high_;
    TapTracker tracker_;
    enum class Grip { None, Thumb, Low, High } grip_ = Grip::None;
    double grabOffset_ = 0;
};

}  // namespace tulvane::platform::controls
