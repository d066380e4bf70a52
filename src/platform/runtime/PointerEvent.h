#pragma once

namespace tulvane::platform {

// One touch point as the stage reports it. The mouse is touch 0: pressed it begins,
// dragged it moves, released it ends; moving unpressed it hovers.
struct PointerEvent {
    enum class Phase { Began, Moved, Ended, Hover };
    int id = 0;
    Phase phase = Phase::Hover;
    double x = 0;  // stage pixels
    double y = 0;
    // The Shift key was held (a mouse host only; a touch screen never sets it).
    bool shift = false;
};

}  // namespace tulvane::platform
