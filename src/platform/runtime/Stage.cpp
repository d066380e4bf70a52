/*
 * Passes a switch of the stage on to the host's hook only when its value changes, and keeps the
 * sizes of the in-memory stage.
 */
#include "platform/runtime/Stage.h"

namespace tulvane::platform {

void Stage::setTextInputActive(bool on) {
    if (on == textInputActive_) return;
    // Stored before the hook runs, so a hook that reads the switch sees the new value, and one
    // that sets the same value again returns at once.
    textInputActive_ = on;
    if (textInputHook) textInputHook(on);
}

void Stage::setHandPointer(bool on) {
    if (on == handPointer_) return;
    handPointer_ = on;
    if (handPointerHook) handPointerHook(on);
}

MemoryStage::MemoryStage(int width, int height, int fullWidth, int fullHeight)
    : width_(width), height_(height), fullWidth_(fullWidth), fullHeight_(fullHeight) {}

void MemoryStage::resize(int width, int height) {
    width_ = width;
    height_ = height;
    // Comes after both edges are stored, so listeners read the new size; setting the present size
    // again also emits.
    resized.emit();
}

void MemoryStage::setFullScreenSize(int width, int height) {
    fullWidth_ = width;
    fullHeight_ = height;
}

}  // namespace tulvane::platform
