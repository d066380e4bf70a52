/*
 * Credits the daily bonus and then announces it. The static check does the crediting, the showing
 * and the storing of the callback; the Continue button starts the out animation, and the end of
 * that animation runs the callback. The stored callback is the only state carried from one step to
 * the next.
 */
#include "ui/popup/DailyBonusPopup.h"

#include "data/persistent/UserDataObject.h"
#include "framework/sound/SoundManager.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_DailyBonusPopup.h"

namespace tulvane {

DailyBonusPopup::DailyBonusPopup()
    : DailyBonusPopup(std::make_shared<ui_DailyBonusPopup>(false, true)) {}

DailyBonusPopup::DailyBonusPopup(std::shared_ptr<ui_DailyBonusPopup> asset)
    : AnimatedGpuUiComponent(asset, asset->mc0_DailyBonusPopupCenterGroup_mcContent),
      mAsset(std::move(asset)) {
    registerButton(mAsset->mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue,
                   Callback::Member(this, &DailyBonusPopup::onContinue));
    mAsset->mc0_DailyBonusPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue_txtLabel
        ->setText("OK");
}

DailyBonusPopup::~DailyBonusPopup() = default;

bool DailyBonusPopup::CheckShow(Callback closeCallback) {
    // Without a user, or with nothing to collect, nothing is credited or shown.
    const auto me = UserDataObject::Me();
    if (!me || !me->canCollectDailyBonus()) return false;
    // Credited first: a credit that reaches the reward-points threshold opens that tip,
    // and this popup then lies above it.
    me->collectDailyBonus();
    auto& popup = GameUiManager::Get().show<DailyBonusPopup>(GameUiManager::LAYER_POPUP_OVER);
    popup.setup(std::move(closeCallback));
    return true;
}

void DailyBonusPopup::setup(Callback closeCallback) {
    // Replaces the callback of an earlier showing, even with an empty one.
    mCloseCallback = std::move(closeCallback);
}

void DailyBonusPopup::onShow() {
    playAnim("popupIn");
    SoundManager::Get().playSoundById("sfxClick");
    AnimatedGpuUiComponent::onShow();
}

void DailyBonusPopup::onContinue() {
    playAnim("popupOut", Callback::Member(this, &DailyBonusPopup::onOutDone), true);
    SoundManager::Get().playSoundById("sfxClick");
    // Unhooks the button while the popup is still animating out, so a second tap cannot start the
    // animation and its callback again.
    GpuUiComponent::onHide();
}

void DailyBonusPopup::onOutDone() {
    // A copy, so that a callback which sets this popup up again does not replace the function
    // while it is running.
    const Callback callback = mCloseCallback;
    if (callback) callback.invoke();
}

}  // namespace tulvane
