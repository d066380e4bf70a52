/*
 * Runs a LevelUpBar by hand and checks what it draws into its progress meter and reports through
 * its callbacks. Setup gives the start level, its xp and a function for the xp each level needs,
 * and draws once; earnXp then starts a timed run that advances with GameLoop updates until it
 * reaches the target. Levels and progress are read as one number, so 4.5 is halfway through level
 * 4. A level-up clip handed over with setupLevelUpAnim can hold the run, and the tests advance
 * that clip separately from the loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsFixture.h"
#include "framework/core/GameLoop.h"
#include "framework/graphics/ui_mobile/LevelUpBar.h"
#include "orvex/ConvertedClip.h"
#include "orvex/FrameData.h"
#include "platform/controls/ProgressMeter.h"
#include "platform/gpu/GpuEasing.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane;
using tulvane::orvex::ConvertedClip;

namespace {

// What the bar's callbacks saw.
struct Drawing {
    std::int32_t xpInLevel, level, earned;
    // The meter's value at the moment of the callback; the bar sets the meter first, so it belongs
    // to the numbers beside it.
    double value;
};

// A bar on a progress meter with a T table (levels not in it need 100), driven by
// hand through the frame loop; the level-up clip is advanced by hand too.
class LevelUpBarTest : public GraphicsTest {
protected:
    LevelUpBarTest() {
        // The dispose test provokes an error report, which has to end up in the log rather than be
        // thrown.
        reportErrorsQuietly();
        bar = std::make_unique<LevelUpBar>(
            meter, Callback([this](std::int32_t level) { levelUps.push_back(level); }),
            Callback([this](std::int32_t xp, std::int32_t level, std::int32_t earned) {
                drawings.push_back({xp, level, earned, meter->value()});
            }));
    }

    // The table is read at each call, not copied, so a test that changes steps changes what a bar
    // already set up will see.
    Callback toNext() {
        return Callback([this](std::int32_t level) {
            const auto it = steps.find(level);
            return it == steps.end() ? 100.0 : it->second;
        });
    }
    Callback done() {
        return Callback([this] { ++doneCount; });
    }
    // Frame-loop ticks of `dt` until `seconds` have passed (steps that add up exactly).
    void tick(double seconds, double dt = 0.125) {
        // Whole steps are run until the time is covered, so 0.8 seconds takes seven ticks of
        // 0.125, or 0.875. The small slack keeps a rounding error in the sum from adding a tick.
        for (double t = 0; t < seconds - 1e-9; t += dt) GameLoop::Get().update(dt);
    }
    // A clip of `frames` frames, each showing one quad, off any clock.
    static std::shared_ptr<ConvertedClip> levelUpClip(int frames) {
        auto clip = std::make_shared<ConvertedClip>();
        auto data = std::make_shared<orvex::FrameData>(frames);
        for (int f = 1; f <= frames; ++f) {
            orvex::ObjectFrameData entry;
            entry.name = "q" + std::to_string(f);
            entry.gpuObject = std::make_shared<platform::gpu::GpuQuad>(1, 1, 0xFFFFFF);
            data->setFrame(f, {entry});
        }
        // Ten frames a second makes 0.1 seconds of advanceTime one frame, which the hold and
        // dispose tests count on.
        clip->setFrameRate(10);
        clip->setFrameData(data);
        clip->setSceneData(std::make_shared<const ConvertedClip::SceneList>(
            ConvertedClip::SceneList{{"main", {}, frames}}));
        clip->setStopFrames(std::make_shared<ConvertedClip::StopFrames>());
        clip->initFrame();
        return clip;
    }

    std::shared_ptr<platform::controls::ProgressMeter> meter =
        std::make_shared<platform::controls::ProgressMeter>();
    std::map<std::int32_t, double> steps;
    std::vector<std::int32_t> levelUps;
    std::vector<Drawing> drawings;
    int doneCount = 0;
    // Declared last and so destroyed first: the bar goes while the meter and the lists its
    // callbacks write to still exist, and before the base class resets the process state.
    std::unique_ptr<LevelUpBar> bar;
};

TEST_F(LevelUpBarTest, AGainAcrossALevelFillsStartsAgainAndEndsInsideTheNextLevel) {
    steps = {{3, 100}, {4, 80}};
    bar->setup(3, 50, toNext());
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_EQ(drawings[0].xpInLevel, 50);
    EXPECT_EQ(drawings[0].level, 3);
    EXPECT_EQ(drawings[0].earned, 0) << "the start drawing has earned nothing";
    EXPECT_DOUBLE_EQ(meter->value(), 0.5);

    bar->earnXp(2, 120, done());
    // Of the 120 xp, 50 finish level 3 and 70 go into level 4, which needs 80: 4 + 70/80 = 4.875.
    EXPECT_DOUBLE_EQ(bar->targetLevel(), 4 + 70.0 / 80);
    tick(2);
    EXPECT_EQ(levelUps, std::vector<std::int32_t>{4});
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(GameLoop::Get().tickCount(), 0u) << "the run left the frame loop";

    // The bar rose within level 3, then began again low in level 4.
    std::size_t firstOfFour = 0;
    // Starts at 1 because each drawing is compared with the one before it; this also leaves 0 free
    // to mean that level 4 has not been found.
    for (std::size_t i = 1; i < drawings.size(); ++i) {
        if (drawings[i].level == 4 && !firstOfFour) firstOfFour = i;
        if (drawings[i].level == 3) {
            EXPECT_GE(drawings[i].value, drawings[i - 1].value);
        }
    }
    ASSERT_GT(firstOfFour, 1u);
    EXPECT_GT(drawings[firstOfFour - 1].value, 0.8);
    EXPECT_LT(drawings[firstOfFour].value, drawings[firstOfFour - 1].value);
    const Drawing& last = drawings.back();
    EXPECT_EQ(last.level, 4);
    EXPECT_EQ(last.xpInLevel, 70);
    EXPECT_EQ(last.earned, 120) << "the whole gain at the end";
    EXPECT_DOUBLE_EQ(last.value, 70.0 / 80);

    // Halfway through the time the eased progress is one half.
    drawings.clear();
    bar->setup(3, 50, toNext());
    bar->earnXp(2, 120, done());
    tick(1);
    const double half = platform::gpu::GpuEasing::EaseInOut(0.5);
    // Earned xp is rounded to the nearest whole number: 120 * 0.5 + 0.5 floors to 60.
    EXPECT_EQ(drawings.back().earned, static_cast<std::int32_t>(std::floor(120 * half + 0.5)));
}

TEST_F(LevelUpBarTest, TargetsOfGains) {
    struct Case {
        const char* what;
        std::int32_t level, xp, gain;
        double target;
    };
    // The table is empty, so each level needs 100. From level 2 with 10 xp a gain of 90 fills the
    // level exactly and counts as the start of level 3, not as a full level 2. From level 1 a gain
    // of 350 uses up three levels and leaves 50 in level 4.
    const Case cases[] = {
        {"inside the level", 2, 10, 30, 2.4},
        {"to the xp that passes the level: the next level's start", 2, 10, 90, 3},
        {"one past it", 2, 10, 91, 3.01},
        {"across three levels", 1, 0, 350, 4.5},
        {"nothing", 5, 25, 0, 5.25},
    };
    for (const Case& c : cases) {
        bar->setup(c.level, c.xp, toNext());
        bar->earnXp(1, c.gain);
        EXPECT_NEAR(bar->targetLevel(), c.target, 1e-12) << c.what;
        // Ends the run before the next case sets the bar up again.
        bar->stop();
    }
}

TEST_F(LevelUpBarTest, CrossingTwoLevelsInOneFrameCallsTheLevelUpOnceWithTheHigher) {
    steps = {{1, 10}, {2, 10}, {3, 10}};
    bar->setup(1, 0, toNext());
    bar->earnXp(1, 25, done());
    // One update as long as the whole run takes the bar from 1 to 3.5, passing levels 2 and 3 in
    // the same drawing.
    GameLoop::Get().update(1);
    EXPECT_EQ(levelUps, std::vector<std::int32_t>{3});
    EXPECT_DOUBLE_EQ(meter->value(), 0.5);
    EXPECT_EQ(doneCount, 1);
}

TEST_F(LevelUpBarTest, NothingEarnedMovesNothingAndEndsWhenTheTimeIsUp) {
    bar->setup(7, 40, toNext());
    bar->earnXp(1, 0, done());
    // Seven of the eight ticks: a run without gain has its target from the start, but it still has
    // to last its full second before done is called.
    tick(0.875);
    EXPECT_EQ(doneCount, 0);
    tick(0.125);
    EXPECT_EQ(doneCount, 1);
    EXPECT_TRUE(levelUps.empty());
    for (const Drawing& d : drawings) {
        EXPECT_EQ(d.xpInLevel, 40);
        EXPECT_NEAR(d.value, 0.4, 1e-12);
    }

    // Set up again after the run: the start state, and no second done callback.
    drawings.clear();
    bar->setup(8, 10, toNext());
    // A setup without earnXp starts no run, so a whole second of ticks adds no drawing to the one
    // setup made.
    tick(1);
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_EQ(drawings[0].level, 8);
    EXPECT_EQ(doneCount, 1);
}

TEST_F(LevelUpBarTest, ARunWithoutTimeEndsAtItsFirstDrawingOnTheTarget) {
    steps = {{1, 30}};
    // NaN compares false with everything, so a plain test of elapsed time against the run time
    // would not end that run.
    for (const double time : {0.0, -1.0, std::nan("")}) {
        doneCount = 0;
        bar->setup(1, 0, toNext());
        bar->earnXp(time, 45, done());
        GameLoop::Get().update(0.01);
        EXPECT_EQ(doneCount, 1) << time;
        EXPECT_EQ(drawings.back().level, 2) << time;
        EXPECT_EQ(drawings.back().xpInLevel, 15) << time;
        EXPECT_EQ(drawings.back().earned, 45) << time;
        EXPECT_EQ(GameLoop::Get().tickCount(), 0u) << time;
    }
}

TEST_F(LevelUpBarTest, ALevelWithoutAPositiveXpStepStopsTheGainThere) {
    for (const double step : {0.0, -5.0, std::nan("")}) {
        // From 5 xp in level 1 the gain crosses levels 1 and 2, and the rest is given up at the
        // start of level 3, whose step can be neither subtracted nor divided by.
        steps = {{1, 10}, {2, 10}, {3, step}};
        levelUps.clear();
        doneCount = 0;
        bar->setup(1, 5, toNext());
        bar->earnXp(1, 1000, done());  // would never end without the stop
        EXPECT_DOUBLE_EQ(bar->targetLevel(), 3) << step;
        tick(1);
        EXPECT_EQ(levelUps.back(), 3) << step;
        EXPECT_DOUBLE_EQ(meter->value(), 0) << step;
        EXPECT_EQ(drawings.back().xpInLevel, 0) << step;
        EXPECT_EQ(doneCount, 1) << step;

        // Set up at such a level: its start, not a factor that is no number.
        bar->setup(3, 50, toNext());
        EXPECT_EQ(drawings.back().level, 3) << step;
        EXPECT_DOUBLE_EQ(meter->value(), 0) << step;
    }
    EXPECT_GT(traceCount("LevelUpBar: level 3 has no xp to the next level"), 0);
}

TEST_F(LevelUpBarTest, HoldingOnLevelUpWaitsForTheClipsLastFrame) {
    steps = {{1, 10}, {2, 10}};
    auto clip = levelUpClip(4);
    // A level-up therefore has to send the clip back to frame 1; merely playing on from its last
    // frame would show nothing.
    clip->seekAndStop(4);  // the clip rests on its last frame until a level-up
    bar->setupLevelUpAnim(clip, true);
    EXPECT_FALSE(clip->loop());
    bar->setup(1, 0, toNext());
    bar->earnXp(1, 15, done());
    // The fifth tick is the one that crosses into level 2. That leaves 0.375 of the run's one
    // second, which is what the ticks after the hold make up.
    tick(0.625);
    ASSERT_EQ(levelUps, std::vector<std::int32_t>{2});
    EXPECT_TRUE(bar->paused());
    EXPECT_DOUBLE_EQ(meter->value(), 0) << "the new level shown empty";
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 1);

    // Held: neither the bar nor its time moves.
    const std::size_t drawn = drawings.size();
    tick(5);
    EXPECT_EQ(drawings.size(), drawn);
    EXPECT_EQ(doneCount, 0);

    clip->advanceTime(0.2);  // frames 2 and 3
    EXPECT_TRUE(bar->paused());
    // Reaching frame 4 runs the script on the clip's last frame, and that releases the bar.
    clip->advanceTime(0.1);  // the last frame
    EXPECT_FALSE(bar->paused());
    tick(0.375);
    EXPECT_EQ(doneCount, 1) << "the run lasts its time plus the hold";
    EXPECT_DOUBLE_EQ(meter->value(), 0.5);
    EXPECT_EQ(levelUps.size(), 1u);

    // Without holds the clip still plays, and the bar does not wait.
    levelUps.clear();
    doneCount = 0;
    bar->setupLevelUpAnim(clip, false);
    bar->setup(1, 0, toNext());
    bar->earnXp(1, 15, done());
    tick(1);
    EXPECT_EQ(levelUps, std::vector<std::int32_t>{2});
    EXPECT_FALSE(bar->paused());
    EXPECT_EQ(doneCount, 1);
    EXPECT_TRUE(clip->isPlaying());
    // The clip stood on frame 4 after the first run, so frame 1 shows that the level-up restarted
    // it. It stays there because nothing here advances it.
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(LevelUpBarTest, DisposeLeavesTheLoopAndTheClipsEndThenReportsTheMissingClip) {
    steps = {{1, 10}};
    auto clip = levelUpClip(2);
    bar->setupLevelUpAnim(clip, true);
    bar->setup(1, 0, toNext());
    bar->earnXp(1, 30, done());
    tick(0.8);
    ASSERT_TRUE(bar->paused());
    // The bar lets go of its clip while the hold is on, but the script stays on the clip's last
    // frame and runs when the clip gets there.
    bar->dispose();
    EXPECT_EQ(GameLoop::Get().tickCount(), 0u);
    bar->stop();  // again: nothing
    const std::size_t drawn = drawings.size();
    bar->setPaused(false);
    bar->update(1, false);  // no bar, no functions: nothing to draw into
    EXPECT_EQ(drawings.size(), drawn);

    const char* const missing = "level up anim completed without mLevelUpClip set";
    EXPECT_FALSE(wasLogged(missing));
    // One frame on is the last of two. The script finds a bar that has no clip any more and
    // reports it.
    clip->advanceTime(0.1);
    EXPECT_TRUE(wasLogged(missing));
    const std::size_t reports = logged.size();

    // A bar destroyed while it runs leaves nothing behind in the loop or the clip.
    bar = std::make_unique<LevelUpBar>(meter);
    clip = levelUpClip(2);
    bar->setupLevelUpAnim(clip, true);
    bar->setup(1, 0, toNext());
    bar->earnXp(1, 30, done());
    // Destroyed without dispose or stop while the run is in the loop, so the destructor alone has
    // to take it out.
    bar.reset();
    EXPECT_EQ(GameLoop::Get().tickCount(), 0u);
    // No level-up came before the bar went, so the clip is started by hand to reach its last
    // frame.
    clip->seekAndPlay(1);
    clip->advanceTime(0.1);
    EXPECT_EQ(logged.size(), reports) << "the frame script died with its bar";
}

}  // namespace
