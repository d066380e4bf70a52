#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/datatypes/Instance.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "orvex/ConvertedClip.h"
#include "platform/controls/ProgressMeter.h"

namespace tulvane {

// An xp bar that runs from a level and the xp inside it to the state after a gain, on
// the frame loop, over a given time with an ease-in-out curve, across as many level
// boundaries as the gain covers. A level and the xp inside it make one level factor
// L + x / T(L), T being the xp needed to pass a level; the bar shows the factor's
// fraction.
//
// At each level change it plays the level-up clip from frame 1 and, when asked,
// shows the new level empty and holds still until the clip reaches its last frame;
// the run's time does not pass meanwhile.
//
// Callbacks: the level-up function gets the new level; the change function, at every
// drawing, the xp inside the level shown, the level and the xp earned so far (0 at the
// start, the whole gain at the end); the done callback comes once when a run's time
// is up.
//
// A level whose T is not a positive number cannot be passed: a gain stops at its
// start (and says so), instead of adding up for ever.
class LevelUpBar : public Instance {
public:
    using ProgressBar = platform::controls::ProgressMeter;

    explicit LevelUpBar(std::shared_ptr<ProgressBar> xpBar, Callback levelUpFunction = nullptr,
                        Callback changeFunction = nullptr);
    ~LevelUpBar() override;
    LevelUpBar(const LevelUpBar&) = delete;
    LevelUpBar& operator=(const LevelUpBar&) = delete;

    // T(level) is asked of `toNextLevelFunction` with the level; draws the start state.
    void setup(std::int32_t level, std::int32_t xp, Callback toNextLevelFunction);
    // A run of `time` seconds (at once, for none) that adds `xpEarned`, drawn on every
    // tick of the frame loop from the next one.
    void earnXp(double time, std::int32_t xpEarned, Callback doneCallback = nullptr);
    // One drawing, `dt` seconds after the last one; `start` draws the start state.
    void update(double dt, bool start);
    // Leaves the frame loop; the run stays where it is.
    void stop();
    bool paused() const { return mPaused; }
    void setPaused(bool paused) { mPaused = paused; }
    // The clip plays at each level change; it stops looping, and its last frame ends a
    // hold when `doPause` asks for holds. The clip keeps that frame script.
    void setupLevelUpAnim(std::shared_ptr<orvex::ConvertedClip> clip, bool doPause);
    // Stops, then drops the clip, the bar and the two functions.
    void dispose();

    // The level factor's target of the current run.
    double targetLevel() const { return mTargetLevel; }

private:
    // T(level), or 0 when it is not a positive number.
    double toNext(std::int32_t level) const;
    double factorOf(std::int32_t level, double xp) const;
    std::int32_t xpInLevel(double factor) const;
    bool holdsOnLevelUp() const { return mPauseOnLevelUp && mLevelUpClip; }
    Callback updateCallback();
    void onLevelUpAnimEnd();

    std::shared_ptr<ProgressBar> mXpBar;
    Callback mLevelUpFunction;
    Callback mChangeFunction;
    bool mPaused = false;
    std::shared_ptr<orvex::ConvertedClip> mLevelUpClip;
    bool mPauseOnLevelUp = false;
    double mStartingLevel = 0;
    double mTargetLevel = 0;
    Callback mToNextLevelFunction;
    Callback mDoneCallback;
    double mTimer = 0;
    double mMaxTimer = 0;
    std::int32_t mLastLevel = 0;
    std::int32_t mXpEarned = 0;
};

}  // namespace tulvane
