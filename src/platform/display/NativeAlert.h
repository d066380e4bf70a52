#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplaySprite.h"

namespace tulvane::platform::display {

// The system's alert box with one or two buttons, drawn on the runtime's own display
// list above everything else: a dimmed stage, a box with the title, the message and the
// buttons. A tap on a button closes the box and then reports which button it was, as a
// later event of the frame pump (never inside `Show`). Alerts shown while one is open
// lie above it.
class NativeAlert {
public:
    using Tapped = std::function<void(int button)>;

    NativeAlert() = delete;

    static bool Supported() { return true; }
    // Buttons beyond two are ignored; none gives one button "OK".
    static void Show(const std::string& title, const std::string& message,
                     std::vector<std::string> buttons, Tapped tapped);

    // The boxes showing, oldest first, and a tap on one of their buttons (tests and the
    // debug tools).
    static std::vector<std::shared_ptr<DisplaySprite>> Open();
    static void Tap(const std::shared_ptr<DisplaySprite>& alert, int button);
    static std::string TitleOf(const std::shared_ptr<DisplaySprite>& alert);
    static std::string MessageOf(const std::shared_ptr<DisplaySprite>& alert);
    // Takes every box away without reporting a tap (the end of a test).
    static void CloseAll();
};

}  // namespace tulvane::platform::display
