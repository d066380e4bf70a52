/*
 * Boils the touch events a control hears down to one outcome each. An idle tracker picks up a
 * touch that begins, then heeds that id alone until it ends or is cancelled. It remembers whether
 * the touch was last over the control, so crossings are reported once and not at each move.
 */
#include "platform/controls/TapTracker.h"

#include "platform/controls/TouchClaim.h"
#include "platform/gpu/GpuGroup.h"

namespace tulvane::platform::controls {

using gpu::GpuTouch;

bool TapTracker::IsUnder(gpu::GpuNode& node, const gpu::GpuPoint& global) {
    gpu::GpuNode* top = &node;
    while (top->parent()) top = top->parent();
    for (gpu::GpuNode* hit = top->hitTest(global); hit; hit = hit->parent())
        if (hit == &node) return true;
    return false;
}

TapTracker::Outcome TapTracker::handle(gpu::GpuNode& owner, const gpu::GpuTouchEvent& event) {
    if (!tracking()) {
        const GpuTouch* began = event.touch(GpuTouch::Phase::Began);
        if (!began) return Outcome::None;
        id_ = began->id;
        over_ = true;
        return Outcome::Pressed;
    }
    const GpuTouch* mine = nullptr;
    for (const GpuTouch& t : event.touches())
        if (t.id == id_) mine = &t;
    if (!mine || mine->phase == GpuTouch::Phase::Stationary) return Outcome::None;
    const bool ended = mine->phase == GpuTouch::Phase::Ended;
    // The first event after a claim gives Released, so the owner leaves its pressed look; later
    // ones give None. The flag holds even if the claim is dropped before the touch ends, so such a
    // touch cannot become a tap.
    if (claimedAway_ || TouchClaim::Held(id_)) {
        // Still followed to its end, so that its end is not taken for a new touch.
        const bool first = !claimedAway_;
        claimedAway_ = !ended;
        over_ = false;
        if (ended) id_ = -1;
        return first ? Outcome::Released : Outcome::None;
    }
    const bool nowOver = IsUnder(owner, mine->global);
    if (ended) {
        // Frees the tracker for the next touch; nowOver was worked out beforehand.
        cancel();
        return nowOver ? Outcome::Tapped : Outcome::Released;
    }
    if (nowOver == over_) return Outcome::None;
    over_ = nowOver;
    return nowOver ? Outcome::Entered : Outcome::Left;
}

}  // namespace tulvane::platform::controls
