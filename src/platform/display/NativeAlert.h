#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayPoint.h"
#include "platform/display/DisplayRect.h"
#include "platform/runtime/Signal.h"

namespace tulvane::platform::display {

class DisplaySprite;
class DisplayStage;
class TextBox;

// The system's alert of this platform: a box with a title, a message and one or two
// buttons, centred on the native stage above everything else (the GPU stage
// included), over a dimmed backdrop that takes the pointer. It blocks nothing: frames,
// timers and replies go on while it shows. A button closes the alert and then runs its
// action. Alerts shown while one is up wait their turn, oldest first.
//
// The alerts belong to the runtime's services of the moment: when those change, the
// alerts shown or waiting are dropped without running any action.
class NativeAlert : public std::enable_shared_from_this<NativeAlert> {
public:
    struct Button {
        std::string label;
        std::function<void()> action;
    };

    static constexpr std::size_t MAX_BUTTONS = 2;

    // Whether alerts can be shown: there is a native stage to show them on.
    static bool Available();
    // Shows the alert now, or once those before it are closed. Buttons beyond the
    // second are left out; an alert without any gets "OK" without an action.
    static void Show(std::string title, std::string message, std::vector<Button> buttons);
    // The alert on the stage, or null.
    static NativeAlert* Showing();
    // The alerts that wait behind the one showing.
    static std::size_t Waiting();

    const std::string& title() const { return mTitle; }
    const std::string& message() const { return mMessage; }
    std::size_t buttonCount() const { return mButtons.size(); }
    const std::string& buttonLabel(std::size_t index) const { return mButtons.at(index).label; }
    // Where the button lies on the stage, in stage pixels.
    DisplayRect buttonBounds(std::size_t index) const;
    // Closes the alert and runs that button's action, as a tap on it does; nothing
    // for an alert no longer showing or an index without a button.
    void press(std::size_t index);

    NativeAlert(std::string title, std::string message, std::vector<Button> buttons);
    ~NativeAlert();
    NativeAlert(const NativeAlert&) = delete;
    NativeAlert& operator=(const NativeAlert&) = delete;

private:
    void attach(DisplayStage& stage);
    void detach();
    // Builds the box for the stage's size and puts the alert on top of the stage.
    void layout();
    void keepOnTop();
    std::shared_ptr<DisplaySprite> makeButton(std::size_t index, double width);

    std::string mTitle;
    std::string mMessage;
    std::vector<Button> mButtons;
    DisplayStage* mStage = nullptr;
    std::shared_ptr<DisplaySprite> mRoot;
    std::vector<std::shared_ptr<DisplaySprite>> mButtonNodes;
    int mLaidOutWidth = -1;
    int mLaidOutHeight = -1;
    Signal<>::Id mFrameHook = 0;
};

}  // namespace tulvane::platform::display
