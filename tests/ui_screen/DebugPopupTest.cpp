// The debug popup opened from the menu HUD in test mode: each shortcut changes the
// player's record as a tester expects, the reset asks first, and outside developer and
// test mode showing it is an error.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/core/debug/ErrorManager.h"
#include "play/PlayPipe.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/ui_DebugMenu.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_YesNoPopup.h"
#include "ui/nuf/TutorialRewardPointsPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/DebugPopup.h"
#include "ui/screen/map/MapScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

// Drives the debug popup through the running menu by tapping its buttons, then reads the player's
// record, the hand-over record and the popups left on screen. The main fixture starts the game
// with test_mode set and opens the popup from the HUD before each test. An action closes the
// popup, so a test that wants a second action has to open it again. The reset fixture goes
// further: it gives the player a known state and stops at the confirmation question. Two more
// fixtures start the game with neither mode and with developer mode alone.
GameDriver::Options TestMode() {
    GameDriver::Options options;
    options.params = Value::BagOf({{"test_mode", "1"}});
    return options;
}

class DebugPopupTest : public MenuTest {
protected:
    DebugPopupTest() : MenuTest(TestMode()) {}

    // A fatal failure in the base SetUp only returns from that function, so it is checked here
    // before the HUD is used. The hand-over record is emptied before the popup opens, so values
    // found there later come from the test itself.
    void SetUp() override {
        MenuTest::SetUp();
        if (HasFatalFailure()) return;
        // The map's show uses up what the start-up left in the hand-over record.
        PlayPipe::Get().clearUnlocks();
        open();
    }
    // Runs 40 frames so the popup can finish opening, but does not check that it did; tests that
    // depend on it assert shown<DebugPopup>() themselves.
    void open() {
        tap(*hud().layout()->mc0_MenuHudTopRightGroup_btnDebug);
        game.frames(40);
    }
    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    // Reads the cached popup without a check, so the popup must have been shown at least once
    // before this is called.
    static const ui_DebugMenu& layout() {
        return *GameUiManager::Get().cached<DebugPopup>()->layout();
    }
    // Taps a button and lets the popup leave.
    void press(const std::shared_ptr<orvex::UnscaledButton>& button) {
        tap(*button);
        // Waits a limited number of steps. A popup that stays open is recorded as a failure here,
        // and the test goes on.
        EXPECT_TRUE(game.runUntil([] { return !shown<DebugPopup>(); }, 120));
    }
    // The map was hidden and shown again: its show uses up the hand-over record's
    // one-shot values, so a value put there before tells whether it ran.
    static void markMap() { PlayPipe::Get().setJustUnlockedLocation(4); }
    // markMap() writes 4 and a show of the map sets the value back to -1, so 4 still standing
    // means the map was not shown again.
    static bool mapRebuilt() { return PlayPipe::Get().justUnlockedLocation() == -1; }
};

// Pastes the given name onto the long common prefix, so it reaches labels inside a button as well
// as the buttons. Each use looks the layout up again through layout().
#define DEBUG_BUTTON(name) layout().mc0_DebugPopupCenterGroup_mcContent_mcAnimationWrapper_##name

TEST_F(DebugPopupTest, TheHudsDebugButtonOpensItWithItsLabels) {
    ASSERT_TRUE(hud().layout()->mc0_MenuHudTopRightGroup_btnDebug->visible());
    ASSERT_TRUE(shown<DebugPopup>());
    EXPECT_EQ(ui().cached<DebugPopup>()->uiLayer(), GameUiManager::LAYER_POPUP_OVER);
    const std::vector<std::pair<std::string, std::string>> labels = {
        {DEBUG_BUTTON(btnClearWalkIns_mcContent_txtLabel)->text(), "Clear Walkins"},
        {DEBUG_BUTTON(btnCurrencies_mcContent_txtLabel)->text(), "Add Currencies"},
        {DEBUG_BUTTON(btnGainLevel_mcContent_txtLabel)->text(), "Gain Level"},
        {DEBUG_BUTTON(btnResetData_mcContent_txtLabel)->text(), "Reset Story/Level"},
        {DEBUG_BUTTON(btnWalkIn_mcContent_txtLabel)->text(), "Add Walk In"},
        {DEBUG_BUTTON(btnWinStoryStep_mcContent_txtLabel)->text(), "Win Story Step"}};
    for (const auto& [text, expected] : labels) EXPECT_EQ(text, expected);

    press(DEBUG_BUTTON(btnClose));
    EXPECT_FALSE(shown<DebugPopup>());
    // Closing must leave the popup usable, so it is opened a second time from the same HUD button.
    open();
    EXPECT_TRUE(shown<DebugPopup>());
}

TEST_F(DebugPopupTest, EachActionClosesThePopup) {
    // The pointers are taken once and used after each reopening, which relies on the cached popup
    // keeping the same layout. The reset button is left out because it leads to a question;
    // DebugResetTest covers it.
    const std::vector<std::shared_ptr<orvex::UnscaledButton>> actions = {
        DEBUG_BUTTON(btnCurrencies), DEBUG_BUTTON(btnGainLevel), DEBUG_BUTTON(btnWinStoryStep),
        DEBUG_BUTTON(btnWalkIn), DEBUG_BUTTON(btnClearWalkIns)};
    // With the tip marked as seen, the currencies action does not raise it, and no other popup
    // stands there when open() next taps the HUD.
    me()->setPromoBit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS, true);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        press(actions[i]);
        EXPECT_FALSE(shown<DebugPopup>());
        open();
        ASSERT_TRUE(shown<DebugPopup>());
    }
}

TEST_F(DebugPopupTest, AddCurrenciesGivesBoughtPointsAndDiamondsAndOffersTheTipOnce) {
    struct Case {
        bool tipSeen;
        bool tipShows;
    };
    // Both cases run on the same player, so each one first undoes what the other left: the first
    // case ends with the tip open and the balances raised.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.tipSeen);
        ui().hideAll(GameUiManager::LAYER_POPUP_OVER);
        // Spending the whole balance brings both totals to zero, so the figures below are exactly
        // what one press gave. Without this the second case would read 2000 and 20.
        me()->spendCash(me()->cash(), "test");
        me()->spendPremium(me()->premium(), "test");
        me()->setPromoBit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS, c.tipSeen);
        open();
        press(DEBUG_BUTTON(btnCurrencies));
        EXPECT_EQ(me()->cash(), 1000);
        EXPECT_EQ(me()->premium(), 10);
        // The bought parts, not the earned ones.
        EXPECT_EQ(me()->data()["cash"], Value(1000));
        EXPECT_EQ(me()->data()["freeCash"], Value(0));
        EXPECT_EQ(me()->data()["premium"], Value(10));
        EXPECT_EQ(me()->data()["freePremium"], Value(0));
        EXPECT_EQ(shown<TutorialRewardPointsPopup>(), c.tipShows);
    }
}

TEST_F(DebugPopupTest, GainLevelEndsAtTheNextLevelWithNoXpAndRebuildsTheMap) {
    // The player is not reset between rounds: each round starts at the level the last one reached,
    // with no xp, and reads the need for that level.
    for (const int part : {0, 1, 2}) {
        SCOPED_TRACE(part);
        const std::int32_t level = me()->level();
        // None, some or all but one of the xp the level needs.
        const std::int32_t need = me()->xpNeeded();
        // With a need of 101, for example, the rounds would add 0, 50 and 100 xp. The last is one
        // short of the level, and the assertion below confirms that the level has not risen before
        // the button is pressed.
        me()->adjustXp(part == 0 ? 0 : part == 1 ? need / 2 : need - 1);
        ASSERT_EQ(me()->level(), level);
        // Set directly before the press, so that only the press can use the mark up.
        markMap();
        press(DEBUG_BUTTON(btnGainLevel));
        EXPECT_EQ(me()->level(), level + 1);
        EXPECT_EQ(me()->xp(), 0);
        EXPECT_TRUE(mapRebuilt());
        open();
    }
}

TEST_F(DebugPopupTest, WinStoryStepScoresTheCurrentStepUntilEveryStepHasOne) {
    ASSERT_EQ(me()->currentStoryPosition(), 1);
    press(DEBUG_BUTTON(btnWinStoryStep));
    // The button gives the current step a score of 5, which moves the story from position 1 to 2.
    EXPECT_EQ(me()->getStoryScore(1), 5);
    EXPECT_EQ(me()->currentStoryPosition(), 2);
    // The map has been rebuilt and has used up the finished step.
    EXPECT_EQ(PlayPipe::Get().justFinishedStep(), -1);
    EXPECT_TRUE(shown<MapScreen>());

    // Scores the remaining steps directly, which takes the story position past the last step and
    // leaves the button nothing to win.
    const std::int32_t last = StoryStaticDataObject::LastOrder();
    for (std::int32_t position = 2; position <= last; ++position)
        me()->completeStoryStep(position, 3);
    // Completing steps leaves one-shot values for the map, and they are cleared so that the mark
    // set below is the one being tested.
    PlayPipe::Get().clearUnlocks();
    ASSERT_GT(me()->currentStoryPosition(), last);
    ui().hideAll(GameUiManager::LAYER_POPUP_OVER);
    open();
    markMap();
    press(DEBUG_BUTTON(btnWinStoryStep));
    // These steps hold 3 while the button gives 5, so an overwritten score would show. Step 1
    // already has 5 and could not reveal it.
    for (std::int32_t position = 2; position <= last; ++position)
        EXPECT_EQ(me()->getStoryScore(position), 3) << position;
    // With no step to win the map is not shown again, so the mark is still 4.
    EXPECT_FALSE(mapRebuilt());
}

TEST_F(DebugPopupTest, AddWalkInNeverGoesBeyondTheMaximum) {
    const std::int32_t max = me()->maxWalkIns();
    ASSERT_EQ(me()->numWalkIns(), max);
    press(DEBUG_BUTTON(btnWalkIn));
    EXPECT_EQ(me()->numWalkIns(), max);

    // Two are used so that one press ends below the maximum: with 10, the count goes to 8 and then
    // 9. After using only one, adding one and refilling completely would look the same.
    me()->consumeWalkIn(2);
    open();
    press(DEBUG_BUTTON(btnWalkIn));
    EXPECT_EQ(me()->numWalkIns(), max - 1);
}

TEST_F(DebugPopupTest, ClearWalkInsDeletesEveryWalkInRecord) {
    // The count can exist without its records, so the records are made first; otherwise there
    // might be nothing to delete.
    me()->generateMissingWalkIns();
    const std::int32_t count = me()->numWalkIns();
    ASSERT_EQ(ClientDataObject::GetAllWalkIns().size(), static_cast<std::size_t>(count));
    ASSERT_GT(count, 0);
    std::vector<std::string> errors;
    ErrorManager::Get().addLogErrorCallback(
        Callback::Keyed(this, [&errors](std::string text) { errors.push_back(std::move(text)); }));
    // Tapped directly instead of through press(), whose wait runs more frames while the count
    // regenerates with time.
    tap(*DEBUG_BUTTON(btnClearWalkIns));
    EXPECT_TRUE(ClientDataObject::GetAllWalkIns().empty());
    // A deleted walk-in record uses up its walk-in: count and records fall together,
    // and the count regenerates from there.
    EXPECT_EQ(me()->numWalkIns(), 0);
    // The text after << is evaluated only when the check fails, and then the list has an entry, so
    // front() is not reached on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

class DebugResetTest : public DebugPopupTest {
protected:
    // Gives the player something in each place the reset must clear, then presses the reset
    // button, so a test starts with the question on screen.
    void SetUp() override {
        DebugPopupTest::SetUp();
        if (HasFatalFailure()) return;
        // Cash is added with both values of the flag, 250 and 40, so the total is 290 and a reset
        // has to empty both parts.
        me()->addCash(250, true, "test");
        me()->addCash(40, false, "test");
        me()->addPremium(7, false, "test");
        // The first term completes level 1, the second level 2, and 5 xp remain. The player is at
        // level 3 with xp left over, so the later check for zero xp means something.
        me()->adjustXp(me()->xpNeeded() + me()->getXpToNext(2) + 5);
        me()->completeStoryStep(1, 4);
        me()->completeStoryStep(2, 5);
        // At story position 3 a show of the map would raise the walk-ins tip unless it was seen.
        // The same bit later shows that the reset leaves promo bits alone.
        me()->setPromoBit(UserDataObject::BIT_TUTORIAL_WALKINS, true);
        ui().hideAll(GameUiManager::LAYER_POPUP_OVER);
        open();
        press(DEBUG_BUTTON(btnResetData));
    }
    static const ui_YesNoPopup& question() { return *ui().cached<YesNoPopup>()->layout(); }
};

TEST_F(DebugResetTest, DecliningTheConfirmationReopensThePopupAndChangesNothing) {
    ASSERT_TRUE(shown<YesNoPopup>());
    EXPECT_FALSE(shown<DebugPopup>());
    // press() cannot be used here: it waits for the debug popup to be gone, and this answer brings
    // it back.
    tap(*question().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo);
    game.frames(30);
    EXPECT_FALSE(shown<YesNoPopup>());
    EXPECT_TRUE(shown<DebugPopup>());
    EXPECT_EQ(me()->cash(), 290);
    EXPECT_EQ(me()->premium(), 7);
    EXPECT_EQ(me()->level(), 3);
    EXPECT_EQ(me()->currentStoryPosition(), 3);
}

TEST_F(DebugResetTest, ConfirmingLeavesNoCurrenciesLevelOneAndAnEmptyStory) {
    ASSERT_TRUE(shown<YesNoPopup>());
    const auto& q = question();
    EXPECT_EQ(q.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Reset Data");
    EXPECT_EQ(q.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text(),
              "Are you sure you want to reset your data?");
    std::vector<std::string> errors;
    // Registered after SetUp has changed the record, so only errors logged from here on are
    // collected.
    ErrorManager::Get().addLogErrorCallback(
        Callback::Keyed(this, [&errors](std::string text) { errors.push_back(std::move(text)); }));
    // Taken before the answer, to compare with the count after the reset.
    const std::int32_t walkIns = me()->numWalkIns();
    markMap();
    tap(*q.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes);
    game.frames(30);
    // Fatal, because the lines below read the layout of this popup.
    ASSERT_TRUE(shown<MessagePopup>());
    const auto& message = *ui().cached<MessagePopup>()->layout();
    // The field names begin with YesNoPopup, but this is the layout of the message popup.
    EXPECT_EQ(message.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Reset Data");
    EXPECT_EQ(message.mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text(),
              "Your data has been reset");
    EXPECT_FALSE(shown<DebugPopup>());
    EXPECT_EQ(me()->cash(), 0);
    EXPECT_EQ(me()->premium(), 0);
    EXPECT_EQ(me()->level(), 1);
    EXPECT_EQ(me()->xp(), 0);
    EXPECT_EQ(me()->currentStoryPosition(), 1);
    EXPECT_TRUE(me()->getStoryUnlocked(1));
    // Step 2 was scored in SetUp, so finding it locked shows that the story progress is gone and
    // not just the position.
    EXPECT_FALSE(me()->getStoryUnlocked(2));
    EXPECT_TRUE(mapRebuilt());
    // Untouched: walk-ins and promo bits; and no spending went beyond what was held.
    EXPECT_EQ(me()->numWalkIns(), walkIns);
    EXPECT_TRUE(me()->getPromoBit(UserDataObject::BIT_TUTORIAL_WALKINS));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Without developer or test mode the HUD hides the button, and showing the popup anyway
// is an error.
class DebugPopupOutsideTestModeTest : public MenuTest {};

TEST_F(DebugPopupOutsideTestModeTest, TheButtonIsHiddenAndShowingItIsAnError) {
    EXPECT_FALSE(hud().layout()->mc0_MenuHudTopRightGroup_btnDebug->visible());
    std::vector<std::string> errors;
    ErrorManager::Get().addLogErrorCallback(
        Callback::Keyed(this, [&errors](std::string text) { errors.push_back(std::move(text)); }));
    // Called directly, because the hidden button offers no way to reach the popup by a tap.
    DebugPopup::Show();
    bool logged = false;
    // Looks for the text inside each line, so extra text around it or other logged errors do not
    // matter.
    for (const auto& line : errors)
        logged = logged || line.find("DebugPopup occurring in non test!!") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Developer mode alone shows the button as test mode does, and the popup opens without
// an error.
class DebugPopupInDeveloperModeTest : public MenuTest {
protected:
    // Static because it is called for the base constructor's argument, before the base and this
    // object's members exist.
    static GameDriver::Options DevMode() {
        GameDriver::Options options;
        options.params = Value::BagOf({{"dev_mode", "1"}});
        return options;
    }
    DebugPopupInDeveloperModeTest() : MenuTest(DevMode()) {}
};

TEST_F(DebugPopupInDeveloperModeTest, TheButtonShowsAndOpensThePopup) {
    ASSERT_TRUE(hud().layout()->mc0_MenuHudTopRightGroup_btnDebug->visible());
    std::vector<std::string> errors;
    // Registered before the tap, so an error logged while the popup opens is caught.
    ErrorManager::Get().addLogErrorCallback(
        Callback::Keyed(this, [&errors](std::string text) { errors.push_back(std::move(text)); }));
    tap(*hud().layout()->mc0_MenuHudTopRightGroup_btnDebug);
    game.frames(40);
    EXPECT_TRUE(shown<DebugPopup>());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace tulvane::testing
