#pragma once

#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuTouchEvent.h"

namespace tulvane::platform::controls {

// Follows one touch on a control from its beginning to its end: whether it is still
// over the control (what the display list's hit test finds under it lies inside the
// control) and whether its end counts as a tap, which it does when the touch ends
// over the control and no other control claimed it meanwhile (see TouchClaim).
class TapTracker {
public:
    enum class Outcome { None, Pressed, Entered, Left, Tapped, Released };

    // For an event that `owner` heard.
    Outcome handle(gpu::GpuNode& owner, const gpu::GpuTouchEvent& event);
    bool tracking() const { return id_ >= 0; }
    bool over() const { return over_; }
    // Forgets the touch; its end then is no tap.
    void cancel() {
        id_ = -1;
        over_ = false;
        claimedAway_ = false;
    }

    // Whether the display list's hit test at `global` (root coordinates) lands on
    // `node` or inside it.
    static bool IsUnder(gpu::GpuNode& node, const gpu::GpuPoint& global);

private:
    int id_ = -1;
    bool over_ = false;
    bool claimedAway_ = false;
};

}  // namespace tulvane::platform::controls
