#pragma once

#include <functional>
#include <string>

#include "platform/runtime/PointerEvent.h"
#include "platform/runtime/Signal.h"
#include "platform/runtime/TextInputEvent.h"

namespace tulvane::platform {

class GlSurface;

// The native stage: the drawing area's size in pixels, the size it has in full
// screen (the display's), and a resize event.
class Stage {
public:
    virtual ~Stage() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int fullScreenWidth() const = 0;
    virtual int fullScreenHeight() const = 0;
    virtual bool isFullScreen() const { return false; }
    virtual void setFullScreen(bool) {}
    virtual std::string scaleMode() const { return scaleMode_; }
    virtual void setScaleMode(const std::string& mode) { scaleMode_ = mode; }

    // The GPU surface the host draws the stage's GPU content into; null where there
    // is none (tests without graphics). The host keeps it alive.
    GlSurface* gpuSurface() const { return gpuSurface_; }
    void setGpuSurface(GlSurface* surface) { gpuSurface_ = surface; }

    // Text input: while it is on, the keyboard's text and editing keys come as
    // `textInput` (on a phone the on-screen keyboard shows). Off at first.
    bool textInputActive() const { return textInputActive_; }
    void setTextInputActive(bool on);
    // The pointer shows a hand (over something to press) instead of the arrow; where
    // there is no mouse pointer this changes nothing.
    bool handPointer() const { return handPointer_; }
    void setHandPointer(bool on);

    Signal<> resized;
    // Touches on the stage, in stage pixels.
    Signal<const PointerEvent&> pointer;
    // The mouse left the stage.
    Signal<> pointerLeft;
    Signal<const TextInputEvent&> textInput;

    // How the host carries out the two switches above (none: they are only kept).
    std::function<void(bool)> textInputHook;
    std::function<void(bool)> handPointerHook;

private:
    std::string scaleMode_ = "noScale";
    GlSurface* gpuSurface_ = nullptr;
    bool textInputActive_ = false;
    bool handPointer_ = false;
};

// A stage that is only a size: the headless host's and the tests'. `resize` changes
// the size and fires the resize event.
class MemoryStage final : public Stage {
public:
    MemoryStage(int width, int height, int fullWidth, int fullHeight);
    int width() const override { return width_; }
    int height() const override { return height_; }
    int fullScreenWidth() const override { return fullWidth_; }
    int fullScreenHeight() const override { return fullHeight_; }
    bool isFullScreen() const override { return fullScreen_; }
    void setFullScreen(bool on) override { fullScreen_ = on; }

    void resize(int width, int height);
    void setFullScreenSize(int width, int height);

private:
    int width_, height_, fullWidth_, fullHeight_;
    bool fullScreen_ = false;
};

}  // namespace tulvane::platform
