#pragma once

#include <memory>

#include "platform/controls/ControlBase.h"

namespace tulvane::platform::controls {

// A bar that shows a value from 0 to 1: the track lies at the back and the fill over
// it, stretched from its own left edge to the value's share of the track's width (of
// its own width as it was given, without a track). Other children lie over both.
class ProgressMeter : public ControlBase {
public:
    using NodePtr = std::shared_ptr<gpu::GpuNode>;

    double value() const { return value_; }
    // Kept within 0..1.
    void setValue(double value);
    const NodePtr& track() const { return track_; }
    void setTrack(NodePtr track);
    const NodePtr& fill() const { return fill_; }
    void setFill(NodePtr fill);
    // The fill's width at the value 1.
    double fullLength() const;

protected:
    void layout() override;

private:
    NodePtr track_, fill_;
    double fillLength_ = 0;  // the fill's own width, for a meter without a track
    double value_ = 0;
};

}  // namespace tulvane::platform::controls
