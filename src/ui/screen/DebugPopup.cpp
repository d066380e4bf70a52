/*
 * Offers a menu of cheats for the current user. Each button's handler closes the menu first and
 * then changes the user's or the clients' data directly; without a user, the cheats that need one
 * stop there. Changes to level or story also reset the map screen afterwards, while currencies and
 * walk-ins leave it alone. Resetting the data takes one more step, a yes-or-no question whose
 * answer leads on to the reset or back to the menu.
 */
#include "ui/screen/DebugPopup.h"

#include "data/manager/GameDataManager.h"
#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "framework/sound/SoundManager.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_DebugMenu.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/map/MapScreen.h"

namespace tulvane {

namespace {

// Goes with the cash, premium and walk-in gains made here, while RESET_TRACKING goes with the
// spending done by a reset.
const std::string CHEAT = "cheat";
const std::string RESET_TITLE = "Reset Data";
const std::string RESET_TRACKING = "debugReset";

}  // namespace

DebugPopup::DebugPopup() : DebugPopup(std::make_shared<ui_DebugMenu>(false, true)) {}

// The base class reads the layout and its content group before the member takes the pointer over,
// so the body uses mAsset.
DebugPopup::DebugPopup(std::shared_ptr<ui_DebugMenu> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_DebugPopupCenterGroup_mcContent),
      mAsset(std::move(layout)) {
    const auto& a = *mAsset;
    registerButton(a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose,
                   Callback::Member(this, &DebugPopup::onClose));
    registerButton(a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnCurrencies,
                   Callback::Member(this, &DebugPopup::onCurrencies));
    registerButton(a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnGainLevel,
                   Callback::Member(this, &DebugPopup::onGainLevel));
    registerButton(a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnWinStoryStep,
                   Callback::Member(this, &DebugPopup::onWinStoryStep));
    registerButton(a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnWalkIn,
                   Callback::Member(this, &DebugPopup::onWalkIn));
    registerButton(a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnClearWalkIns,
                   Callback::Member(this, &DebugPopup::onClearWalkIns));
    registerButton(a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnResetData,
                   Callback::Member(this, &DebugPopup::onResetData));
    // The captions are fixed in the code rather than looked up in the strings file, and they are
    // set only once.
    a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnClearWalkIns_mcContent_txtLabel
        ->setText("Clear Walkins");
    a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnCurrencies_mcContent_txtLabel
        ->setText("Add Currencies");
    a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnGainLevel_mcContent_txtLabel
        ->setText("Gain Level");
    a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnResetData_mcContent_txtLabel
        ->setText("Reset Story/Level");
    a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnWalkIn_mcContent_txtLabel->setText(
        "Add Walk In");
    a.mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_btnWinStoryStep_mcContent_txtLabel
        ->setText("Win Story Step");
}

DebugPopup::~DebugPopup() = default;

DebugPopup& DebugPopup::Show() {
    return GameUiManager::Get().show<DebugPopup>(GameUiManager::LAYER_POPUP_OVER);
}

// Fetches the menu without asking for it to be shown, unlike Show.
DebugPopup& DebugPopup::Get() {
    return GameUiManager::Get().getComponent<DebugPopup>();
}

void DebugPopup::onShow() {
    const SessionData& session = SessionData::Get();
    // Either mode is enough; the condition fails only when both are off.
    Debug::Assert(session.devMode() || session.testMode(), "DebugPopup occurring in non test!!",
                  Debug::LEVEL_ERROR);
    playAnim("popupIn");
    SoundManager::Get().playSoundById("sfxClick");
    AnimatedGpuUiComponent::onShow();
}

// Called first by each handler, before any check for a user, so the menu animates out even when
// the cheat has nothing to work on.
void DebugPopup::close() {
    playAnim("popupOut", nullptr, true);
    SoundManager::Get().playSoundById("sfxClick");
}

void DebugPopup::onClose() {
    close();
}

void DebugPopup::onCurrencies() {
    close();
    const auto me = UserDataObject::Me();
    if (!me) return;
    me->addCash(1000, false, CHEAT);
    me->addPremium(10, false, CHEAT);
}

void DebugPopup::onGainLevel() {
    close();
    const auto me = UserDataObject::Me();
    if (!me) return;
    // The amount is asked of the user rather than fixed, so it follows the user's current state.
    me->adjustXp(me->xpNeeded());
    MapScreen::Reset();
}

void DebugPopup::onWinStoryStep() {
    close();
    const auto me = UserDataObject::Me();
    if (!me) return;
    const std::int32_t position = me->currentStoryPosition();
    // A position beyond the last step means the story is finished. With a last order of 40,
    // position 40 can still be won, but 41 returns without touching the story or the map.
    if (position > StoryStaticDataObject::LastOrder()) return;
    me->completeStoryStep(position, 5);
    MapScreen::Reset();
}

void DebugPopup::onWalkIn() {
    close();
    if (const auto me = UserDataObject::Me()) me->gainWalkIns(1, CHEAT);
}

void DebugPopup::onClearWalkIns() {
    close();
    // Works on the client records alone, so it needs no check for a user.
    for (const auto& client : ClientDataObject::GetAllWalkIns())
        GameDataManager::Get().deleteObject(client);
}

void DebugPopup::onResetData() {
    close();
    // Nothing is changed before the answer. Yes runs resetConfirmed; no opens this menu again,
    // since it was closed before the question came up.
    YesNoPopup::Show(RESET_TITLE, "Are you sure you want to reset your data?",
                     Callback::Member(this, &DebugPopup::resetConfirmed),
                     Callback([] { DebugPopup::Show(); }));
}

void DebugPopup::resetConfirmed() {
    close();
    MessagePopup::Show(RESET_TITLE, "Your data has been reset");
    const auto me = UserDataObject::Me();
    if (!me) return;
    // Exactly the totals, so that neither spending goes beyond what is held.
    me->spendPremium(me->premium(), RESET_TRACKING);
    // The balance is read at the moment of spending: with 250 cash held, exactly 250 is spent and
    // 0 is left.
    me->spendCash(me->cash(), RESET_TRACKING);
    me->setXp(0);
    me->setLevel(1);
    me->clearStory();
    // Comes last, once xp, level and story have their new values; an earlier reset of the map
    // would run against the old progress.
    MapScreen::Reset();
}

}  // namespace tulvane
