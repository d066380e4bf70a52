/*
 * Asks a question and runs one of two stored functions. Show puts the popup on its layer and setup
 * replaces texts, labels and functions; a tap on either button ends in close, which starts the out
 * animation, unhooks both buttons and only then calls the chosen function. That order lets the
 * function ask another question through this same popup.
 */
#include "ui/popup/YesNoPopup.h"

#include "framework/sound/SoundManager.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_YesNoPopup.h"
#include "ui/popup/PopupText.h"

namespace tulvane {

YesNoPopup::YesNoPopup() : YesNoPopup(std::make_shared<ui_YesNoPopup>(false, true)) {}

YesNoPopup::YesNoPopup(std::shared_ptr<ui_YesNoPopup> asset)
    : AnimatedGpuUiComponent(asset, asset->mc0_YesNoPopupCenterGroup_mcContent),
      mAsset(std::move(asset)) {
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->setVAlign(
        platform::gpu::GpuTextLabel::VAlign::Center);
    // Hooked by the show step, unhooked by the tap and the hide step.
    registerButton(mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes,
                   Callback::Member(this, &YesNoPopup::onYes));
    registerButton(mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo,
                   Callback::Member(this, &YesNoPopup::onNo));
}

YesNoPopup::~YesNoPopup() = default;

void YesNoPopup::Show(const std::string& headerText, const std::string& msgText, Callback yesFcn,
                      Callback noFcn, const std::string& yesLabel, const std::string& noLabel) {
    auto& popup = GameUiManager::Get().show<YesNoPopup>(GameUiManager::LAYER_POPUP_OVER);
    popup.setup(headerText, msgText, std::move(yesFcn), std::move(noFcn), yesLabel, noLabel);
}

void YesNoPopup::setup(const std::string& headerText, const std::string& msgText, Callback yesFcn,
                       Callback noFcn, const std::string& yesLabel, const std::string& noLabel) {
    // Both are replaced on each setup, so a question without a no function cannot run the one left
    // by an earlier question.
    mYesFcn = std::move(yesFcn);
    mNoFcn = std::move(noFcn);
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->setText(headerText);
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->setText(msgText);
    // Each label falls back on its own: with "Buy" for yes and an empty no label, the buttons read
    // "Buy" and the text of "shared.no".
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes_txtLabel->setText(
        yesLabel.empty() ? PopupText("shared.yes") : yesLabel);
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo_txtLabel->setText(
        noLabel.empty() ? PopupText("shared.no") : noLabel);
}

void YesNoPopup::onShow() {
    playAnim("popupIn");
    SoundManager::Get().playSoundById("sfxClick");
    AnimatedGpuUiComponent::onShow();
}

void YesNoPopup::onYes() {
    close(mYesFcn);
}

// Without a no function the popup just closes.
void YesNoPopup::onNo() {
    close(mNoFcn);
}

void YesNoPopup::close(const Callback& fcn) {
    // A copy: the function may show the popup again with new ones.
    const Callback callback = fcn;
    playAnim("popupOut", nullptr, true);
    SoundManager::Get().playSoundById("sfxClick");
    // Both buttons at once: a second tap on either does nothing.
    GpuUiComponent::onHide();
    // Last on purpose: if the function shows this popup again, its "popupIn" and its button hooks
    // come after the "popupOut" and the unhooking above. Called earlier, the new question would be
    // animated out and left without working buttons.
    if (callback) callback.invoke();
}

}  // namespace tulvane
