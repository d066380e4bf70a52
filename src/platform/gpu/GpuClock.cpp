/*
 * Keeps each member in two places: a set answers who belongs, and a vector of shared pointers
 * gives the order. While an advance runs, leaving only nulls the slot, so the indices of the walk
 * stay valid. The outermost advance removes the gaps when it ends.
 */
#include "platform/gpu/GpuClock.h"

#include <algorithm>

namespace tulvane::platform::gpu {

void GpuClock::join(const std::shared_ptr<GpuAnimatable>& member) {
    if (!member || !members_.insert(member.get()).second) return;
    slots_.push_back(member);
}

void GpuClock::leave(const GpuAnimatable* member) {
    if (!member || members_.erase(member) == 0) return;
    const auto it = std::find_if(slots_.begin(), slots_.end(),
                                 [&](const auto& slot) { return slot.get() == member; });
    if (it == slots_.end()) return;
    // The shared pointer is let go outside of the walk, so that the member is not
    // destroyed under its own call.
    std::shared_ptr<GpuAnimatable> held = std::move(*it);
    if (advancing_ == 0) slots_.erase(it);
}

bool GpuClock::contains(const GpuAnimatable* member) const {
    return members_.count(member) != 0;
}

void GpuClock::clear() {
    members_.clear();
    if (advancing_ == 0)
        slots_.clear();
    else
        for (auto& slot : slots_) slot.reset();
}

void GpuClock::advanceTime(double seconds) {
    elapsed_ += seconds;
    ++advancing_;
    // Members that join during the walk land beyond this count.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy keeps the member alive through its own call, since leaving empties the slot and
        // joining may reallocate the vector.
        std::shared_ptr<GpuAnimatable> member = slots_[i];
        if (!member) continue;
        member->advanceTime(seconds);
        if (member->finished()) leave(member.get());
    }
    --advancing_;
    if (advancing_ == 0) compact();
}

void GpuClock::compact() {
    slots_.erase(std::remove(slots_.begin(), slots_.end(), nullptr), slots_.end());
}

}  // namespace tulvane::platform::gpu
