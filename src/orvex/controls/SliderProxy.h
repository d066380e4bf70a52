#pragma once

#include "platform/controls/ValueSlider.h"

namespace tulvane::orvex {

// The slider of clip data: the kit's slider with the authored thumb and track and the
// authored end pieces left and right of the track, which step the value down and up.
class SliderProxy : public platform::controls::ValueSlider {
public:
    void setMinimum(double v) { setRange(v, maximum()); }
    void setMaximum(double v) { setRange(minimum(), v); }
    void setLeft(NodePtr piece) { setLowEnd(std::move(piece)); }
    void setRight(NodePtr piece) { setHighEnd(std::move(piece)); }
};

}  // namespace tulvane::orvex
