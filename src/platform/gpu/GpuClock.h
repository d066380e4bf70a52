#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/gpu/GpuAnimatable.h"

namespace tulvane::platform::gpu {

// The animation clock: advances its members in the order they joined. Joining twice
// has no effect, nor does leaving when not a member. Members may join and leave at
// any time, also from inside an advance: one that leaves is not advanced after that,
// and one that joins is first advanced by the next advance. The clock holds its
// members until they leave (or report themselves finished).
class GpuClock {
public:
    void join(const std::shared_ptr<GpuAnimatable>& member);
    void leave(const GpuAnimatable* member);
    bool contains(const GpuAnimatable* member) const;
    std::size_t size() const { return members_.size(); }
    void clear();

    void advanceTime(double seconds);
    // Seconds advanced so far.
    double elapsed() const { return elapsed_; }

private:
    void compact();

    std::vector<std::shared_ptr<GpuAnimatable>> slots_;  // null where one left mid-advance
    std::unordered_set<const GpuAnimatable*> members_;
    int advancing_ = 0;
    double elapsed_ = 0;
};

}  // namespace tulvane::platform::gpu
