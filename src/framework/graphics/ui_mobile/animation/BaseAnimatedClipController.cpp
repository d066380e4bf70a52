/*
 * Keeps the name, end callback and loop flag of the current animation and decides what happens
 * when it ends. playAnim stores them and hands over to innerPlay of the derived class; the end
 * comes back through animDone.
 */
#include "framework/graphics/ui_mobile/animation/BaseAnimatedClipController.h"

#include <stdexcept>

namespace tulvane {

BaseAnimatedClipController::BaseAnimatedClipController(
    std::shared_ptr<orvex::ConvertedClip> animationContainer)
    : mAnimationContainer(std::move(animationContainer)) {
    if (!mAnimationContainer) throw std::invalid_argument("an animation controller needs a clip");
    mAnimationContainer->setLoop(false);
    mAnimationContainer->stop();
}

BaseAnimatedClipController::~BaseAnimatedClipController() = default;

void BaseAnimatedClipController::stop() {
    // The name stays, but with the loop flag off animDone will not play it again.
    setAnimDetails(nullptr);
    mAnimationContainer->stop();
}

void BaseAnimatedClipController::playAnim(const std::string& animName, Callback callback,
                                          bool loop) {
    mCurrentAnim = animName;
    // Stored before innerPlay, which may reach animDone before it returns.
    setAnimDetails(std::move(callback), loop);
    innerPlay(animName);
}

void BaseAnimatedClipController::setAnimDetails(Callback callback, bool loop) {
    mCallback = std::move(callback);
    mLoop = loop;
}

void BaseAnimatedClipController::animDone() {
    // Copied because mCallback is cleared below, and restarting may change it too.
    const Callback callback = mCallback;
    if (mLoop && mCurrentAnim) {
        innerPlay(*mCurrentAnim);
    } else {
        innerStop();
        mCallback = nullptr;
    }
    // Last: the callback may start another animation, or let go of this controller.
    if (callback) callback.invoke();
}

Callback BaseAnimatedClipController::doneScript() {
    return Callback::Member(this, &BaseAnimatedClipController::animDone);
}

}  // namespace tulvane
