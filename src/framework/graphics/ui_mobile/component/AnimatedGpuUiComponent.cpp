/*
 * Wraps a clip controller so that the end of an animation can also hide the component. The
 * caller's callback stays here, and the controller gets animDone in its place.
 */
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

AnimatedGpuUiComponent::AnimatedGpuUiComponent(
    std::shared_ptr<platform::gpu::GpuGroup> obj,
    std::shared_ptr<orvex::ConvertedClip> animationContainer)
    : GpuUiComponent(std::move(obj)),
      mAnimatedClipController(
          std::make_unique<AnimatedClipController>(std::move(animationContainer))) {}

void AnimatedGpuUiComponent::stop() {
    mAnimatedClipController->stop();
}

void AnimatedGpuUiComponent::playAnim(const std::string& animName, Callback callback, bool hide,
                                      bool loop) {
    // Both fields are set before playing, as a one-frame animation reaches animDone inside the
    // call below.
    mCallback = std::move(callback);
    mHide = hide;
    mAnimatedClipController->playAnim(
        animName, Callback::Member(this, &AnimatedGpuUiComponent::animDone), loop);
}

void AnimatedGpuUiComponent::setAnimDetails(Callback callback, bool hide, bool loop) {
    mCallback = std::move(callback);
    mHide = hide;
    mAnimatedClipController->setAnimDetails(
        Callback::Member(this, &AnimatedGpuUiComponent::animDone), loop);
}

void AnimatedGpuUiComponent::hideFromUiManager() {
    stop();
    GpuUiComponent::hideFromUiManager();
}

void AnimatedGpuUiComponent::animDone() {
    // Hiding stops the controller, which drops its own callback, but mCallback here survives and
    // still runs. Hiding first lets the callback show the component again.
    if (mHide) hideFromUiManager();
    // A copy: the callback may start the next animation, which replaces it.
    const Callback callback = mCallback;
    if (callback) callback.invoke();
}

}  // namespace tulvane
