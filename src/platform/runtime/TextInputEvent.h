#pragma once

#include <string>

namespace tulvane::platform {

// What the keyboard gives a text being edited while the stage takes text input:
// text as the system composed it (UTF-8; one key, or a whole word from an input
// method), or one editing key.
struct TextInputEvent {
    enum class Kind { Text, Backspace, Delete, Left, Right, Home, End, Enter };
    Kind kind = Kind::Text;
    std::string text;  // for Text only
};

}  // namespace tulvane::platform
