#include "platform/runtime/Stage.h"

namespace tulvane::platform {

MemoryStage::MemoryStage(int width, int height, int fullWidth, int fullHeight)
    : width_(width), height_(height), fullWidth_(fullWidth), fullHeight_(fullHeight) {}

void MemoryStage::resize(int width, int height) {
    width_ = width;
    height_ = height;
    resized.emit();
}

void MemoryStage::setFullScreenSize(int width, int height) {
    fullWidth_ = width;
    fullHeight_ = height;
}

}  // namespace tulvane::platform
