#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayGroup.h"
#include "platform/display/PixelData.h"
#include "platform/runtime/Signal.h"
#include "platform/runtime/Stage.h"

namespace tulvane::platform::display {

// The root of the runtime's own display list on the native stage, which is drawn
// above the GPU stage. It follows the native stage's size, runs the display list's
// frames from the main loop's frame event (timeline clips and frame listeners), takes
// the stage's pointer (position, button, the objects under it) and keeps the keyboard
// focus. Its picture is drawn again only after something on it changed.
//
// One stage exists per set of runtime services: made on first use, gone with them.
class DisplayStage : public DisplayGroup {
public:
    static DisplayStage& Get();

    explicit DisplayStage(Stage& nativeStage);
    ~DisplayStage() override;

    int stageWidth() const { return native_.width(); }
    int stageHeight() const { return native_.height(); }
    DisplayPoint pointer() const { return pointer_; }
    bool buttonDown() const { return buttonDown_; }
    // Seconds between the last two frames (0 before the second).
    double frameSeconds() const { return frameSeconds_; }

    InteractiveNode* focus() const;
    void setFocus(const std::shared_ptr<InteractiveNode>& node);
    // The keyboard, as the host delivers it: a key goes to the object in focus and the
    // groups around it as `keyDown`, and edits an input text field in focus; typed text
    // edits such a field. A press on an input field gives it the focus, with the caret
    // at the pressed character (or after the last one), and asks the native stage for
    // text input, whose keys and text then arrive here; a press elsewhere ends that.
    void keyDown(int keyCode);
    void typeText(const std::string& utf8);

    // How touches reach the display list where there are several at once ("none",
    // "touchPoint" or "gesture"); kept, since the display list follows the first touch.
    const std::string& multitouchInputMode() const { return multitouchInputMode_; }
    void setMultitouchInputMode(const std::string& mode) { multitouchInputMode_ = mode; }

    // Whether anything on the stage is shown: an empty stage costs the GPU nothing.
    bool showsAnything() const;
    // The stage as pixels of its size, drawn again when something changed since.
    const std::shared_ptr<PixelData>& picture();
    // Grows each time the picture is drawn again.
    std::uint64_t pictureVersion() const { return pictureVersion_; }
    bool dirty() const;
    void markDirty() const { dirty_ = true; }

    // One frame of the display list; the main loop's frame event calls it.
    void frame();

    // The stage's own pointer events (anywhere on it).
    Signal<const DisplayPointerEvent&> pointerDown;
    Signal<const DisplayPointerEvent&> pointerUp;
    Signal<const DisplayPointerEvent&> pointerMove;
    Signal<const DisplayPointerEvent&> pointerLeave;
    Signal<> frameEntered;

private:
    void onPointer(const PointerEvent& event);
    void onLeft();
    struct Pick {
        bool covered = false;
        InteractiveNode* target = nullptr;
    };
    Pick pick(DisplayNode& node, const DisplayPoint& global) const;
    void send(Signal<const DisplayPointerEvent&> InteractiveNode::*signal, InteractiveNode* target,
              DisplayPointerEvent::Type type);
    bool pixelsChanged(const DisplayNode& node) const;
    void focusPressedField(InteractiveNode* target);
    void onTextInput(const TextInputEvent& e);
    void showHandOver(InteractiveNode* target);

    Stage& native_;
    Signal<>::Id frameHook_ = 0;
    Signal<const TextInputEvent&>::Id textHook_ = 0;
    bool askedForText_ = false;
    bool askedForHand_ = false;
    Signal<const PointerEvent&>::Id pointerHook_ = 0;
    Signal<>::Id leftHook_ = 0;
    Signal<>::Id resizeHook_ = 0;
    DisplayPoint pointer_;
    bool buttonDown_ = false;
    std::weak_ptr<DisplayNode> over_;
    std::weak_ptr<DisplayNode> pressed_;
    std::weak_ptr<DisplayNode> focus_;
    std::string multitouchInputMode_ = "none";
    std::int64_t lastFrameMs_ = -1;
    double frameSeconds_ = 0;
    std::shared_ptr<PixelData> picture_;
    std::uint64_t pictureVersion_ = 0;
    mutable bool dirty_ = true;
};

}  // namespace tulvane::platform::display
