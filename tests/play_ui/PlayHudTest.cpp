// The play HUD and the pause menu over real visits of both mini-games: the proposals
// left rolling on each spent proposal and the out-of-proposals clip, the speed clock's
// texts and animations in order, and the pause menu that stops only the speed clock.
#include "play/proposal/ProposalController.h"
#include "play/speed/SpeedController.h"
#include "play/ui/PlayMenu.h"
#include "play/ui/PlayUiUtil.h"
#include "play_ui/ScreenVisitFixture.h"
#include "ui/generated/playui_GameResult.h"
#include "ui/generated/playui_PlayHud.h"
#include "ui/generated/playui_PlayMenuPopup.h"

namespace tulvane::testing {
namespace {

// Gives short names to the long generated fields the tests read. The accessors look the objects up
// on each call and dereference them unchecked, so they need a layout that exists and, for the
// controllers, a visit in progress.
class HudScreen : public ScreenVisitTest {
protected:
    // Valid only during a proposal visit: for any other controller the cast gives null.
    static ProposalController& Proposal() {
        return *dynamic_cast<ProposalController*>(PlayArbiter::Get().playController());
    }
    // The same rule as Proposal: call it only while a speed visit is running.
    static SpeedController& Speed() {
        return *dynamic_cast<SpeedController*>(PlayArbiter::Get().playController());
    }
    static const playui_PlayHud& Hud() { return *PlayHud::Get().layout(); }
    static const playui_PlayMenuPopup& Menu() { return *PlayMenu::Get().layout(); }
    // The clip that rolls the number over. It carries two texts, read by OldValue and NewValue,
    // and on its first frame it stands for the old count.
    static orvex::ConvertedClip& Roll() {
        return *Hud().mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcProposalsRemaining;
    }
    static orvex::ConvertedClip& OutOfProposals() {
        return *Hud().mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcOutOfProposalAnimation;
    }
    static std::string OldValue() {
        return Hud()
            .mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcProposalsRemaining_mcOldValue_txtValue
            ->text();
    }
    static std::string NewValue() {
        return Hud()
            .mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcProposalsRemaining_mcNewValue_txtValue
            ->text();
    }
    // The speed part of the HUD. Its labels tell which animation the last change of the time
    // started: "tick", "tickBig" or "expired".
    static orvex::ConvertedClip& Clock() {
        return *Hud().mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcSpeedGameHudContent;
    }
    static std::string ClockText() {
        return Hud()
            .mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcSpeedGameHudContent_mcTimeRemaining_txtTimeRemainingValue
            ->text();
    }
    static std::string RoundText() {
        return Hud()
            .mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent_mcSpeedGameHudContent_txtRoundNumber
            ->text();
    }
    // A speed visit of three rounds, run up to the first round's play.
    void beginSpeed() {
        // Three categories make three rounds, which is where "Round 1 of 3" comes from.
        begin(visitor("speed", {"cake", "dress", "flower"}));
        seconds(7.5);
        ASSERT_EQ(Speed().state(), SpeedController::STATE_ANNOUNCE);
        // The test ends the countdown by hand through the stored callback; until then the round
        // stays announced and its clock does not run.
        screens.rest.countDownEnd.invoke();
        ASSERT_EQ(Speed().state(), SpeedController::STATE_PLAY);
    }
    // Fires the button's signal directly, with no position and no hit test. It therefore reaches
    // the handlers of a hidden button too, which the quit test relies on.
    static void Tap(const std::shared_ptr<orvex::UnscaledButton>& button) {
        button->triggered.emit();
    }
};

// Spends one proposal and looks at the roll closely, proposes the same product again, then spends
// the rest across all three categories until the count reaches zero. Each step compares the HUD
// with the number the test has counted itself.
TEST_F(HudScreen, TheProposalCountRollsOnEachSpentProposalUntilTheOutClipRestsOnStop) {
    begin(visitor("proposal", {"cake", "dress", "flower"}));
    auto& hud = PlayHud::Get();
    ASSERT_TRUE(hud.visible());
    EXPECT_EQ(Hud().mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent->currentFrameLabel(),
              "proposal");
    EXPECT_EQ(Hud().mc0_PlayHudTopLeftGroup_mcContent_mcGameTypeIcon->currentFrameLabel(),
              "proposal");
    ProposalController& game = Proposal();
    const int start = game.numProposals();
    // With a single proposal the first pick would already be the last one, and the
    // out-of-proposals clip would take the place of the roll.
    ASSERT_GT(start, 1);
    EXPECT_EQ(OldValue(), std::to_string(start));
    EXPECT_EQ(Roll().currentFrame(), 1);
    EXPECT_FALSE(Roll().isPlaying());
    EXPECT_TRUE(Roll().visible());
    EXPECT_FALSE(OutOfProposals().visible());

    game.gotoCategory("cake");
    // Taken as a copy, because the same product is proposed again after the shop has been used.
    const std::string first = screens.rest.shopProducts.at(0);
    screens.rest.pick(first);
    EXPECT_EQ(OldValue(), std::to_string(start));
    EXPECT_EQ(NewValue(), std::to_string(start - 1));
    EXPECT_EQ(Roll().currentFrame(), 1);
    EXPECT_TRUE(Roll().isPlaying());
    // Twelve frames are enough for the roll to run to its end and stop by itself.
    frame(12);
    EXPECT_FALSE(Roll().isPlaying());
    saveGolden("proposal-visit-hud-and-client");

    // Proposed again, a product costs nothing: the count rests on its unchanged number.
    game.productConfirmed(false);
    // If the count was 5 at the start, the first pick rolled 5 to 4. This one must show 4 at once,
    // on the first frame and without playing.
    screens.rest.pick(first);
    EXPECT_EQ(game.numProposals(), start - 1);
    EXPECT_EQ(OldValue(), std::to_string(start - 1));
    EXPECT_EQ(Roll().currentFrame(), 1);
    EXPECT_FALSE(Roll().isPlaying());

    // Every other proposal rolls from the old count to the new one.
    int spent = 1;
    for (const std::string category : {"cake", "dress", "flower"}) {
        // The order matters: closing a result can lead back to the shop, and the next line reads
        // the state anew and leaves the shop too, so the category is chosen from the list.
        if (game.state() == ProposalController::STATE_RESULT) game.productConfirmed(false);
        if (game.state() == ProposalController::STATE_SHOP) game.returnToList();
        game.gotoCategory(category);
        // The loop walks over a copy, so a change to the shop's list during the picks cannot
        // disturb it.
        for (const std::string& product : std::vector<std::string>(screens.rest.shopProducts)) {
            // A product that was already proposed costs nothing. Counting it would put the test's
            // own number ahead of the game's, which is also why the count of spent proposals
            // starts at 1 for the first pick above.
            if (game.hasItemProgress(category, product)) continue;
            if (game.state() == ProposalController::STATE_RESULT) game.productConfirmed(false);
            screens.rest.pick(product);
            ++spent;
            // With 5 at the start, the second paid pick leaves 3 and rolls from 4 to 3; the fifth
            // leaves 0 and goes on to the last part of the loop.
            const int left = start - spent;
            SCOPED_TRACE(left);
            if (left > 0) {
                EXPECT_EQ(OldValue(), std::to_string(left + 1));
                EXPECT_EQ(NewValue(), std::to_string(left));
                EXPECT_TRUE(Roll().visible());
                EXPECT_EQ(Roll().currentFrame(), 1);
                // A single frame passes before the next pick, so each roll has to start again from
                // frame 1 without waiting for the earlier one to be given its full time.
                frame();
                continue;
            }
            // The last one: the count goes and the out-of-proposals clip plays.
            EXPECT_FALSE(Roll().visible());
            EXPECT_TRUE(OutOfProposals().visible());
            EXPECT_EQ(OutOfProposals().currentFrame(), 1);
            EXPECT_TRUE(OutOfProposals().isPlaying());
            frame(30);
            EXPECT_EQ(OutOfProposals().currentFrameLabel(), "stop");
            EXPECT_FALSE(OutOfProposals().isPlaying());
            // Moved away from "stop" by hand, so that the next call has something to put right. It
            // must go straight to the label and not play the clip again.
            OutOfProposals().seekAndStop(1);
            hud.updateProposals();  // nothing spent since: it rests on "stop"
            EXPECT_EQ(OutOfProposals().currentFrameLabel(), "stop");
            EXPECT_FALSE(OutOfProposals().isPlaying());
            return;
        }
    }
    // Reached only when the three categories run out of new products while proposals are still
    // left.
    FAIL() << "the proposals never ran out";
}

// Collects every change of the clock's text together with the label of the animation at that
// moment, then compares the whole list. A missing, repeated or misplaced second makes the lists
// differ.
TEST_F(HudScreen, TheSpeedClockTicksOncePerSecondBigFromThreeAndExpiresOnce) {
    begin(visitor("speed", {"cake", "dress", "flower"}));
    // Shown, it reads 0:00 and the first round, standing still.
    EXPECT_EQ(Hud().mc0_PlayHudTopCenterGroup_mcContent_mcPlayHudContent->currentFrameLabel(),
              "speed");
    EXPECT_EQ(Hud().mc0_PlayHudTopLeftGroup_mcContent_mcGameTypeIcon->currentFrameLabel(), "speed");
    EXPECT_EQ(ClockText(), "0:00");
    EXPECT_EQ(RoundText(), "Round 1 of 3");
    EXPECT_FALSE(Clock().isPlaying());

    std::vector<std::string> shown;
    // Notes an entry only when a frame changes the text, so an animation replayed over the same
    // text would not show in the list. The label checks at the end of the test cover that case.
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const std::string before = ClockText();
            frame();
            if (ClockText() != before)
                shown.push_back(ClockText() + " " + Clock().currentLabel().value_or("-"));
        }
    };
    // One frame is enough for the HUD to swap the resting 0:00 for the full 20 seconds.
    watch(1);
    EXPECT_EQ(shown, std::vector<std::string>{"0:20 tick"});
    watch(static_cast<int>(7.5 * 24));
    EXPECT_EQ(shown.size(), 1u) << "no time passes before the first round plays";
    screens.rest.countDownEnd.invoke();
    // One second more than the clock holds, which leaves room for a second expiry to show up if
    // there were one.
    watch(21 * 24);

    std::vector<std::string> expected = {"0:20 tick"};
    // Sixteen entries, from "0:19 tick" down to "0:04 tick"; below ten a zero is put in front, as
    // in "0:09 tick". With the first entry and the last four the list has 21.
    for (int s = 19; s >= 4; --s)
        expected.push_back("0:" + (s < 10 ? "0" : std::string()) + std::to_string(s) + " tick");
    for (const char* s : {"0:03 tickBig", "0:02 tickBig", "0:01 tickBig", "0:00 expired"})
        expected.push_back(s);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Speed().state(), SpeedController::STATE_RESULT);
    // "expired" played once: the clip rests at its end while the result shows.
    EXPECT_FALSE(Clock().isPlaying());
    EXPECT_EQ(Clock().currentLabel(), "stopExpired");
    EXPECT_EQ(RoundText(), "Round 1 of 3");
}

// The clock shows whole seconds rounded up, so 0.8 s reads 0:01. Here the time left is less than
// the wrong guess costs, and the text must stop at 0:00 and not go negative.
TEST_F(HudScreen, AWrongGuessBelowZeroShowsZeroAndExpiresOnce) {
    beginSpeed();
    seconds(19.2);  // 0.8 s left, shown as 0:01
    EXPECT_EQ(ClockText(), "0:01");
    // Looks for a product on offer that lacks the wanted tag. If all of them have it the result is
    // empty, and the assertion below ends the test before a pick that would prove nothing.
    const std::string wrong = [&] {
        for (const std::string& product : screens.rest.shopProducts) {
            const auto tags = catalogue.tagsOf(product);
            if (std::find(tags.begin(), tags.end(), Speed().wantedTag()) == tags.end())
                return product;
        }
        return std::string();
    }();
    ASSERT_FALSE(wrong.empty());
    screens.rest.pick(wrong);
    screens.rest.onResultClose.invoke();  // the next play finds no time left
    EXPECT_EQ(ClockText(), "0:00");
    EXPECT_EQ(Clock().currentFrameLabel(), "expired");
    // Long enough for "expired" to play out; a second start would leave the clip on another label
    // than its resting one.
    frame(40);
    EXPECT_EQ(ClockText(), "0:00");
    EXPECT_EQ(Clock().currentLabel(), "stopExpired");
}

// Checks three things side by side: the round's time, which must stand, the client's body, which
// must keep moving, and the menu's own animation, whose end sets the time going again.
TEST_F(HudScreen, ThePauseMenuStopsOnlyTheSpeedClockUntilItsOutAnimationEnds) {
    beginSpeed();
    // Of 20 seconds 14.8 are left, shown rounded up as 0:15.
    seconds(5.2);
    EXPECT_EQ(ClockText(), "0:15");
    Tap(Hud().mc0_PlayHudTopRightGroup_mcContent_btnMenu);
    auto& menu = PlayMenu::Get();
    ASSERT_TRUE(menu.visible());
    EXPECT_TRUE(Speed().paused());
    EXPECT_EQ(Menu().mc0_PlayMenuPopupCenterGroup_mcContent->currentFrameLabel(), "popupIn");
    frame(12);
    saveGolden("speed-visit-pause-menu");

    // The clock stands; the client's animations and the menu's own go on.
    const double left = Speed().timeLeft();
    // Keeps both the clip and its frame, because the rig may put another body clip in place during
    // the wait. Either a new clip or a new frame proves that the client still moves.
    const auto body = ClientUI::Get().rig().bodyClip()->childAs<orvex::ConvertedClip>("mcBody");
    const int bodyFrame = body->currentFrame();
    // Were the clock still running, 11.8 s would be left and the text would read 0:12.
    seconds(3);
    // Exact equality is meant here: a paused clock takes nothing off, so not even a rounding
    // difference is allowed.
    EXPECT_EQ(Speed().timeLeft(), left);
    EXPECT_EQ(ClockText(), "0:15");
    const auto bodyNow = ClientUI::Get().rig().bodyClip()->childAs<orvex::ConvertedClip>("mcBody");
    EXPECT_TRUE(bodyNow != body || bodyNow->currentFrame() != bodyFrame);
    EXPECT_EQ(menu.uiLayer(), GameUiManager::LAYER_TOP);

    // Resumed, the clock waits for the menu's "popupOut" to end.
    Tap(Menu().mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnResume);
    EXPECT_EQ(Menu().mc0_PlayMenuPopupCenterGroup_mcContent->currentFrameLabel(), "popupOut");
    frame();
    EXPECT_TRUE(Speed().paused());
    EXPECT_EQ(Speed().timeLeft(), left);
    // This second covers the rest of "popupOut" and some play after it. How much of it the clock
    // gets depends on the clip's length, so the check below asks only for less time than before.
    seconds(1);
    EXPECT_FALSE(menu.visible());
    EXPECT_FALSE(Speed().paused());
    EXPECT_LT(Speed().timeLeft(), left);
}

// The number stored for each click shows whether it could be heard: 1 with the sound on, 0 with it
// off. Opening the menu makes the first click.
TEST_F(HudScreen, TheSwitchesReadTheSettingsAndTheirClickSoundsBeforeTheChange) {
    begin(visitor("speed", {"cake", "dress", "flower"}));
    const auto& wrapper = Menu();
    const auto musicText = [&] {
        return wrapper
            .mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic_mcContent_txtOnOff
            ->text();
    };
    const auto soundText = [&] {
        return wrapper
            .mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds_mcContent_txtOnOff
            ->text();
    };
    PlayMenu::Show();
    EXPECT_EQ(clicks(), std::vector<double>{1});
    EXPECT_EQ(musicText(), "Music On");
    EXPECT_EQ(soundText(), "Sound On");
    frame();

    // The click is played before the setting flips. Turning the sound off is therefore noted as 1,
    // and turning it on again as 0.
    Tap(wrapper.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds);
    EXPECT_EQ(soundText(), "Sound Off");
    EXPECT_FALSE(UserDataObject::Me()->soundOn());
    frame();
    Tap(wrapper.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds);
    EXPECT_EQ(soundText(), "Sound On");
    // Turned off, the tap is still heard; turned back on, it is not.
    EXPECT_EQ(clicks(), (std::vector<double>{1, 1, 0}));
    frame();

    Tap(wrapper.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic);
    EXPECT_EQ(musicText(), "Music Off");
    EXPECT_FALSE(UserDataObject::Me()->musicOn());
    EXPECT_EQ(soundText(), "Sound On");
    // Only the number of clicks matters here: the music switch clicks like the others and leaves
    // the sound setting alone.
    EXPECT_EQ(clicks().size(), 4u);
}

TEST_F(HudScreen, QuitDuringTheSpeedResultEndsTheVisitWithoutAResult) {
    beginSpeed();
    // The clock holds 20 seconds, so after 21 the round is over and its result is showing.
    seconds(21);
    ASSERT_EQ(Speed().state(), SpeedController::STATE_RESULT);
    PlayMenu::Show();
    frame(6);
    Tap(Menu().mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnQuit);
    EXPECT_FALSE(PlayArbiter::Get().isInPlay());
    // Gives anything the round had still waiting the time to fire after the quit.
    seconds(6);
    EXPECT_FALSE(screens.rest.saw("showResult 0 0 0"));
    // Looks for any result at all, whatever its numbers, where the line above rules out one exact
    // entry.
    EXPECT_TRUE(screens.rest.only("showResult").empty());
    EXPECT_FALSE(PlayMenu::Get().visible());
    EXPECT_FALSE(PlayHud::Get().visible());
    EXPECT_TRUE(screens.rest.saw("enterMainMenu 1"));
    // Hidden, the menu's buttons do nothing.
    Tap(Menu().mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnQuit);
    // The second tap does reach the hidden button, yet the main menu must have been entered just
    // once.
    EXPECT_EQ(screens.rest.only("enterMainMenu").size(), 1u);
}

// The result popup's hearts clip, built on its own.
TEST_F(HudScreen, HeartsFillToTheScoreAndAnEarlierUseLeavesNothingBehind) {
    auto result = std::make_shared<playui_GameResult>(false);
    const auto hearts = result->mc0_GameResultCenterGroup_mcContent_mcHearts;
    ASSERT_NE(hearts, nullptr);
    // The popup is not opened by its own screen here, so the test puts it on the stage for the
    // frames to reach its clips.
    display->root()->addChild(result);
    int fives = 0, threes = 0;
    PlayUiUtil::PlayHeartAnim(hearts, 5, Callback([&] { ++fives; }));
    EXPECT_EQ(hearts->currentFrame(), 1);
    frame(60);
    EXPECT_EQ(hearts->currentFrameLabel(), "heart5InEnd");
    EXPECT_EQ(fives, 1);

    // The same clip is used again with another callback. If the first one were still attached, the
    // count for five would rise to 2.
    PlayUiUtil::PlayHeartAnim(hearts, 3, Callback([&] { ++threes; }));
    frame(60);
    EXPECT_EQ(hearts->currentFrameLabel(), "heart3InEnd");
    EXPECT_FALSE(hearts->isPlaying());
    EXPECT_EQ(threes, 1);
    EXPECT_EQ(fives, 1);

    // With the last argument set the clip jumps to its end within the call, so no frame is run
    // before the checks.
    PlayUiUtil::PlayHeartAnim(hearts, 4, nullptr, true);
    EXPECT_EQ(hearts->currentFrameLabel(), "heart4InEnd");
    EXPECT_FALSE(hearts->isPlaying());
    // A score of zero has no end label to rest on; the clip goes back to its first frame, clearing
    // the four hearts before it.
    PlayUiUtil::PlayHeartAnim(hearts, 0, nullptr, true);
    EXPECT_EQ(hearts->currentFrame(), 1);
    EXPECT_EQ(threes, 1);
}

}  // namespace
}  // namespace tulvane::testing
