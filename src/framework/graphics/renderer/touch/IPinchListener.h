#pragma once

#include <vector>

#include "framework/graphics/renderer/touch/ITouchListener.h"
#include "platform/gpu/GpuPoint.h"

namespace tulvane {

// A touch listener that also hears two-finger pinches. It keeps the pinching flag.
class IPinchListener : public ITouchListener {
public:
    // Each later event with exactly two touches while pinching.
    virtual void onPinchMove(const std::vector<platform::gpu::GpuTouch>& touches,
                             double distance) = 0;
    // The first event with exactly two touches; the midpoint is their mean position.
    virtual void startPinch(const std::vector<platform::gpu::GpuTouch>& touches, double distance,
                            const platform::gpu::GpuPoint& midpoint) = 0;
    // The first event with another number of touches while pinching.
    virtual void stopPinch() = 0;

    virtual bool isPinching() const { return pinching_; }
    virtual void setPinching(bool on) { pinching_ = on; }

private:
    bool pinching_ = false;
};

}  // namespace tulvane
