/*
 * Runs a one-time tip from its opening animation to its close callback. The Continue button leads
 * to hide(), which starts the out animation and records the tip as seen straight away.
 * onHideDone() follows when the animation ends and tells the caller.
 */
#include "ui/nuf/GameTutorialPopup.h"

#include "framework/sound/SoundManager.h"
#include "platform/controls/TapButton.h"

namespace tulvane {

GameTutorialPopup::GameTutorialPopup(std::shared_ptr<orvex::MappedInstance> obj,
                                     std::shared_ptr<orvex::ConvertedClip> animationContainer,
                                     std::string inAnim, std::string outAnim)
    : AnimatedGpuUiComponent(obj, animationContainer),
      mInAnim(std::move(inAnim)),
      mOutAnim(std::move(outAnim)),
      mAsset(std::move(obj)) {
    if (!animationContainer) return;
    const auto wrapper = animationContainer->childAs<platform::gpu::GpuGroup>("mcAnimationWrapper");
    if (!wrapper) return;
    // The cast gives null for a missing child as well as for one of another type, and no close
    // button is registered then.
    if (auto button = std::dynamic_pointer_cast<platform::controls::TapButton>(
            wrapper->childByName("btnContinue")))
        registerButton(button, Callback::Member(this, &GameTutorialPopup::hide));
}

void GameTutorialPopup::setup(Callback closeCallback, std::int32_t userBit) {
    mCloseCallback = std::move(closeCallback);
    mUserBit = userBit;
}

void GameTutorialPopup::onShow() {
    playAnim(mInAnim);
    AnimatedGpuUiComponent::onShow();
}

void GameTutorialPopup::hide() {
    playAnim(mOutAnim, Callback::Member(this, &GameTutorialPopup::onHideDone), true);
    // Without a player there is no record to mark, but the tip still closes.
    if (const auto me = UserDataObject::Me()) me->setPromoBit(mUserBit, true);
    SoundManager::Get().playSoundById("sfxClick");
    // No button answers during the out animation.
    GpuUiComponent::onHide();
}

void GameTutorialPopup::onHideDone() {
    // A copy, so that the callback being run stays alive if it shows this tip again and setup()
    // replaces mCloseCallback.
    const Callback callback = mCloseCallback;
    if (callback) callback.invoke();
}

}  // namespace tulvane
