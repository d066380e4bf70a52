/*
 * Puts an e-mail registration layout on the popup layer, with its warning texts hidden. The back
 * button swaps it for EntrancePopup, and the support button opens the support web page.
 */
#include "ui/boot/RegisterPopup.h"

#include "data/GameSessionData.h"
#include "framework/social/SocialManager.h"
#include "ui/GameUiManager.h"
#include "ui/boot/EntrancePopup.h"

namespace tulvane {

RegisterPopup::RegisterPopup() : RegisterPopup(std::make_shared<loadingScreen_Register>(false)) {}

// The body reads mLayout because the parameter has been moved from by then.
RegisterPopup::RegisterPopup(std::shared_ptr<loadingScreen_Register> layout)
    : GpuUiComponent(layout), mLayout(std::move(layout)) {
    registerButton(mLayout->mc0_RegisterCenterGroup_btnRegister, Callback([] {}));
    registerButton(mLayout->mc0_RegisterTopLeftGroup_btnBack,
                   Callback::Member(this, &RegisterPopup::onBack));
    registerButton(mLayout->mc0_TopRightGroup_btnSupport,
                   Callback::Member(this, &RegisterPopup::onSupport));
}

RegisterPopup& RegisterPopup::Show() {
    return GameUiManager::Get().show<RegisterPopup>(GameUiManager::LAYER_POPUP_OVER);
}

RegisterPopup& RegisterPopup::Get() {
    return GameUiManager::Get().getComponent<RegisterPopup>();
}

void RegisterPopup::onShow() {
    GpuUiComponent::onShow();
    // Done at every show, so the popup opens without warnings whatever state the texts were left
    // in. The list holds copies of the three pointers, and one that the layout lacks is skipped.
    for (const auto& warning : {mLayout->mc0_RegisterCenterGroup_txtWarningEmail,
                                mLayout->mc0_RegisterCenterGroup_txtWarningPassword,
                                mLayout->mc0_RegisterCenterGroup_txtWarningConfirmPassword})
        if (warning) warning->setVisible(false);
}

// EntrancePopup is shown without an argument, which leaves its kept sign-in callback in place.
void RegisterPopup::onBack() {
    EntrancePopup::Show();
    GameUiManager::Get().hide<RegisterPopup>();
}

void RegisterPopup::onSupport() {
    SocialManager::Get().visitWebPage(GameSessionData::Get().supportWebPage());
}

}  // namespace tulvane
