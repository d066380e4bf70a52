// The menu HUD over the menu screens in the running program: the player's figures, the
// tabs choosing exactly one screen, the back button that screens set, and the base of
// the menu screens (current screen, hide order, list fitting).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/persistent/UserDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/StageManager.h"
#include "framework/core/debug/ErrorManager.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_Planner.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/screen/GameMenuScreen.h"
#include "ui/screen/PlannerScreen.h"
#include "ui/screen/map/MapScreen.h"
#include "ui/screen/reward/RewardScreen.h"
#include "ui/screen/social/SocialScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

// Runs the menu HUD over the game's own screens and over small screens defined here, and checks
// the figures, the selected tab, the current screen and the back button. The numbered back screens
// write their show, hide and back steps into this one shared list, which lets a test compare the
// order of events across two screens. Because the list is global, the fixture empties it before
// the menu starts. The other two screens cover fitting a list to the bottom HUD and failing to
// name a class. Error tests must call watchErrors() before the step that should log.
std::vector<std::string> gEvents;

// A menu screen that sets the back button while shown, as the screens that lead back
// somewhere do, and notes its steps.
template <int N>
class BackScreen : public GameMenuScreen {
public:
    // Borrows the planner's layout only to have something to show; the tests look at the events
    // and the HUD, not at its content.
    BackScreen() : GameMenuScreen(std::make_shared<ui_Planner>(false, true)) {}
    // The base runs first. By the time this screen notes its show, the previous screen has noted
    // its hide and cleared its button, so the callback set here stays.
    void onShow() override {
        GameMenuScreen::onShow();
        gEvents.push_back("show" + std::to_string(N));
        MenuHud::Get().setBackButtonCallback(
            Callback::Keyed(this, [] { gEvents.push_back("back" + std::to_string(N)); }));
    }
    // Clears the button without asking whose callback is set, so it has to run before the next
    // screen sets its own; afterwards it would remove the new one.
    void onHide() override {
        gEvents.push_back("hide" + std::to_string(N));
        MenuHud::Get().setBackButtonCallback(nullptr);
        GameMenuScreen::onHide();
    }

protected:
    // Each N is a type of its own, so the HUD can tell BackScreen<1> from BackScreen<2> as the
    // current screen.
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<BackScreen<N>>();
    }
};

// A screen with a scrolling list fitted to the top of the bottom HUD.
class ListScreen : public GameMenuScreen {
public:
    // Delegates so that the layout is made once and the same object reaches both the base and the
    // member.
    ListScreen() : ListScreen(std::make_shared<ui_Rewards>(false, true)) {}
    // The base is initialised before the member, so it gets its pointer before the move empties
    // the parameter. The body must therefore use mLayout and not the parameter.
    explicit ListScreen(std::shared_ptr<ui_Rewards> layout)
        : GameMenuScreen(layout), mLayout(std::move(layout)) {
        registerListLocator(mLayout->mc0_RewardsTopCenterGroup_mcContent_mcScrollList,
                            mLayout->mc0_BottomHudTopLocatorGroup_mcBottomHudTop);
    }
    // Public so the test can measure the list and the locator.
    std::shared_ptr<ui_Rewards> mLayout;

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<ListScreen>();
    }
};

// A screen that forgot to give its class.
class NamelessScreen : public GameMenuScreen {
public:
    // Leaves screenClass() as the base has it, which is the case the base reports as an error.
    NamelessScreen() : GameMenuScreen(std::make_shared<ui_Planner>(false, true)) {}
};

class MenuHudTest : public MenuTest {
protected:
    void SetUp() override {
        gEvents.clear();
        MenuTest::SetUp();
    }
    const ui_MenuHud& layout() const { return *hud().layout(); }
    // The errors written to the server log from now on.
    void watchErrors() {
        // Collects into a member, so logged() can search the lines from anywhere in the test.
        // Errors logged before this call are not seen.
        ErrorManager::Get().addLogErrorCallback(
            Callback::Keyed(this, [this](std::string text) { errors.push_back(std::move(text)); }));
    }
    // Matches part of a line, so the log may add text around the message.
    bool logged(const std::string& text) const {
        for (const auto& line : errors)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;
    // Reduces the current screen to its type, or to nothing when there is none. An empty result is
    // unequal to every type, so comparing with a type also checks that a screen is current.
    std::optional<std::type_index> current() const {
        const auto& screen = hud().currentScreen();
        return screen ? std::optional<std::type_index>(screen->type) : std::nullopt;
    }
};

TEST_F(MenuHudTest, ANewPlayerSeesLevelOneNoPointsAnEmptyBarAndTheMapTab) {
    EXPECT_TRUE(hud().visible());
    EXPECT_EQ(hud().uiLayer(), GameUiManager::LAYER_HUD_TOP);
    EXPECT_EQ(layout().mc0_MenuHudTopLeftGroup_txtLevel->text(), "Level 1");
    EXPECT_EQ(layout().mc0_MenuHudTopCenterGroup_mcRewardsPoints_txtStarValue->text(), "0");
    EXPECT_DOUBLE_EQ(layout().mc0_MenuHudTopLeftGroup_mcXpBar->value(), 0);
    EXPECT_EQ(layout().mc0_MenuHudBottomCenterGroup_mcTabs->selectedIndex(), MenuHud::TAB_GAME);
    EXPECT_EQ(current(), std::type_index(typeid(MapScreen)));
    EXPECT_TRUE(shown<MapScreen>());
    EXPECT_EQ(ui().cached<MapScreen>()->uiLayer(), GameUiManager::LAYER_GAME);
    // No back button, no badge, no coming-soon marks, no diamonds.
    EXPECT_FALSE(layout().mc0_MenuHudTopLeftGroup_btnBack->visible());
    EXPECT_FALSE(
        layout()
            .mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial_mcContent_mcSocialIdentifier->visible());
    EXPECT_FALSE(
        layout().mc0_MenuHudBottomCenterGroup_mcTabs_btnRewards_mcContent_mcComingSoon->visible());
    EXPECT_FALSE(
        layout().mc0_MenuHudBottomCenterGroup_mcTabs_btnPlanner_mcContent_mcComingSoon->visible());
    EXPECT_FALSE(
        layout().mc0_MenuHudBottomCenterGroup_mcTabs_btnSocial_mcContent_mcComingSoon->visible());
    EXPECT_FALSE(
        layout()
            .mc0_MenuHudBottomCenterGroup_mcTabs_btnDiamondShop_mcContent_mcComingSoon->visible());
    EXPECT_FALSE(layout().mc0_MenuHudTopCenterGroup_mcDiamond->visible());
    const SessionData& session = SessionData::Get();
    // Compared with the session's modes and not with a fixed value, so the check holds whichever
    // way the game was started.
    EXPECT_EQ(layout().mc0_MenuHudTopRightGroup_btnDebug->visible(),
              session.devMode() || session.testMode());
}

TEST_F(MenuHudTest, TheFiguresFollowThePlayerEverySecondWhileShown) {
    auto me = UserDataObject::Me();
    ASSERT_TRUE(me);
    me->addCash(120, true, "test");
    // Three more than level 1 needs, so the player reaches level 2 with a little xp and the bar
    // has something to show.
    me->adjustXp(me->xpNeeded() + 3);
    game.frames(70);  // past the next whole second of the session clock
    EXPECT_EQ(layout().mc0_MenuHudTopCenterGroup_mcRewardsPoints_txtStarValue->text(), "120");
    EXPECT_EQ(layout().mc0_MenuHudTopLeftGroup_txtLevel->text(), "Level 2");
    EXPECT_NEAR(layout().mc0_MenuHudTopLeftGroup_mcXpBar->value(), me->xpProgress(), 1e-9);
    // The comparison above would also hold if both sides were zero; this rules that out.
    EXPECT_GT(layout().mc0_MenuHudTopLeftGroup_mcXpBar->value(), 0);

    // Hidden, the HUD stops refreshing.
    MenuHud::Hide();
    // The same 70 frames that brought the figures up to date above now leave 120 standing,
    // although the player has 125.
    me->addCash(5, true, "test");
    game.frames(70);
    EXPECT_EQ(layout().mc0_MenuHudTopCenterGroup_mcRewardsPoints_txtStarValue->text(), "120");
    MenuHud::Show();
    // No frame has run since Show(), so showing the HUD refreshes the figures at once and does not
    // wait for the next second.
    EXPECT_EQ(layout().mc0_MenuHudTopCenterGroup_mcRewardsPoints_txtStarValue->text(), "125");
}

TEST_F(MenuHudTest, EachTabShowsItsOneScreen) {
    struct Case {
        int tab;
        std::type_index screen;
    };
    const std::type_index planner(typeid(PlannerScreen)), map(typeid(MapScreen)),
        rewards(typeid(RewardScreen)), social(typeid(SocialScreen));
    // The diamonds tab leads to the planner screen. The game tab appears twice in a row to cover
    // choosing the tab that is already selected.
    const Case cases[] = {{MenuHud::TAB_PLANNER, planner},
                          {MenuHud::TAB_GAME, map},
                          {MenuHud::TAB_DIAMONDS, planner},
                          {MenuHud::TAB_REWARD_POINTS, rewards},
                          {MenuHud::TAB_SOCIAL, social},
                          {MenuHud::TAB_GAME, map},
                          {MenuHud::TAB_GAME, map},
                          {MenuHud::TAB_SOCIAL, social},
                          {MenuHud::TAB_REWARD_POINTS, rewards}};
    // The rewards tab offers its tip on show unless it was seen.
    UserDataObject::Me()->setPromoBit(UserDataObject::BIT_TUTORIAL_REWARD_POINTS, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        hud().gotoTab(c.tab);
        game.frames(1);
        EXPECT_EQ(layout().mc0_MenuHudBottomCenterGroup_mcTabs->selectedIndex(), c.tab);
        EXPECT_EQ(current(), c.screen);
        // All four screens are compared in each round, so a previous screen left showing fails as
        // surely as a missing one.
        EXPECT_EQ(shown<PlannerScreen>(), c.screen == planner);
        EXPECT_EQ(shown<MapScreen>(), c.screen == map);
        EXPECT_EQ(shown<RewardScreen>(), c.screen == rewards);
        EXPECT_EQ(shown<SocialScreen>(), c.screen == social);
    }
    // A tap on a tab button chooses it as well.
    tap(*layout().mc0_MenuHudBottomCenterGroup_mcTabs_btnPlanner);
    EXPECT_EQ(layout().mc0_MenuHudBottomCenterGroup_mcTabs->selectedIndex(), MenuHud::TAB_PLANNER);
    EXPECT_TRUE(shown<PlannerScreen>());
    EXPECT_FALSE(shown<MapScreen>());
    tap(*layout().mc0_MenuHudBottomCenterGroup_mcTabs_btnGame);
    EXPECT_TRUE(shown<MapScreen>());
    EXPECT_FALSE(shown<PlannerScreen>());
}

TEST_F(MenuHudTest, HidingForgetsTheCurrentScreenUntilATabIsChosen) {
    MenuHud::Hide();
    EXPECT_FALSE(hud().visible());
    EXPECT_FALSE(shown<MapScreen>());
    EXPECT_FALSE(current().has_value());
    // Showing the HUD again does not bring back a screen, because hiding it dropped the current
    // one.
    MenuHud::Show();
    EXPECT_TRUE(hud().visible());
    EXPECT_FALSE(shown<MapScreen>());
    hud().gotoTab(MenuHud::TAB_GAME);  // already selected: shown again at once
    EXPECT_TRUE(shown<MapScreen>());
}

TEST_F(MenuHudTest, ATabOutOfRangeIsAnErrorAndShowsNoScreen) {
    watchErrors();
    // The map is showing when this is called. A bad index still takes it away and leaves no screen
    // in its place.
    hud().gotoTab(7);
    EXPECT_TRUE(logged("MenuHud: Invalid target tab 7"));
    EXPECT_FALSE(shown<MapScreen>());
    EXPECT_FALSE(current().has_value());
}

TEST_F(MenuHudTest, TheBackButtonShowsExactlyWhileACallbackIsSet) {
    const auto& back = layout().mc0_MenuHudTopLeftGroup_btnBack;
    int taps = 0;
    const Callback count = Callback::Keyed(this, [&taps] { ++taps; });
    // The same callback is set twice, and the single tap below must count once: a second setting
    // does not add a second call.
    hud().setBackButtonCallback(count);
    hud().setBackButtonCallback(count);
    EXPECT_TRUE(back->visible());
    tap(*back);
    EXPECT_EQ(taps, 1);
    hud().setBackButtonCallback(nullptr);
    EXPECT_FALSE(back->visible());
    // The button is made visible by hand so that the tap can reach it. The count staying at 1 then
    // shows that the callback itself is gone, not just the button.
    back->setVisible(true);
    tap(*back);
    EXPECT_EQ(taps, 1);
    // Returns the button to the state that belongs to having no callback.
    back->setVisible(false);
}

TEST_F(MenuHudTest, AScreenOpeningAnotherHidesItFirstSoTheNewBackButtonStays) {
    ui().show<BackScreen<1>>(GameUiManager::LAYER_GAME);
    EXPECT_FALSE(shown<MapScreen>());  // the map was current: hidden now
    ui().show<BackScreen<2>>(GameUiManager::LAYER_GAME);
    // The first screen's hide stands before the second one's show. In the opposite order the first
    // would clear the button the second had just set.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"show1", "hide1", "show2"}));
    EXPECT_FALSE(shown<BackScreen<1>>());
    EXPECT_EQ(current(), std::type_index(typeid(BackScreen<2>)));
    ASSERT_TRUE(layout().mc0_MenuHudTopLeftGroup_btnBack->visible());
    tap(*layout().mc0_MenuHudTopLeftGroup_btnBack);
    // The button being visible does not tell whose callback it holds; the event it adds does.
    EXPECT_EQ(gEvents.back(), "back2");
    // The game tab, already selected, replaces the screen and clears its button.
    hud().gotoTab(MenuHud::TAB_GAME);
    EXPECT_TRUE(shown<MapScreen>());
    EXPECT_FALSE(shown<BackScreen<2>>());
    EXPECT_FALSE(layout().mc0_MenuHudTopLeftGroup_btnBack->visible());
}

TEST_F(MenuHudTest, AScreenWithoutItsClassIsAnErrorAndLeavesNoScreenCurrent) {
    watchErrors();
    // The map gives way even though the new screen cannot say what it is, so afterwards no screen
    // counts as current.
    ui().show<NamelessScreen>(GameUiManager::LAYER_GAME);
    EXPECT_TRUE(logged("GameMenuScreen: className must be overridden!"));
    EXPECT_FALSE(shown<MapScreen>());
    EXPECT_FALSE(current().has_value());
}

TEST_F(MenuHudTest, AListEndsAtTheTopOfTheBottomHudAlsoAfterAResize) {
    auto& screen = ui().show<ListScreen>(GameUiManager::LAYER_GAME);
    const auto& list = screen.mLayout->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    const auto& locator = screen.mLayout->mc0_BottomHudTopLocatorGroup_mcBottomHudTop;
    // Works out the list's lower edge on the stage at each call, so the same check serves before
    // and after the resize.
    const auto bottom = [&] { return list->localToGlobal({0, list->height()}).y; };
    EXPECT_NEAR(bottom(), locator->localToGlobal({0, 0}).y, 0.5);

    game.platform().stage.resize(640, 1136);
    // Lets the new stage size reach the layout and the list before measuring again.
    game.frames(2);
    EXPECT_NEAR(bottom(), locator->localToGlobal({0, 0}).y, 0.5);
    // Makes sure the locator really lies low on the 1136 high stage, so the match above is not two
    // positions that agree near the top.
    EXPECT_GT(locator->localToGlobal({0, 0}).y, 900);
}

}  // namespace
}  // namespace tulvane::testing
