#pragma once

namespace tulvane::platform::controls {

// Which control has taken a touch for itself. A touch on a row of a list first
// reaches the row, then the list: once the list starts to drag with it, it claims the
// touch, and the row, which also hears the touch end, does not count it as a tap.
// A claim lasts until its owner lets go of it (at the touch's end, or when the owner
// goes away).
class TouchClaim {
public:
    TouchClaim() = delete;

    static void Claim(int touchId, const void* owner);
    // Only the owner's own claim.
    static void Release(int touchId, const void* owner);
    // Every claim of the owner.
    static void ReleaseAll(const void* owner);
    // Whether someone other than `owner` has claimed the touch.
    static bool HeldByOther(int touchId, const void* owner);
    static bool Held(int touchId);
};

}  // namespace tulvane::platform::controls
