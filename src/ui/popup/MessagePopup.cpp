/*
 * Shows a message and reports when the player dismisses it. The static entry points put the popup
 * on its layer first and fill it afterwards; those taking ids turn them into text and end in the
 * same setup. A tap on the button starts the out animation, unhooks the button and then runs the
 * stored callback, in that order.
 */
#include "ui/popup/MessagePopup.h"

#include "framework/sound/SoundManager.h"
#include "ui/GameUiManager.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/popup/PopupText.h"

namespace tulvane {

MessagePopup::MessagePopup() : MessagePopup(std::make_shared<loadingScreen_MessagePopup>(false)) {}

MessagePopup::MessagePopup(std::shared_ptr<loadingScreen_MessagePopup> asset)
    : AnimatedGpuUiComponent(asset, asset->mc0_YesNoPopupCenterGroup_mcContent),
      mAsset(std::move(asset)) {
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->setVAlign(
        platform::gpu::GpuTextLabel::VAlign::Center);
    registerButton(mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose,
                   Callback::Member(this, &MessagePopup::onClose));
}

MessagePopup::~MessagePopup() = default;

MessagePopup& MessagePopup::Show(const std::string& title, const std::string& message,
                                 Callback onCloseCallback, bool showCloseButton) {
    auto& popup = GameUiManager::Get().show<MessagePopup>(GameUiManager::LAYER_POPUP_OVER);
    // Filled after the show step, in the same call; setup overwrites the texts, the callback and
    // the button's visibility, so nothing of an earlier message remains.
    popup.setup(title, message, std::move(onCloseCallback), showCloseButton);
    return popup;
}

MessagePopup& MessagePopup::ShowById(std::string_view titleId, std::string_view messageId,
                                     Callback onCloseCallback, bool showCloseButton) {
    auto& popup = GameUiManager::Get().show<MessagePopup>(GameUiManager::LAYER_POPUP_OVER);
    popup.setupById(titleId, messageId, std::move(onCloseCallback), showCloseButton);
    return popup;
}

// Two lookups: the code "timeout" would give the id "errorCodes.timeout", and the text found there
// is put into the failure message as its value. A code without a text still shows the popup, with
// an empty reason.
MessagePopup& MessagePopup::ShowError(const std::string& errorCode, Callback onCloseCallback) {
    const std::string reason = PopupText("errorCodes." + errorCode);
    return Show(PopupText("popup.messagePopup.failure"),
                PopupText("popup.messagePopup.failureReason", {Value(reason)}),
                std::move(onCloseCallback));
}

void MessagePopup::setup(const std::string& title, const std::string& message,
                         Callback onCloseCallback, bool showCloseButton) {
    mOnCloseCallback = std::move(onCloseCallback);
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->setText(title);
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->setText(message);
    // With the button hidden the player has nothing to tap, and the callback does not run, since
    // onClose is the only place that invokes it. The parameter suits messages that are not meant
    // to be dismissed.
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose->setVisible(
        showCloseButton);
    mAsset->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose_txtLabel->setText("OK");
}

void MessagePopup::setupById(std::string_view titleId, std::string_view messageId,
                             Callback onCloseCallback, bool showCloseButton) {
    setup(PopupText(titleId), PopupText(messageId), std::move(onCloseCallback), showCloseButton);
}

void MessagePopup::onShow() {
    playAnim("popupIn");
    SoundManager::Get().playSoundById("sfxClick");
    AnimatedGpuUiComponent::onShow();
}

void MessagePopup::onClose() {
    playAnim("popupOut", nullptr, true);
    SoundManager::Get().playSoundById("sfxClick");
    // Unhooked at once: a second tap during the out animation does nothing.
    GpuUiComponent::onHide();
    // Copied before the call, because the callback may show another message, and setup would then
    // replace the member during its own run.
    const Callback callback = mOnCloseCallback;
    if (callback) callback.invoke();
}

}  // namespace tulvane
