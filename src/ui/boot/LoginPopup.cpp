/*
 * Puts an e-mail sign-in layout on the popup layer, with a back button that swaps it for
 * EntrancePopup and a support button that opens the support web page.
 */
#include "ui/boot/LoginPopup.h"

#include "data/GameSessionData.h"
#include "framework/social/SocialManager.h"
#include "ui/GameUiManager.h"
#include "ui/boot/EntrancePopup.h"

namespace tulvane {

LoginPopup::LoginPopup() : LoginPopup(std::make_shared<loadingScreen_Login>(false)) {}

// The body reads mLayout because the parameter has been moved from by then.
LoginPopup::LoginPopup(std::shared_ptr<loadingScreen_Login> layout)
    : GpuUiComponent(layout), mLayout(std::move(layout)) {
    registerButton(mLayout->mc0_LoginCenterGroup_btnLogin, Callback([] {}));
    registerButton(mLayout->mc0_RegisterTopLeftGroup_btnBack,
                   Callback::Member(this, &LoginPopup::onBack));
    registerButton(mLayout->mc0_TopRightGroup_btnSupport,
                   Callback::Member(this, &LoginPopup::onSupport));
}

LoginPopup& LoginPopup::Show() {
    return GameUiManager::Get().show<LoginPopup>(GameUiManager::LAYER_POPUP_OVER);
}

LoginPopup& LoginPopup::Get() {
    return GameUiManager::Get().getComponent<LoginPopup>();
}

// Show() is called without an argument so that EntrancePopup keeps the sign-in callback it already
// has.
void LoginPopup::onBack() {
    EntrancePopup::Show();
    GameUiManager::Get().hide<LoginPopup>();
}

void LoginPopup::onSupport() {
    SocialManager::Get().visitWebPage(GameSessionData::Get().supportWebPage());
}

}  // namespace tulvane
