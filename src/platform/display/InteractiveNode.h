#pragma once

#include "platform/display/DisplayKeyEvent.h"
#include "platform/display/DisplayNode.h"
#include "platform/display/DisplayPointerEvent.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::display {

// An object that can take pointer events and keyboard tab focus.
class InteractiveNode : public DisplayNode {
public:
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool on) { mouseEnabled_ = on; }
    bool tabEnabled() const { return tabEnabled_; }
    void setTabEnabled(bool on) { tabEnabled_ = on; }

    // Events on this object or inside it, from the stage it is on.
    Signal<const DisplayPointerEvent&> pointerDown;
    Signal<const DisplayPointerEvent&> pointerUp;
    Signal<const DisplayPointerEvent&> click;
    Signal<const DisplayPointerEvent&> pointerOver;
    Signal<const DisplayPointerEvent&> pointerOut;
    // Keys pressed while this object or one inside it has the stage's focus.
    Signal<const DisplayKeyEvent&> keyDown;

private:
    bool mouseEnabled_ = true;
    bool tabEnabled_ = true;
};

}  // namespace tulvane::platform::display
