#include "platform/controls/ProgressMeter.h"

#include <algorithm>

namespace tulvane::platform::controls {

void ProgressMeter::setValue(double value) {
    value_ = std::clamp(value, 0.0, 1.0);
    layout();
}

void ProgressMeter::setTrack(NodePtr track) {
    if (track_ && track_->parent() == this) removeChild(track_.get());
    track_ = std::move(track);
    if (track_) addChildAt(track_, 0);
    layout();
}

void ProgressMeter::setFill(NodePtr fill) {
    if (fill_ && fill_->parent() == this) removeChild(fill_.get());
    fill_ = std::move(fill);
    if (fill_) {
        fillLength_ = fill_->width();
        addChildAt(fill_, track_ && track_->parent() == this ? 1 : 0);
    }
    layout();
}

double ProgressMeter::fullLength() const {
    return track_ ? track_->width() : fillLength_;
}

void ProgressMeter::layout() {
    if (!fill_) return;
    // A fill that had no size when it was given (its parts came later) is measured once
    // it has one.
    if (!track_ && fillLength_ <= 0) fillLength_ = fill_->width();
    fill_->setWidth(fullLength() * value_);
}

}  // namespace tulvane::platform::controls
