#pragma once

namespace tulvane::platform::gpu {

// A member of the animation clock.
class GpuAnimatable {
public:
    virtual ~GpuAnimatable() = default;
    // Called once per rendered frame with the seconds since the previous one.
    virtual void advanceTime(double seconds) = 0;
    // A member that reports itself finished leaves the clock after its advance.
    virtual bool finished() const { return false; }
};

}  // namespace tulvane::platform::gpu
