/*
 * Follows one native stage at a time and turns its size into scale ratios, a viewport and a screen
 * class. Giving a stage hooks its resize signal; each signal, or a forced resize, then refreshes
 * the ratios, classifies the size again and calls the listed functions. The screen class is
 * static, so it can be read without an instance and outlasts one.
 */
#include "framework/core/StageManager.h"

#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

StageManager::StageManager(Token token) : Singleton(token) {}

StageManager::~StageManager() {
    // The stage is not owned and must still exist here, because the hook captures this object and
    // is removed through the stage.
    if (stage_) stage_->resized.disconnect(resizeHook_);
}

std::string StageManager::getScreenSize() {
    if (sScreenSize.empty()) {
        Debug::Assert(false, "StageManager: Screen size has not been set yet!", Debug::LEVEL_ERROR);
    }
    return sScreenSize;
}

void StageManager::setStage(platform::Stage* stage) {
    // The id belongs to the old stage's signal, so it is disconnected before the pointer changes;
    // giving the same stage twice leaves one hook.
    if (stage_) stage_->resized.disconnect(resizeHook_);
    stage_ = stage;
    resizeHook_ = 0;
    // A null stage keeps the last sizes, ratios and screen class.
    if (!stage_) return;
    resizeHook_ = stage_->resized.connect([this] { onResize(); });
    classify();
}

const std::string& StageManager::ClassifySize(int width, int height) {
    // Sorting the sides makes the class independent of orientation: 640 by 960 and 960 by 640 are
    // both "high", while 1136 by 600 is "low" for its short side.
    const int longSide = width > height ? width : height;
    const int shortSide = width > height ? height : width;
    return longSide < 960 || shortSide < 640 ? SCREEN_SIZE_SMALL : SCREEN_SIZE_LARGE;
}

void StageManager::classify() {
    if (!stage_) return;
    // A simulator stands for a phone filling the display.
    const bool simulator = Config::IsSimulator;
    width_ = simulator ? stage_->fullScreenWidth() : stage_->width();
    height_ = simulator ? stage_->fullScreenHeight() : stage_->height();
    viewport_ = Rectangle{0, 0, width_, height_};
    sScreenSize = ClassifySize(static_cast<int>(width_), static_cast<int>(height_));
}

Callback StageManager::addResizeFunction(Callback fn) {
    resizeFunctions_.add(fn);
    return fn;
}

bool StageManager::removeResizeFunction(const Callback& fn) {
    const bool removed =
        resizeFunctions_.removeFirst([&](const Callback& c) { return c.sameFunction(fn); });
    return FunctionUtil::CheckRemoved(removed, fn, "StageManager.removeResizeFunction");
}

void StageManager::setDefaultDimensions(int width, int height) {
    defaultWidth_ = width;
    defaultHeight_ = height;
    if (stage_) {
        widthRatio_ = static_cast<double>(stage_->width()) / defaultWidth_;
        heightRatio_ = static_cast<double>(stage_->height()) / defaultHeight_;
    }
}

void StageManager::forceResize() {
    onResize();
}

void StageManager::onResize() {
    if (!stage_) return;
    const double stageWidth = stage_->width(), stageHeight = stage_->height();
    widthRatio_ = stageWidth / defaultWidth_;
    heightRatio_ = stageHeight / defaultHeight_;
    classify();
    // Functions receive the stage's own size, which under a simulator can differ from width() and
    // height(). The ratios and class are already new when they run.
    const Value w(stageWidth), h(stageHeight);
    resizeFunctions_.forEachDropping(
        [](const Callback& fn) { return fn.isDead(); },
        [&](const Callback& fn) { FunctionUtil::CallWithOptionalArgs(fn, w, h); });
}

}  // namespace tulvane
