#pragma once

namespace tulvane::platform::display {

// A key pressed while an object of the runtime's display list has the keyboard focus,
// by its key code.
struct DisplayKeyEvent {
    static constexpr int BACKSPACE = 8;
    static constexpr int ENTER = 13;
    static constexpr int END = 35;
    static constexpr int HOME = 36;
    static constexpr int LEFT = 37;
    static constexpr int RIGHT = 39;
    static constexpr int DELETE = 46;

    int keyCode = 0;
};

}  // namespace tulvane::platform::display
