#pragma once

#include <utility>
#include <vector>

#include "platform/gpu/GpuTouch.h"

namespace tulvane::platform::gpu {

// What one display object hears when touches change: every current touch whose
// target is that object or lies inside it (the one that changed, and the others as
// stationary), in the order of their ids.
class GpuTouchEvent {
public:
    explicit GpuTouchEvent(std::vector<GpuTouch> touches) : touches_(std::move(touches)) {}
    const std::vector<GpuTouch>& touches() const { return touches_; }
    // The first touch in that phase, or null.
    const GpuTouch* touch(GpuTouch::Phase phase) const;

private:
    std::vector<GpuTouch> touches_;
};

}  // namespace tulvane::platform::gpu
