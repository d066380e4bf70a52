/*
 * Button taps either change the player's record at once or lead through confirmation popups to a
 * larger step. Linking is a chain of callbacks: onLink() asks, link() checks for Facebook data,
 * onLinkChecked() finishes or migrates first, and onLinkDone() switches the platform and offers
 * the reboot. A failed check goes to onLinkError() instead. The spinner is raised along this
 * chain, so every way out of it has to hide the spinner.
 */
#include "ui/screen/SettingsPopup.h"

#include <string>

#include "data/GameSessionData.h"
#include "data/persistent/UserDataObject.h"
#include "framework/comm/FacebookLinkUtil.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/graphics/FullScreen.h"
#include "framework/social/SocialManager.h"
#include "framework/sound/SoundManager.h"
#include "play/PlayArbiter.h"
#include "ui/GameShell.h"
#include "ui/GameUiManager.h"
#include "ui/PlayerIdText.h"
#include "ui/generated/ui_SettingPopup.h"
#include "ui/nuf/SelectLocationPopup.h"
#include "ui/nuf/TutorialGettingStartedPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/map/MapScreen.h"

namespace tulvane {

namespace {

const std::string IN_PLAY = "In Play!";
const std::string WARNING = "Warning";

// Does nothing when there is no shell.
void Reboot() {
    if (GameShell* shell = GameShell::Get()) shell->reboot();
}

}  // namespace

SettingsPopup::SettingsPopup() : SettingsPopup(std::make_shared<ui_SettingPopup>(false, true)) {}

// The base is initialised before the member, so it copies the pointer and reads the content node
// while layout is still set; only then does mAsset take it by move.
SettingsPopup::SettingsPopup(std::shared_ptr<ui_SettingPopup> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_SettingPopupCenterGroup_mcContent),
      mAsset(std::move(layout)) {
    const auto& a = *mAsset;
    registerButton(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose,
                   Callback::Member(this, &SettingsPopup::onClose));
    registerButton(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic,
                   Callback::Member(this, &SettingsPopup::onMusic));
    registerButton(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds,
                   Callback::Member(this, &SettingsPopup::onSounds));
    registerButton(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFacebook,
                   Callback::Member(this, &SettingsPopup::onLink));
    registerButton(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnChangeLocation,
                   Callback::Member(this, &SettingsPopup::onChangeLocation));
    registerButton(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnReplayTutorial,
                   Callback::Member(this, &SettingsPopup::onReplayTutorial));
    registerButton(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnContactSupport,
                   Callback::Member(this, &SettingsPopup::onContactSupport));
    // Sets the labels that depend on the record or the session, and runs again after each music or
    // sound tap. The labels below it are fixed and set only here.
    setupLabels();
    a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen_mcContent_txtOnOff
        ->setText("Toggle Full Screen");
    a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnReplayTutorial_txtLabel->setText(
        "Replay Tutorial");
    a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnContactSupport_txtLabel->setText(
        "Contact Support");
    // This button gets no callback in the constructor: onShow() hands it to FullScreen and
    // onHide() takes it back, so those two calls must stay paired.
    a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen->setVisible(
        !Config::IsMobile);
    // One line: a long id is made smaller instead of breaking out of its box.
    const auto& playerId = a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_txtPlayerId;
    playerId->setWrap(false);
    // The authored size is kept because showPlayerId() needs it at every showing. Read later, the
    // size could be one already reduced for a long id.
    mPlayerIdFontSize = playerId->fontSize();
}

SettingsPopup::~SettingsPopup() = default;

SettingsPopup& SettingsPopup::Show(Callback callback) {
    auto& popup = GameUiManager::Get().show<SettingsPopup>(GameUiManager::LAYER_POPUP_OVER);
    // Stored only after the manager's show call returns, so code that runs during that call still
    // sees the callback of the previous showing. An empty callback replaces an earlier one too, so
    // closing then calls nothing.
    popup.mCallback = std::move(callback);
    return popup;
}

SettingsPopup& SettingsPopup::Get() {
    return GameUiManager::Get().getComponent<SettingsPopup>();
}

void SettingsPopup::setupLabels() {
    const auto me = UserDataObject::Me();
    // Without a player record both settings read as off.
    const bool music = me && me->musicOn();
    const bool sound = me && me->soundOn();
    const auto& a = *mAsset;
    a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic_mcContent_txtOnOff->setText(
        music ? "Music On" : "Music Off");
    a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds_mcContent_txtOnOff
        ->setText(sound ? "Sound On" : "Sound Off");
    a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnChangeLocation_txtLabel->setText(
        "Change Location");
    a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFacebook_txtLabel->setText(
        SessionData::IsFacebook() ? "Unlink from Facebook" : "Link to Facebook");
}

void SettingsPopup::onShow() {
    playAnim("popupIn");
    SoundManager::Get().playSoundById("sfxClick");
    FullScreen::Get().setupGpuDisplayObject(
        mAsset->mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen);
    // Done at each showing, not in the constructor, because the popup can be shown again with the
    // id changed.
    showPlayerId();
    AnimatedGpuUiComponent::onShow();
}

void SettingsPopup::showPlayerId() {
    PlayerIdText::Show(
        *mAsset->mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_txtPlayerId,
        mPlayerIdFontSize);
}

void SettingsPopup::onHide() {
    FullScreen::Get().cleanupGpuDisplayObject(
        mAsset->mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen.get());
    AnimatedGpuUiComponent::onHide();
}

void SettingsPopup::onClose() {
    playAnim("popupOut", nullptr, true);
    SoundManager::Get().playSoundById("sfxClick");
    // A copy: the callback may show the popup again with another one.
    const Callback callback = mCallback;
    if (callback) callback.invoke();
}

void SettingsPopup::onMusic() {
    SoundManager::Get().playSoundById("sfxClick");
    // Flips the stored value before the labels are read again: false becomes true, and
    // setupLabels() then writes "Music On". Without a record nothing is stored and the label stays
    // at "Music Off".
    if (const auto me = UserDataObject::Me()) me->setMusicOn(!me->musicOn());
    setupLabels();
}

void SettingsPopup::onSounds() {
    // The click is requested before the setting flips, so the tap that turns sounds off still asks
    // for it under the old setting.
    SoundManager::Get().playSoundById("sfxClick");
    if (const auto me = UserDataObject::Me()) me->setSoundOn(!me->soundOn());
    setupLabels();
}

void SettingsPopup::onLink() {
    // Read once, so that the refusal, the warning and the chosen action agree. A linked player in
    // play reads "Please finish with this client before unlinking from Facebook"; one not in play
    // is warned of a data reset, and a yes runs unlink().
    const bool facebook = SessionData::IsFacebook();
    // Refused during play, since both directions end in a restart of the app.
    if (PlayArbiter::Get().isInPlay()) {
        MessagePopup::Show(IN_PLAY, std::string("Please finish with this client before ") +
                                        (facebook ? "unlinking from" : "linking to") + " Facebook");
        return;
    }
    const std::string text =
        std::string("This will restart the app") +
        (facebook ? " and reset your data"
                  : " and change your data to match any progress you've already made on "
                    "Facebook") +
        ". Are you sure you want to continue?";
    YesNoPopup::Show(WARNING, text,
                     facebook ? Callback::Member(this, &SettingsPopup::unlink)
                              : Callback::Member(this, &SettingsPopup::link));
}

void SettingsPopup::unlink() {
    // The platform changes before the message appears; pressing OK only triggers the reboot.
    FacebookLinkUtil::Get().setPlatform("mb");
    MessagePopup::Show("Success",
                       "You have now unlinked your account from Facebook. Your progress has "
                       "been reset. Press OK to reboot the app.",
                       Callback([] { Reboot(); }));
}

void SettingsPopup::link() {
    // Stays up until onLinkChecked() or onLinkError() takes over.
    Spinner::Show("Linking");
    FacebookLinkUtil::Get().checkFacebookData(Value::NewList(),
                                              Callback::Member(this, &SettingsPopup::onLinkChecked),
                                              Callback::Member(this, &SettingsPopup::onLinkError));
}

void SettingsPopup::onLinkChecked(const Value& data) {
    // An answer that is neither null nor none counts as progress already on Facebook. It is kept:
    // replaceFacebookData() is skipped and the link is finished at once. Only an empty answer
    // starts the migration.
    if (!data.isNull() && !data.isNone()) {
        Spinner::Hide();
        onLinkDone(true);
        return;
    }
    Spinner::Show("Migrating Data");
    // Only a flag that is true counts as success. A missing answer, a number or a text is treated
    // as a failed migration, and the type test must come before asFlag().
    FacebookLinkUtil::Get().replaceFacebookData(
        Callback::Keyed(this, [this](const Value& ok) { onLinkDone(ok.isFlag() && ok.asFlag()); }));
}

void SettingsPopup::onLinkDone(bool success) {
    Spinner::Hide();
    // A failure returns before setPlatform(), so the platform stays as it was and the player can
    // try again without a reboot.
    if (!success) {
        MessagePopup::Show(
            "Error", "An error occurred while linking your account to Facebook. Please try again");
        return;
    }
    FacebookLinkUtil::Get().setPlatform("fb");
    MessagePopup::Show("Success",
                       "You have now linked your account to Facebook. Press OK to reboot the app.",
                       Callback([] { Reboot(); }));
}

void SettingsPopup::onLinkError(const Value& text) {
    Spinner::Hide();
    // No text when the player cancelled or the server's own alert has already shown.
    MessagePopup::Show("Error", text.isNone() ? std::string() : Lang::ToText(text));
}

void SettingsPopup::onChangeLocation() {
    if (PlayArbiter::Get().isInPlay()) {
        MessagePopup::Show(IN_PLAY, "Please finish with this client before changing locations");
        return;
    }
    // A yes opens the location popup, and that popup's callback enters the main menu. Neither
    // lambda captures anything, so they do not depend on this popup still existing when they run.
    YesNoPopup::Show(WARNING,
                     "This may load a brand new set of vendors, items and discounts. Are you "
                     "sure you want to continue?",
                     Callback([] {
                         SelectLocationPopup::Show(Callback([] {
                             if (GameShell* shell = GameShell::Get()) shell->enterMainMenu(false);
                         }));
                     }));
}

void SettingsPopup::onReplayTutorial() {
    // Also runs the close callback, so the screen under the popup hears that it is uncovered
    // before the map is shown.
    onClose();
    // The bit is cleared before CheckShow(), so that the check meets a record without it. Without
    // a record this step is skipped, but the map and the check still run.
    if (const auto me = UserDataObject::Me())
        me->setPromoBit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED, false);
    MapScreen::Show();
    TutorialGettingStartedPopup::CheckShow();
}

void SettingsPopup::onContactSupport() {
    SocialManager::Get().visitWebPage(GameSessionData::Get().supportTicketWebPage());
}

}  // namespace tulvane
