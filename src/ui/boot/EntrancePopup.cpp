/*
 * Lets the player sign in through Facebook or as a guest. Both buttons end in connect(), which
 * raises the busy indicator and starts an asynchronous-style request whose answer comes back to
 * onConnected(). Success is passed to the callback kept from Show(), while failure lowers the
 * indicator and leaves the popup up for another try. The busy indicator is shared by all instances
 * and has to be set beforehand if one is wanted.
 */
#include "ui/boot/EntrancePopup.h"

#include "data/GameSessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/social/FacebookLinkUtilNative.h"
#include "framework/social/SocialManager.h"
#include "ui/GameUiManager.h"
#include "ui/PlayerIdText.h"

namespace tulvane {

namespace {

// A function-local static is built on first use, so the indicator can be set or read at any point
// of the start-up without depending on the order of static initialisation.
EntrancePopup::BusyIndicator& Busy() {
    static EntrancePopup::BusyIndicator indicator;
    return indicator;
}

}  // namespace

void EntrancePopup::SetBusyIndicator(BusyIndicator indicator) {
    Busy() = std::move(indicator);
}

EntrancePopup::EntrancePopup() : EntrancePopup(std::make_shared<loadingScreen_Entrance>(false)) {}

// The base class needs the layout before mLayout exists, so the public constructor creates it and
// delegates here. Bases are initialised before members, so the base has its arguments before the
// pointer is moved from.
EntrancePopup::EntrancePopup(std::shared_ptr<loadingScreen_Entrance> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_SignInPopupCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    const auto& l = *mLayout;
    if (l.mc0_SignInPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle)
        l.mc0_SignInPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->setText(
            "Welcome to " + SessionData::Get().appName());
    if (l.mc0_SignInPopupCenterGroup_mcContent_mcAnimationWrapper_btnGuest_txtLabel)
        l.mc0_SignInPopupCenterGroup_mcContent_mcAnimationWrapper_btnGuest_txtLabel->setText(
            "Play As Guest");
    // Read before the first onShow(), because PlayerIdText may shrink the font there and a later
    // reading would take the shrunken size as the maximum.
    if (l.mc0_TopRightGroup_txtPlayerID)
        mPlayerIdFontSize = l.mc0_TopRightGroup_txtPlayerID->fontSize();
    registerButton(l.mc0_SignInPopupCenterGroup_mcContent_mcAnimationWrapper_btnFacebook,
                   Callback::Member(this, &EntrancePopup::onFacebook));
    registerButton(l.mc0_SignInPopupCenterGroup_mcContent_mcAnimationWrapper_btnGuest,
                   Callback::Member(this, &EntrancePopup::onGuest));
    registerButton(l.mc0_TopRightGroup_btnSupport,
                   Callback::Member(this, &EntrancePopup::onSupport));
}

EntrancePopup& EntrancePopup::Show(Callback facebookConnectCallback) {
    auto& popup = GameUiManager::Get().show<EntrancePopup>(GameUiManager::LAYER_POPUP_OVER);
    // The back buttons of LoginPopup and RegisterPopup call Show() without a callback, and the one
    // given earlier must survive that.
    if (facebookConnectCallback)
        popup.mFacebookConnectCallback = std::move(facebookConnectCallback);
    return popup;
}

void EntrancePopup::Hide() {
    GameUiManager::Get().hide<EntrancePopup>();
}

EntrancePopup& EntrancePopup::Get() {
    return GameUiManager::Get().getComponent<EntrancePopup>();
}

void EntrancePopup::onShow() {
    AnimatedGpuUiComponent::onShow();
    // Filled in at each show rather than once in the constructor, so the text follows the
    // session's current user id.
    if (mLayout->mc0_TopRightGroup_txtPlayerID)
        PlayerIdText::Show(*mLayout->mc0_TopRightGroup_txtPlayerID, mPlayerIdFontSize);
    playAnim("popupIn");
}

void EntrancePopup::hide() {
    playAnim("popupOut", Callback::Member(this, &EntrancePopup::onHidden), true);
}

void EntrancePopup::onHidden() {
    if (mDoneCallback) mDoneCallback.invoke();
}

void EntrancePopup::onFacebook() {
    connect(SessionData::PLATFORM_FACEBOOK);
}

void EntrancePopup::onGuest() {
    connect(SessionData::PLATFORM_MOBILE);
}

void EntrancePopup::connect(const std::string& platformId) {
    // Either function may be unset, and calling an empty std::function throws.
    if (Busy().show) Busy().show("Connecting...");
    FacebookLinkUtilNative::Get().connectToPlatform(
        platformId, Callback::Member(this, &EntrancePopup::onConnected));
}

// On success neither the indicator nor the popup is taken down here, so the callback runs with
// both still in place.
void EntrancePopup::onConnected(bool success) {
    if (success) {
        if (mFacebookConnectCallback) mFacebookConnectCallback.invoke(Value(true));
        return;
    }
    // Account linking has said what went wrong; the player may choose again.
    if (Busy().hide) Busy().hide();
}

void EntrancePopup::onSupport() {
    SocialManager::Get().visitWebPage(GameSessionData::Get().supportWebPage());
}

}  // namespace tulvane
