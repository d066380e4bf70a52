#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "platform/runtime/RandomSource.h"

namespace tulvane::platform {

// Gives the queued draws first, then a fixed pseudo-random sequence: every run of a
// test sees the same numbers.
class ScriptedRandom final : public RandomSource {
public:
    double next() override;
    void queue(std::initializer_list<double> draws) { queued_.insert(queued_.end(), draws); }
    void queue(double draw) { queued_.push_back(draw); }
    std::size_t pending() const { return queued_.size(); }
    std::uint64_t drawsTaken() const { return taken_; }

private:
    std::deque<double> queued_;
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
    std::uint64_t taken_ = 0;
};

}  // namespace tulvane::platform
