// The story map in the running program: steps by story progress and level, hearts on
// passed steps, the transitions after a visit, the walk-in button from story position
// 3, and dragging, where a drag over 5 pixels released on a step opens nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "play/PlayPipe.h"
#include "play/ui/CutsceneScreen.h"
#include "play/ui/PlayLoadingScreen.h"
#include "support/ReviewPicture.h"
#include "ui/generated/newUserFlow_WalkInsTip.h"
#include "ui/generated/ui_GameMap.h"
#include "ui/generated/ui_Stage.h"
#include "ui/nuf/TutorialWalkInsPopup.h"
#include "ui/screen/map/CutsceneLoadStateAssets.h"
#include "ui/screen/map/MapScreen.h"
#include "ui_screen/MenuWorld.h"

namespace tulvane::testing {
namespace {

class MapScreenTest : public MenuTest {
protected:
    explicit MapScreenTest(GameDriver::Options options = {}) : MenuTest(options) {}

    static MapScreen& map() { return *GameUiManager::Get().cached<MapScreen>(); }
    static MapScreenElement& step(int n) { return *map().element(n); }
    static std::string anim(int n) {
        return step(n).animationController().currentAnim().value_or("");
    }
    static bool placeShown(int n) { return step(n).place()->visible(); }
    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    static std::shared_ptr<orvex::ConvertedClip> content(const std::string& name) {
        return map().layout()->mc0_GameMapTopCenterGroup_mcContent->childAs<orvex::ConvertedClip>(
            name);
    }
    // Scores the steps before `position` without the one-shot values of a visit.
    static void passSteps(int before, int score = 3) {
        for (int n = 1; n < before; ++n) me()->completeStoryStep(n, score);
        PlayPipe::Get().clearUnlocks();
    }
    // Shows the map again, as a tab choice does.
    void reshow() {
        hud().gotoTab(MenuHud::TAB_GAME);
        game.frames(1);
    }
    // The step button's middle on the stage.
    static platform::gpu::GpuPoint stepAt(int n) {
        return middle(*step(n).stageClip()->mc0_btnStage);
    }
    std::string walkInCount() const {
        return map()
            .layout()
            ->mc0_GameMapBottomLeftGroup_mcContent_mcAnimationWrapper_mcClientNumber_txtClientNumber
            ->text();
    }
    bool visitStarted() const { return PlayPipe::Get().client().has_value(); }
};

TEST_F(MapScreenTest, ANewPlayerHasStepOneHighlightedAndLaterLocationsLocked) {
    ASSERT_EQ(StoryStaticDataObject::LastOrder(), 12);
    EXPECT_EQ(anim(1), "highlight");
    EXPECT_TRUE(step(1).enabled());
    EXPECT_EQ(anim(2), "lock");
    EXPECT_FALSE(step(2).enabled());
    EXPECT_TRUE(placeShown(2));
    for (int n = 3; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(placeShown(n));
        EXPECT_FALSE(step(n).enabled());
    }
    EXPECT_TRUE(content("mcPathStage1to2")->visible());
    EXPECT_EQ(content("mcPathStage2to3")->currentLabel(), "lock");
    EXPECT_FALSE(content("mcPathStage3to4")->visible());
    EXPECT_EQ(content("mcClient1")->currentLabel(), "unlocked");
    const char* const levels[] = {"Level 5", "Level 8", "Level 10"};
    for (int order = 2; order <= 4; ++order) {
        SCOPED_TRACE(order);
        EXPECT_EQ(content("mcClient" + std::to_string(order))->currentLabel(), "lock");
        const auto lock = content("mcLockClient" + std::to_string(order));
        EXPECT_EQ(lock->currentLabel(), "lock");
        const auto text = lock->childAs<orvex::ConvertedSprite>("mcLockContent");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->childAs<platform::gpu::GpuTextLabel>("txtUnlockLabel")->text(),
                  "Unlocked at");
        EXPECT_EQ(text->childAs<platform::gpu::GpuTextLabel>("txtUnlockValue")->text(),
                  levels[order - 2]);
    }
    EXPECT_FALSE(map().layout()->mc0_GameMapBottomLeftGroup_mcContent->visible());
    EXPECT_TRUE(step(1).stageClip()->mc0_mcIcon->currentLabel().has_value());
}

TEST_F(MapScreenTest, PassedStepsStandOnTheirHeartsAndLocationsOpenByLevel) {
    me()->setLevel(5);
    me()->completeStoryStep(1, 4);
    me()->completeStoryStep(2, 2);
    PlayPipe::Get().clearUnlocks();
    reshow();
    EXPECT_EQ(anim(1), "finished");
    EXPECT_EQ(anim(2), "finished");
    EXPECT_EQ(step(1).stageClip()->mc0_mcHearts->currentFrameLabel(), "heart4InEnd");
    EXPECT_EQ(step(2).stageClip()->mc0_mcHearts->currentFrameLabel(), "heart2InEnd");
    EXPECT_FALSE(step(1).stageClip()->mc0_mcHearts->isPlaying());
    EXPECT_TRUE(step(1).enabled());  // a passed step can be replayed
    EXPECT_EQ(content("mcPathStage1to2")->currentLabel(), "unlocked");
    EXPECT_EQ(anim(3), "highlight");
    EXPECT_TRUE(step(3).enabled());
    EXPECT_EQ(anim(4), "lock");
    EXPECT_TRUE(placeShown(5));
    EXPECT_FALSE(placeShown(6));  // location 3 opens at level 8
    EXPECT_EQ(content("mcClient2")->currentLabel(), "unlocked");
    EXPECT_EQ(content("mcLockClient2")->currentLabel(), "unlocked");
    EXPECT_EQ(content("mcClient3")->currentLabel(), "lock");

    EXPECT_EQ(walkInCount(), std::to_string(me()->numWalkIns()));
}

TEST_F(MapScreenTest, AtStoryPositionThreeTheWalkInsTipShowsFirstThenTheButtonSlidesIn) {
    const auto& group = map().layout()->mc0_GameMapBottomLeftGroup_mcContent;
    passSteps(2);
    reshow();
    EXPECT_FALSE(group->visible());  // position 2: no walk-ins yet
    EXPECT_FALSE(shown<TutorialWalkInsPopup>());

    passSteps(3);
    reshow();
    ASSERT_TRUE(shown<TutorialWalkInsPopup>());
    EXPECT_FALSE(group->visible());
    EXPECT_EQ(walkInCount(), "10");  // a new player starts with a full count
    EXPECT_EQ(me()->numWalkIns(), 10);
    game.frames(30);
    tap(*ui().cached<TutorialWalkInsPopup>()
             ->layout()
             ->mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_btnContinue);
    EXPECT_TRUE(me()->getPromoBit(UserDataObject::BIT_TUTORIAL_WALKINS));
    ASSERT_TRUE(game.runUntil([] { return !shown<TutorialWalkInsPopup>(); }, 200));
    EXPECT_TRUE(group->visible());
    EXPECT_EQ(group->currentLabel(), "in");

    // Seen once, the tip stays away and the button stands shown.
    reshow();
    EXPECT_FALSE(shown<TutorialWalkInsPopup>());
    EXPECT_TRUE(group->visible());
    EXPECT_EQ(group->currentLabel(), "shown");
    // The missing walk-in records are made while the map is shown.
    EXPECT_EQ(ClientDataObject::GetAllWalkIns().size(), 10u);
}

TEST_F(MapScreenTest, AFirstPassPlaysTheHeartsThePathAndThenOpensTheNextStep) {
    me()->completeStoryStep(1, 5);  // as a visit does: the one-shot value is set
    ASSERT_EQ(PlayPipe::Get().justFinishedStep(), 1);
    reshow();
    EXPECT_EQ(PlayPipe::Get().justFinishedStep(), -1);  // used up by the show
    EXPECT_EQ(anim(1), "justFinished");
    EXPECT_EQ(anim(2), "lock");
    EXPECT_FALSE(step(2).enabled());

    ASSERT_TRUE(game.runUntil([] { return anim(2) == "unlocked"; }, 600));
    EXPECT_EQ(content("mcPathStage1to2")->currentLabel(), "justUnlocked");
    EXPECT_EQ(step(1).stageClip()->mc0_mcHearts->currentFrameLabel(), "heart5InEnd");
    EXPECT_FALSE(step(2).enabled());
    ASSERT_TRUE(game.runUntil([] { return anim(2) == "highlight"; }, 600));
    EXPECT_TRUE(step(2).enabled());

    // The next show has nothing more to play.
    reshow();
    EXPECT_EQ(anim(1), "finished");
    EXPECT_EQ(anim(2), "highlight");
}

TEST_F(MapScreenTest, ADragOverFivePixelsReleasedOnAStepOpensNothing) {
    const auto at = stepAt(1);
    game.drag(at.x, at.y + 20, at.x, at.y - 20, 4);
    game.frames(1);
    EXPECT_FALSE(visitStarted());
    EXPECT_TRUE(hud().visible());
    EXPECT_DOUBLE_EQ(map().desiredY(), -40);
    EXPECT_FALSE(map().isDragging());

    // The content eases toward the target: about 12.6 % of the way in a 60th of a
    // second, nearly all of it within a second.
    const auto& content = map().layout()->mc0_GameMapTopCenterGroup_mcContent;
    const double before = content->y();
    game.frames(1);
    EXPECT_LT(content->y(), before);
    game.frames(70);
    EXPECT_NEAR(content->y(), -40, 0.05);

    // Dragged beyond the top, it stops at 0; beyond the bottom, at the lowest place.
    const auto middle = stepAt(1);
    game.drag(middle.x, middle.y, middle.x, middle.y + 400, 8);
    EXPECT_DOUBLE_EQ(map().desiredY(), 0);
    for (int i = 0; i < 12; ++i) game.drag(320, 800, 320, 200, 6);
    EXPECT_DOUBLE_EQ(map().desiredY(), map().minScrollY());
    EXPECT_LT(map().minScrollY(), -1000);
    EXPECT_FALSE(visitStarted());
}

TEST_F(MapScreenTest, ATouchMovingFivePixelsOrLessOpensTheStep) {
    const auto at = stepAt(1);
    game.drag(at.x, at.y, at.x + 3, at.y + 5, 2);
    game.frames(1);
    ASSERT_TRUE(visitStarted());
    EXPECT_EQ(PlayPipe::Get().client()->mapPosition, 1);
    EXPECT_FALSE(PlayPipe::Get().client()->isWalkIn);
    EXPECT_FALSE(hud().visible());
    EXPECT_FALSE(shown<MapScreen>());
    EXPECT_DOUBLE_EQ(map().desiredY(), 0);
    // Behind the play loading screen the step's files load, then its cut-scene opens.
    EXPECT_TRUE(shown<PlayLoadingScreen>());
    ASSERT_TRUE(game.runUntil([this] { return shown<CutsceneScreen>(); }, 600));
    EXPECT_FALSE(shown<PlayLoadingScreen>());
}

TEST_F(MapScreenTest, AStepWhoseFilesNeverArriveLeadsBackToTheMap) {
    std::filesystem::remove(game.bundleDir() + "/asset/img/cutscene/step1.png");
    const auto at = stepAt(1);
    const double started = game.platform().clock.wallTimeMs();
    game.tap(at.x, at.y);
    game.frames(1);
    EXPECT_TRUE(shown<PlayLoadingScreen>());
    // The load gives up after its time limit, and the map is there again.
    ASSERT_TRUE(game.runUntil([this] { return shown<MapScreen>(); }, 400, 100));
    EXPECT_GE(game.platform().clock.wallTimeMs() - started,
              CutsceneLoadStateAssets::TIME_LIMIT * 1000);
    EXPECT_FALSE(shown<PlayLoadingScreen>());
    EXPECT_FALSE(shown<CutsceneScreen>());
    EXPECT_TRUE(hud().visible());
    EXPECT_EQ(anim(1), "highlight");
}

TEST_F(MapScreenTest, ALockedStepOpensNothingAndTheMapReopensWhereItWasLeft) {
    const auto at = stepAt(2);
    game.tap(at.x, at.y);
    game.frames(1);
    EXPECT_FALSE(visitStarted());

    game.drag(320, 700, 320, 600, 5);
    game.frames(80);
    const double y = map().layout()->mc0_GameMapTopCenterGroup_mcContent->y();
    EXPECT_LT(y, -99);
    hud().gotoTab(MenuHud::TAB_PLANNER);
    reshow();
    EXPECT_DOUBLE_EQ(map().layout()->mc0_GameMapTopCenterGroup_mcContent->y(), map().desiredY());
    EXPECT_NEAR(map().desiredY(), -100, 1e-9);
}

// The menu as the player first sees it, drawn headless: a picture for review.
class MapPictureTest : public MapScreenTest {
protected:
    MapPictureTest() : MapScreenTest(GameDriver::WithGraphics()) {}
};

TEST_F(MapPictureTest, TheHudOverTheMapIsDrawn) {
    if (!game.surface()) GTEST_SKIP() << "no headless OpenGL ES 2: " << game.graphicsError();
    // Not all one colour: the HUD's and the map's art are there.
    SaveForReview(game, "menu-hud-map", 5);
}

}  // namespace
}  // namespace tulvane::testing
