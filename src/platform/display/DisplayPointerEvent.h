#pragma once

#include "platform/display/DisplayPoint.h"

namespace tulvane::platform::display {

class InteractiveNode;

// A pointer event of the runtime's display list: where it happened on the stage, in
// the listening object's coordinates, and whether the button is down.
struct DisplayPointerEvent {
    enum class Type { Down, Up, Click, Over, Out, Move, Leave };
    Type type = Type::Move;
    DisplayPoint stagePoint;
    DisplayPoint localPoint;
    bool buttonDown = false;
    // The object the event is about (null for events of the stage itself).
    InteractiveNode* target = nullptr;
};

}  // namespace tulvane::platform::display
