// The whole program in local mode, driven by taps alone from the real story map: step 2
// through its loading screen, cut-scene and speed game to the result popup and back
// over the location's end scene to the map; a walk-in quit from the pause menu; and a
// visit ended twice (the pause menu's Quit over the result, then Close).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller/Arbiter.h"
#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "play/PlayArbiter.h"
#include "play/PlayPipe.h"
#include "play/speed/SpeedController.h"
#include "play/ui/ClientUI.h"
#include "play/ui/CutsceneScreen.h"
#include "play/ui/ItemListRenderer.h"
#include "play/ui/PlayHud.h"
#include "play/ui/PlayLoadingScreen.h"
#include "play/ui/PlayMenu.h"
#include "play/ui/PlayResult.h"
#include "play/ui/ProductListWidget.h"
#include "play/ui/SpeedProductResults.h"
#include "support/GameDriver.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_Client.h"
#include "ui/generated/playui_ClientSelection.h"
#include "ui/generated/playui_GameResult.h"
#include "ui/generated/playui_PlayHud.h"
#include "ui/generated/playui_PlayMenuPopup.h"
#include "ui/generated/playui_SpeedGameResult.h"
#include "ui/generated/playui_StoryCutScene.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/generated/ui_Stage.h"
#include "ui/nuf/TutorialGettingStartedPopup.h"
#include "ui/popup/DailyBonusPopup.h"
#include "ui/screen/ClientItemRenderer.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/WalkInScreen.h"
#include "ui/screen/map/MapScreen.h"
#include "ui/screen/map/MapScreenElement.h"

namespace tulvane::testing {
namespace {

using platform::gpu::GpuNode;

template <class T>
bool Shown() {
    const T* component = GameUiManager::Get().cached<T>();
    return component && component->visible() && component->asset()->parent() != nullptr;
}

std::shared_ptr<UserDataObject> Me() {
    return UserDataObject::Me();
}

PlayArbiter::Phase Phase() {
    return PlayArbiter::Get().phase();
}

SpeedController* Speed() {
    return dynamic_cast<SpeedController*>(PlayArbiter::Get().playController());
}

playui_GameResult& Result() {
    return *PlayResult::Get().layout();
}

playui_StoryCutScene& Cutscene() {
    return *CutsceneScreen::Get().layout();
}

// A phone: the location popup asks the new player after the start-up load, and its
// skip puts them at 1,1; local mode, a new player at every start.
class ProgramRoadTest : public ::testing::Test {
protected:
    static GameDriver::Options Phone(int width = 640, int height = 960) {
        GameDriver::Options options;
        options.stageWidth = width;
        options.stageHeight = height;
        return options;
    }
    ProgramRoadTest() : ProgramRoadTest(Phone()) {}
    explicit ProgramRoadTest(const GameDriver::Options& options) : game(options) {}

    void SetUp() override {
        game.start();
        ASSERT_TRUE(game.runUntilBooted());
        ASSERT_TRUE(game.runUntil([&] { return game.shows(LOCATION_SKIP); }, 4000));
        game.frames(30);
        ASSERT_TRUE(game.tapOn(LOCATION_SKIP));
        ASSERT_TRUE(game.runUntil([&] { return game.traced("Arbiter: main menu"); }, 4000));
        // The getting-started tip over the new player's map: three pages.
        ASSERT_TRUE(game.runUntil([] { return Shown<TutorialGettingStartedPopup>(); }));
        for (const char* page :
             {"mcStorySoFarContent/btnContinue", "mcFameAndRewardsContent/btnContinue",
              "mcStoryContent/btnContinue"}) {
            game.frames(60);
            ASSERT_TRUE(game.tapOn(page)) << page;
        }
        ASSERT_TRUE(game.runUntil([] { return !Shown<TutorialGettingStartedPopup>(); }));
        ASSERT_TRUE(Shown<MapScreen>());
        // The mini-games' first-time tips seen before: the visits start at once.
        Me()->setPromoBit(UserDataObject::BIT_TUTORIAL_PROPOSAL_GAME, true);
        Me()->setPromoBit(UserDataObject::BIT_TUTORIAL_SPEED_GAME, true);
    }

    static constexpr const char* LOCATION_SKIP = "mcAnimationWrapper/btnSkip";

    // Taps the middle of a display object on the stage, then lets a frame run.
    void tap(const GpuNode& node) {
        const auto box = node.bounds(nullptr);
        game.tap(box.x + box.width / 2, box.y + box.height / 2);
        game.frames(1);
    }
    bool until(const std::function<bool()>& done, int most = 2400) {
        return game.runUntil(done, most);
    }
    void seconds(double s) { game.frames(static_cast<int>(s * 1000 / 16) + 1); }

    static MapScreen& map() { return *GameUiManager::Get().cached<MapScreen>(); }
    static std::string stepAnim(int n) {
        return map().element(n)->animationController().currentAnim().value_or("");
    }

    // A tap on a product of the strip that carries (or lacks) the round's wanted tag:
    // its cell when the strip shows it, else the strip scrolled to it as a swipe would.
    void pickProduct(bool right) {
        auto& strip = ProductListWidget::Get().itemList();
        const auto& data = strip.listData();
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto tags = data[i]->tags();
            const bool carries =
                std::find(tags.begin(), tags.end(), Speed()->wantedTag()) != tags.end();
            if (carries != right) continue;
            const int index = static_cast<int>(i);
            if (const auto cell = strip.list()->cellAt(index)) {
                const auto box = cell->bounds(nullptr);
                if (box.x >= 0 && box.x + box.width <= game.platform().stage.width()) {
                    tap(*cell);
                    return;
                }
            }
            strip.list()->setSelectedIndex(index);
            return;
        }
        FAIL() << "no product " << (right ? "with " : "without ") << Speed()->wantedTag();
    }

    // Every round of the speed game won late, with under 30 % of the whole time left:
    // 3 hearts. Ends once the result is up.
    // With `menuAtLast` the pause menu is opened as the last round's panel goes.
    void playSpeedForThreeHearts(bool menuAtLast = false) {
        for (;;) {
            ASSERT_TRUE(until([] {
                return Phase() != PlayArbiter::Phase::Playing ||
                       (Speed() && Speed()->state() == SpeedController::STATE_PLAY);
            }));
            if (Phase() != PlayArbiter::Phase::Playing) return;
            const double late = Speed()->fullTime() * 0.3;
            ASSERT_TRUE(until([&] { return Speed()->timeLeft() < late; }));
            ASSERT_NO_FATAL_FAILURE(pickProduct(true));
            ASSERT_EQ(Speed()->state(), SpeedController::STATE_GUESSED);
            game.frames(24);
            tap(*SpeedProductResults::Get()
                     .layout()
                     ->mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_btnContinue);
            if (menuAtLast && Speed()->state() == SpeedController::STATE_RESULT) {
                game.frames(12);
                tapHudMenu();
                return;
            }
        }
    }

    // From the map: the step's loading screen, its scene, Continue, the visit loaded.
    void openStep(int step) {
        ASSERT_TRUE(Shown<MapScreen>());
        ASSERT_EQ(stepAnim(step), "highlight");
        tap(*map().element(step)->stageClip()->mc0_btnStage);
        EXPECT_TRUE(Shown<PlayLoadingScreen>());
        EXPECT_FALSE(Shown<MenuHud>());
        ASSERT_TRUE(until([] { return Shown<CutsceneScreen>(); }, 600));
        EXPECT_FALSE(Shown<PlayLoadingScreen>());
        EXPECT_EQ(CutsceneScreen::Get().mode(), CutsceneScreen::Mode::Scene);
        EXPECT_TRUE(Cutscene().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack->visible());
        game.frames(30);
        tap(*Cutscene().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnContinue);
        ASSERT_TRUE(until([] { return !Shown<CutsceneScreen>(); }, 120));
        ASSERT_TRUE(until([] { return Phase() == PlayArbiter::Phase::Playing; }, 1200));
        EXPECT_TRUE(Shown<ClientUI>());
        EXPECT_TRUE(Shown<PlayHud>());
    }

    // From the walk-in screen: the first row's visit, loaded.
    void openFirstWalkIn() {
        ASSERT_TRUE(Shown<WalkInScreen>());
        auto& list = *GameUiManager::Get()
                          .cached<WalkInScreen>()
                          ->layout()
                          ->mc0_ClientTopCenterGroup_mcContent_mcScrollList;
        const auto row = std::dynamic_pointer_cast<ClientItemRenderer>(list.cellAt(0));
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->client());
        walkIn = row->client();
        tap(*row->asset()->mc0_btnClient_mcContent_txtName);
        ASSERT_TRUE(PlayArbiter::Get().isInPlay());
        EXPECT_FALSE(Shown<WalkInScreen>());
        ASSERT_TRUE(until([] { return Phase() == PlayArbiter::Phase::Playing; }, 1200));
    }
    void tapHudMenu() { tap(*PlayHud::Get().layout()->mc0_PlayHudTopRightGroup_mcContent_btnMenu); }
    void tapQuit() {
        tap(*PlayMenu::Get()
                 .layout()
                 ->mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnQuit);
    }
    // The walk-in button of the map, from story position 3, with its tip seen.
    void openWalkIns() {
        ASSERT_TRUE(Shown<MapScreen>());
        tap(*map()
                 .layout()
                 ->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_btnImpromptuClient);
        ASSERT_TRUE(Shown<WalkInScreen>());
        game.frames(30);
    }
    // Whether any popup is left over the menu.
    static bool popupsLeft() {
        for (int layer : {GameUiManager::LAYER_POPUP_OVER, GameUiManager::LAYER_TOP}) {
            if (GameUiManager::Get().getLayer(layer)->numChildren() > 0) return true;
        }
        return false;
    }

    GameDriver game;
    std::shared_ptr<ClientDataObject> walkIn;
};

TEST_F(ProgramRoadTest, StoryStepTwoFromTheMapThroughTheVisitAndTheEndSceneBackToTheMap) {
    // Step 1 passed, and 10 xp: the visit's 24 cross the first level's 25.
    Me()->completeStoryStep(1, 3);
    PlayPipe::Get().clearUnlocks();
    Me()->setXp(10);
    MapScreen::Reset();
    ASSERT_NO_FATAL_FAILURE(openStep(2));
    ASSERT_NE(Speed(), nullptr);

    ASSERT_NO_FATAL_FAILURE(playSpeedForThreeHearts());
    ASSERT_TRUE(until([] { return Phase() == PlayArbiter::Phase::Result; }));
    ASSERT_TRUE(Shown<PlayResult>());
    auto& popup = PlayResult::Get();
    EXPECT_EQ(Result().mc0_GameResultCenterGroup_mcContent_mcResultTItle1->currentLabel(),
              "success");
    EXPECT_EQ(Result().mc0_GameResultCenterGroup_mcContent_mcResultTItle2->currentLabel(),
              "success");
    EXPECT_EQ(
        Result()
            .mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcLevelUp_mcLevelUpContent_txtXp
            ->text(),
        "Level 1");
    // Nothing goes on until the gift is tapped.
    ASSERT_TRUE(until([&] { return popup.giftWaiting(); }));
    EXPECT_EQ(Result().mc0_GameResultCenterGroup_mcContent_mcHearts->currentLabel(), "heart3InEnd");
    game.frames(120);
    EXPECT_TRUE(popup.giftWaiting());
    EXPECT_EQ(Result().mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtXp->text(), "+0");
    tap(*Result().mc0_GameResultCenterGroup_mcContent_mcGiftBox_btnGiftBox);
    EXPECT_FALSE(popup.giftWaiting());

    // The xp text rises over the bar's 2 seconds, and the level-up clip plays as the
    // bar crosses level 1.
    const auto& txtXp = *Result().mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtXp;
    const auto& levelUp = *Result().mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcLevelUp;
    std::vector<std::string> texts;
    bool clipPlayed = false;
    const double started = game.platform().clock.wallTimeMs();
    double reached = 0;
    ASSERT_TRUE(until([&] {
        if (texts.empty() || texts.back() != txtXp.text()) texts.push_back(txtXp.text());
        clipPlayed = clipPlayed || levelUp.isPlaying();
        if (txtXp.text() == "+24" && reached == 0) reached = game.platform().clock.wallTimeMs();
        const auto& content = *Result().mc0_GameResultCenterGroup_mcContent;
        return content.currentLabel() == "buttonIn" && !content.isPlaying();
    }));
    EXPECT_EQ(texts.back(), "+24");
    EXPECT_GT(texts.size(), 4u) << "counted up, not set at once";
    EXPECT_GE(reached - started, PlayResult::XP_TIME * 1000 - 100);
    EXPECT_TRUE(clipPlayed);
    EXPECT_EQ(
        Result()
            .mc0_GameResultCenterGroup_mcContent_mcGameRewards_mcLevelUp_mcLevelUpContent_txtXp
            ->text(),
        "Level 2");
    const std::string points =
        Result().mc0_GameResultCenterGroup_mcContent_mcGameRewards_txtPoints->text();
    EXPECT_EQ(Me()->level(), 2);
    EXPECT_EQ(Me()->xp(), 10 + 24 - UserDataObject::getXpToNext(1));
    EXPECT_EQ(std::to_string(Me()->cash()), points);
    EXPECT_EQ(Me()->getStoryScore(2), 3);

    // Close, then 0.6 s later the end scene of the finished location, without Back.
    tap(*Result().mc0_GameResultCenterGroup_mcContent_btnClose);
    EXPECT_FALSE(Shown<PlayResult>());
    seconds(0.5);
    EXPECT_FALSE(Shown<CutsceneScreen>());
    ASSERT_TRUE(until([] { return Shown<CutsceneScreen>(); }, 30));
    EXPECT_TRUE(CutsceneScreen::Get().endGame());
    EXPECT_FALSE(Cutscene().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnBack->visible());
    EXPECT_FALSE(Shown<PlayHud>());
    EXPECT_FALSE(Shown<MenuHud>());
    game.frames(30);
    tap(*Cutscene().mc0_StoryCutSceneBottomCenterGroupTop_mcContent_btnContinue);
    game.frames(30);
    EXPECT_EQ(CutsceneScreen::Get().mode(), CutsceneScreen::Mode::Narration);
    // Two days after the player's start: the daily bonus is due on the way to the map.
    SessionData::Get().setCurrentTimeStamp(SessionData::Get().currentTimeStamp() + 2 * 86400);
    const std::int32_t cash = Me()->cash();
    tap(*Cutscene().mc0_NarrationCenterGroup_mcContent_btnContinue);
    ASSERT_TRUE(until([] { return !Shown<CutsceneScreen>(); }, 120));

    // The map with the visit's results: step 2 passes into its hearts.
    ASSERT_TRUE(Shown<MenuHud>());
    ASSERT_TRUE(Shown<MapScreen>());
    EXPECT_NE(dynamic_cast<MapScreen*>(MenuHud::Get().currentScreenInstance()), nullptr);
    EXPECT_EQ(stepAnim(2), "justFinished");
    EXPECT_EQ(PlayPipe::Get().justFinishedStep(), -1) << "the map took the one-shot values";
    EXPECT_EQ(PlayPipe::Get().justFinishedLocation(), -1);
    EXPECT_TRUE(Shown<DailyBonusPopup>());
    EXPECT_EQ(Me()->cash(), cash + UserDataObject::DAILY_BONUS);
    ASSERT_TRUE(until([&] {
        return map().element(2)->stageClip()->mc0_mcHearts->currentLabel() == "heart3InEnd";
    }));
    EXPECT_FALSE(Shown<PlayResult>());
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

TEST_F(ProgramRoadTest, AWalkInQuitFromThePauseMenuComesBackOnTheWalkInScreen) {
    Me()->completeStoryStep(1, 3);
    Me()->completeStoryStep(2, 3);
    Me()->setPromoBit(UserDataObject::BIT_TUTORIAL_WALKINS, true);
    PlayPipe::Get().clearUnlocks();
    MapScreen::Reset();
    const std::int32_t xp = Me()->xp(), cash = Me()->cash();
    ASSERT_NO_FATAL_FAILURE(openWalkIns());
    const std::int32_t walkIns = Me()->numWalkIns();
    ASSERT_NO_FATAL_FAILURE(openFirstWalkIn());

    game.frames(30);
    tapHudMenu();
    ASSERT_TRUE(Shown<PlayMenu>());
    game.frames(30);
    tapQuit();
    tapQuit();
    EXPECT_FALSE(PlayArbiter::Get().isInPlay());
    seconds(0.5);
    EXPECT_FALSE(Shown<WalkInScreen>());
    ASSERT_TRUE(until([] { return Shown<WalkInScreen>(); }, 30));
    EXPECT_TRUE(Shown<MenuHud>());
    EXPECT_FALSE(Shown<PlayResult>());
    EXPECT_FALSE(Shown<PlayHud>());
    EXPECT_FALSE(popupsLeft());
    EXPECT_EQ(Me()->numWalkIns(), walkIns - 1);
    const auto waiting = ClientDataObject::GetAllWalkIns();
    EXPECT_EQ(std::find(waiting.begin(), waiting.end(), walkIn), waiting.end()) << "used up";
    EXPECT_EQ(Me()->xp(), xp);
    EXPECT_EQ(Me()->cash(), cash);
}

// The pause menu opened between the last round and the result: the result comes up
// beneath it; Quit ends the visit, and the Close tap that follows has nothing to end.
TEST_F(ProgramRoadTest, QuitOverTheResultThenCloseEndsTheVisitOnce) {
    Me()->completeStoryStep(1, 3);
    PlayPipe::Get().clearUnlocks();
    MapScreen::Reset();
    ASSERT_NO_FATAL_FAILURE(openStep(2));
    ASSERT_NO_FATAL_FAILURE(playSpeedForThreeHearts(true));
    ASSERT_TRUE(Shown<PlayMenu>());
    ASSERT_TRUE(until([] { return Phase() == PlayArbiter::Phase::Result; }, 600));
    ASSERT_TRUE(Shown<PlayResult>());
    ASSERT_TRUE(Shown<PlayMenu>()) << "over the result";
    const std::int32_t xp = Me()->xp(), cash = Me()->cash(), level = Me()->level();
    EXPECT_EQ(Me()->getStoryScore(2), 3);
    const auto closeBox = Result().mc0_GameResultCenterGroup_mcContent_btnClose->bounds(nullptr);
    const int menus = game.traceCount("Arbiter: main menu");
    tapQuit();
    EXPECT_FALSE(Shown<PlayResult>());
    EXPECT_FALSE(PlayArbiter::Get().isInPlay());
    game.tap(closeBox.x + closeBox.width / 2, closeBox.y + closeBox.height / 2);
    seconds(2);
    // The location's end scene, once, and nothing paid again.
    ASSERT_TRUE(Shown<CutsceneScreen>());
    EXPECT_TRUE(CutsceneScreen::Get().endGame());
    EXPECT_EQ(game.traceCount("Arbiter: main menu"), menus);
    EXPECT_EQ(Me()->xp(), xp);
    EXPECT_EQ(Me()->cash(), cash);
    EXPECT_EQ(Me()->level(), level);
    EXPECT_FALSE(popupsLeft());
    EXPECT_FALSE(Shown<PlayHud>());
}

struct StageSize {
    int width, height;
};

// While the result shows, the play HUD stays beneath it with its menu button: on every
// screen shape the popup takes the taps, so no pause menu (and no second end of the
// visit) opens from under it.
class ResultOverHudTest : public ProgramRoadTest, public ::testing::WithParamInterface<StageSize> {
protected:
    ResultOverHudTest() : ProgramRoadTest(Phone(GetParam().width, GetParam().height)) {}
};

TEST_P(ResultOverHudTest, TheResultTakesTheTapsMeantForThePlayHudBeneathIt) {
    Me()->completeStoryStep(1, 3);
    Me()->completeStoryStep(2, 3);
    Me()->setPromoBit(UserDataObject::BIT_TUTORIAL_WALKINS, true);
    PlayPipe::Get().clearUnlocks();
    MapScreen::Reset();
    ASSERT_NO_FATAL_FAILURE(openWalkIns());
    ASSERT_NO_FATAL_FAILURE(openFirstWalkIn());
    PlayArbiter::Get().gameOver();
    ASSERT_TRUE(Shown<PlayResult>());
    ASSERT_TRUE(Shown<PlayHud>());
    game.frames(60);
    // Every point of the stage finds the popup, whatever lies beneath.
    const GpuNode* popup = PlayResult::Get().asset().get();
    auto& stage = *GpuManager::Get().getGpuLayer();
    const int width = GetParam().width, height = GetParam().height;
    int through = 0;
    std::string first;
    for (int y = 4; y < height; y += 24) {
        for (int x = 4; x < width; x += 24) {
            const GpuNode* hit = stage.hitTest({static_cast<double>(x), static_cast<double>(y)});
            const GpuNode* up = hit;
            while (up && up != popup) up = up->parent();
            if (up) continue;
            if (through++ == 0)
                first = std::to_string(x) + "," + std::to_string(y) + " " +
                        (hit ? hit->name() : std::string("nothing"));
        }
    }
    EXPECT_EQ(through, 0) << "first at " << first;
    tapHudMenu();
    game.frames(30);
    EXPECT_FALSE(Shown<PlayMenu>());
    EXPECT_EQ(Phase(), PlayArbiter::Phase::Result);
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultOverHudTest,
                         ::testing::Values(StageSize{640, 960}, StageSize{920, 1380},
                                           StageSize{768, 1024}, StageSize{640, 1136},
                                           StageSize{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tulvane::testing
