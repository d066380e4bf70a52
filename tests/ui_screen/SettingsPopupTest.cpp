// The settings popup opened from the menu HUD: the music and sound toggles stored in the
// player's record, the link label of a guest, a declined location change, and replaying
// the getting-started tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/persistent/UserDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/sound/SoundManager.h"
#include "platform/runtime/PositionSensor.h"
#include "ui/generated/newUserFlow_SelectLocation.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_SettingPopup.h"
#include "ui/generated/ui_YesNoPopup.h"
#include "ui/nuf/SelectLocationPopup.h"
#include "ui/nuf/TutorialGettingStartedPopup.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/PlannerScreen.h"
#include "ui/screen/SettingsPopup.h"
#include "ui/screen/map/MapScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

// Opens the settings popup over the menu and works it by taps, as a player would. SetUp builds on
// MenuTest, which loads the packages and shows the HUD, and then taps the HUD's settings button,
// so a test body begins with the popup already opened. The tests compare what the popup shows with
// the state behind it: the player's record, the session and the sound manager. Where a test needs
// a certain starting state, it writes that to the record directly before tapping.
class SettingsPopupTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // A failed assertion in the base SetUp returns only from that function. Without this check
        // the code below would go on to use a HUD that may never have been shown.
        if (HasFatalFailure()) return;
        tap(*hud().layout()->mc0_MenuHudTopRightGroup_btnSettings);
        game.frames(20);
    }

    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    // Needs the popup in the cache, which SetUp sees to; it may be hidden at the time.
    static const ui_SettingPopup& layout() {
        return *GameUiManager::Get().cached<SettingsPopup>()->layout();
    }
    static std::string musicLabel() {
        return layout()
            .mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic_mcContent_txtOnOff
            ->text();
    }
    static std::string soundLabel() {
        return layout()
            .mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds_mcContent_txtOnOff
            ->text();
    }
};

TEST_F(SettingsPopupTest, TheHudSettingsButtonOpensItWithTheLabels) {
    ASSERT_TRUE(shown<SettingsPopup>());
    const auto& a = layout();
    EXPECT_EQ(
        a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFacebook_txtLabel->text(),
        "Link to Facebook");
    EXPECT_EQ(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnReplayTutorial_txtLabel
                  ->text(),
              "Replay Tutorial");
    EXPECT_EQ(a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnChangeLocation_txtLabel
                  ->text(),
              "Change Location");
    const std::string id =
        a.mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_txtPlayerId->text();
    // With a start position of 0, rfind can match only at the very beginning, so this checks the
    // prefix. The next line then checks that some id follows it, whatever its value.
    EXPECT_EQ(id.rfind("Player ID: ", 0), 0u) << id;
    EXPECT_GT(id.size(), std::string("Player ID: ").size());
    // Local mode starts a new player with music and sound off.
    EXPECT_EQ(musicLabel(), "Music Off");
    EXPECT_EQ(soundLabel(), "Sound Off");
}

TEST_F(SettingsPopupTest, EachShowRefreshesThePlayerIdAndALongOneShrinksToFit) {
    // This reference is taken once and read after each reopening, so the test relies on the popup
    // keeping its layout while it is closed.
    const auto& label =
        layout().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_txtPlayerId;
    // Kept so that the last line can put the session's own id back.
    const Value sessionId = SessionData::Get().myUserId();
    // A short id first: it shows at the authored size, which the long ones go below and
    // the short one after them comes back to.
    const std::string ids[] = {"abc", std::string(64, 'f'), std::string(200, 'W'), "abc"};
    // One font size for each id in the same order, so sizes[1] belongs to the 64 letters and
    // sizes[3] to the second "abc".
    std::vector<double> sizes;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        tap(*layout().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose);
        ASSERT_TRUE(game.runUntil([] { return !shown<SettingsPopup>(); }, 120));
        // The id changes while the popup is closed, so the new text has to come from the next
        // show.
        SessionData::Get().setMyUserId(id);
        tap(*hud().layout()->mc0_MenuHudTopRightGroup_btnSettings);
        game.frames(40);
        EXPECT_EQ(label->text(), "Player ID: " + id);
        EXPECT_EQ(label->lineCount(), 1);
        // Allows half a unit of rounding: in a box 200 wide, a text of 200.5 still passes.
        EXPECT_LE(label->textWidth(), label->boxWidth() + 0.5);
        sizes.push_back(label->fontSize());
    }
    EXPECT_LT(sizes[1], sizes[0]);
    EXPECT_LT(sizes[2], sizes[1]);
    // The short id gets its first size back exactly, so the shrinking for one id must not carry
    // over to the next.
    EXPECT_DOUBLE_EQ(sizes[3], sizes[0]);
    SessionData::Get().setMyUserId(sessionId);
}

TEST_F(SettingsPopupTest, TheMusicAndSoundTogglesAreStoredInThePlayersRecord) {
    // The taps below toggle, so the expected results hold only if music starts off.
    ASSERT_FALSE(me()->musicOn());
    tap(*layout().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic);
    EXPECT_TRUE(me()->musicOn());
    // The sound manager keeps the opposite sense to the record: music on means muteMusic is false.
    EXPECT_FALSE(SoundManager::Get().muteMusic());
    EXPECT_EQ(musicLabel(), "Music On");
    // The sound label must stay as it was, as the two toggles are independent.
    EXPECT_EQ(soundLabel(), "Sound Off");

    tap(*layout().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic);
    EXPECT_FALSE(me()->musicOn());
    EXPECT_TRUE(SoundManager::Get().muteMusic());
    EXPECT_EQ(musicLabel(), "Music Off");

    tap(*layout().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds);
    EXPECT_TRUE(me()->soundOn());
    EXPECT_FALSE(SoundManager::Get().muteSfx());
    EXPECT_EQ(soundLabel(), "Sound On");
    EXPECT_TRUE(shown<SettingsPopup>());
}

TEST_F(SettingsPopupTest, DecliningTheLocationChangeLeavesThePopupOpen) {
    tap(*layout().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnChangeLocation);
    game.frames(20);
    ASSERT_TRUE(shown<YesNoPopup>());
    tap(*GameUiManager::Get()
             .cached<YesNoPopup>()
             ->layout()
             ->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo);
    // Gives the question time to close before checking that only it has gone.
    game.frames(30);
    EXPECT_FALSE(shown<YesNoPopup>());
    EXPECT_TRUE(shown<SettingsPopup>());
}

TEST_F(SettingsPopupTest, AConfirmedLocationChangeStoresTheDevicePositionAndReturnsToTheMap) {
    // The sensor is given the address of this local, so it must be uninstalled before the test
    // returns.
    auto source = platform::FixedPositionSource::At(52.37, 4.89);
    platform::PositionSensor::InstallSource(&source);
    me()->setPromoBit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED, true);
    // Leaves the map first, so that finding the map at the end shows that the location change led
    // back to it.
    hud().gotoTab(MenuHud::TAB_PLANNER);
    tap(*layout().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnChangeLocation);
    game.frames(40);
    ASSERT_TRUE(shown<YesNoPopup>());
    tap(*GameUiManager::Get()
             .cached<YesNoPopup>()
             ->layout()
             ->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes);
    ASSERT_TRUE(game.runUntil([] { return shown<SelectLocationPopup>(); }, 120));
    game.frames(40);
    tap(*GameUiManager::Get()
             .cached<SelectLocationPopup>()
             ->layout()
             ->mc0_SelectLocationPopupCenterGroup_mcContent_mcAnimationWrapper_btnMyLocation);
    // The result is kept instead of asserted at once, because a failed assertion would return
    // before the next line uninstalls the source.
    const bool back = game.runUntil([] { return !shown<SelectLocationPopup>(); }, 600);
    platform::PositionSensor::InstallSource(nullptr);
    ASSERT_TRUE(back);
    // Both coordinates must come back as the source gave them, without rounding on the way into
    // the record.
    EXPECT_DOUBLE_EQ(me()->location().lat(), 52.37);
    EXPECT_DOUBLE_EQ(me()->location().long_(), 4.89);
    // The main menu again, on the map, with the settings popup still open above it.
    EXPECT_TRUE(shown<MapScreen>());
    EXPECT_EQ(hud().layout()->mc0_MenuHudBottomCenterGroup_mcTabs->selectedIndex(),
              MenuHud::TAB_GAME);
    EXPECT_TRUE(shown<SettingsPopup>());
}

TEST_F(SettingsPopupTest, ReplayTutorialClearsItsBitAndShowsTheTipOnTheMap) {
    // Set first, as otherwise the check for a cleared bit could pass without the button doing
    // anything.
    me()->setPromoBit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED, true);
    hud().gotoTab(MenuHud::TAB_PLANNER);
    game.frames(1);
    // Makes sure that the map is really away, so its return below is the button's doing.
    ASSERT_FALSE(shown<MapScreen>());
    tap(*layout().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnReplayTutorial);
    EXPECT_FALSE(me()->getPromoBit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED));
    EXPECT_TRUE(shown<MapScreen>());
    EXPECT_TRUE(shown<TutorialGettingStartedPopup>());
    // The map and the tip are expected within the single frame that tap runs, while the settings
    // popup may take up to 120 more to close.
    ASSERT_TRUE(game.runUntil([] { return !shown<SettingsPopup>(); }, 120));
}

}  // namespace
}  // namespace tulvane::testing
