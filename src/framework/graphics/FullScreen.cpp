/*
 * Switches the stage in and out of full screen and lets hooked display nodes act as toggle
 * buttons. A touch that begins on such a node connects one listener to the stage pointer, and the
 * toggle follows when that pointer ends. Until init supplies a stage, the state reads as off and
 * the sizes as 0.
 */
#include "framework/graphics/FullScreen.h"

#include "framework/core/config/Config.h"

namespace tulvane {

using platform::gpu::GpuNode;
using platform::gpu::GpuTouch;
using platform::gpu::GpuTouchEvent;

// The connected handlers capture this object, so none may outlive it.
FullScreen::~FullScreen() {
    for (const auto& [node, hook] : hooks_) Unhook(hook);
    stopWaitingForRelease();
}

void FullScreen::Toggle() {
    auto& self = Get();
    self.enable(!self.enabled(), false);
}

void FullScreen::ToggleRescale() {
    auto& self = Get();
    self.enable(!self.enabled(), true);
}

void FullScreen::init(platform::Stage& stage, bool bRescale) {
    mStage = &stage;
    stage.setScaleMode(bRescale ? "noScale" : "showAll");
}

void FullScreen::enable(bool bEnabled, bool) {
    // Taken before the switch, because afterwards enabled() may already give the new state.
    const bool differs = bEnabled != enabled();
    if (!Config::IsMobile && mStage) mStage->setFullScreen(bEnabled);
    if (differs) mChangeCallbackList.call();
}

bool FullScreen::enabled() const {
    return mStage && mStage->isFullScreen();
}

int FullScreen::width() const {
    return mStage ? mStage->fullScreenWidth() : 0;
}

int FullScreen::height() const {
    return mStage ? mStage->fullScreenHeight() : 0;
}

Callback FullScreen::addChangeCallback(Callback callback, Value context) {
    return mChangeCallbackList.add(std::move(callback), std::move(context));
}

bool FullScreen::removeChangeCallback(const Callback& callback, const Value& context) {
    return mChangeCallbackList.remove(callback, context);
}

void FullScreen::setupGpuDisplayObject(const std::shared_ptr<GpuNode>& displayObject) {
    if (!displayObject) return;
    // Hooking a button twice must not toggle twice per touch.
    cleanupGpuDisplayObject(displayObject.get());
    // The node is held weakly, so hooking it does not keep it alive.
    Hook hook{displayObject, displayObject->touched.connect(
                                 [this](const GpuTouchEvent& e) { onButtonTouched(e); })};
    hooks_[displayObject.get()] = hook;
}

void FullScreen::cleanupGpuDisplayObject(const GpuNode* displayObject) {
    auto it = hooks_.find(displayObject);
    if (it == hooks_.end()) return;
    Unhook(it->second);
    hooks_.erase(it);
}

void FullScreen::Unhook(const Hook& hook) {
    // A node that is already gone has nothing left to disconnect.
    if (auto node = hook.node.lock()) node->touched.disconnect(hook.id);
}

void FullScreen::onButtonTouched(const GpuTouchEvent& event) {
    // A second touch during the wait adds no second listener, so one release toggles once.
    if (!event.touch(GpuTouch::Phase::Began) || !mStage || releaseHook_ != 0) return;
    releaseHook_ =
        mStage->pointer.connect([this](const platform::PointerEvent& e) { onStagePointer(e); });
}

void FullScreen::onStagePointer(const platform::PointerEvent& event) {
    // The release counts wherever on the stage it happens, not just over the button.
    if (event.phase != platform::PointerEvent::Phase::Ended) return;
    // Ends the wait before Toggle runs the change callbacks.
    stopWaitingForRelease();
    Toggle();
}

void FullScreen::stopWaitingForRelease() {
    if (releaseHook_ != 0 && mStage) mStage->pointer.disconnect(releaseHook_);
    releaseHook_ = 0;
}

}  // namespace tulvane
