/*
 * Moves one level factor from a start to a target over time and draws it on a progress bar. setup
 * has to come first: it stores the function that tells the xp each level needs, and the starting
 * factor. earnXp then works out the target and puts update on the frame loop, and update takes
 * itself off once the time is up. A level change is found by comparing each drawing's level with
 * mLastLevel.
 */
#include "framework/graphics/ui_mobile/LevelUpBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/core/GameLoop.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"
#include "platform/gpu/GpuEasing.h"

namespace tulvane {

namespace {

std::int32_t Round(double value) {
    // Halves go up, for negative values too: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<std::int32_t>(std::floor(value + 0.5));
}

std::int32_t LevelOf(double factor) {
    return static_cast<std::int32_t>(std::floor(factor));
}

}  // namespace

LevelUpBar::LevelUpBar(std::shared_ptr<ProgressBar> xpBar, Callback levelUpFunction,
                       Callback changeFunction)
    : mXpBar(std::move(xpBar)),
      mLevelUpFunction(std::move(levelUpFunction)),
      mChangeFunction(std::move(changeFunction)) {}

LevelUpBar::~LevelUpBar() {
    stop();
}

Callback LevelUpBar::updateCallback() {
    return Callback::Member(this, &LevelUpBar::update);
}

double LevelUpBar::toNext(std::int32_t level) const {
    const double step = Lang::ToNumber(FunctionUtil::CallWithOptionalArgs(
        mToNextLevelFunction, Value(static_cast<double>(level))));
    // The 0 stands for a level that cannot be passed, and callers test for it before they divide.
    return std::isfinite(step) && step > 0 ? step : 0;
}

double LevelUpBar::factorOf(std::int32_t level, double xp) const {
    const double step = toNext(level);
    // With 200 xp to pass level 3, 50 xp gives 3.25. Without a step the xp is left out.
    return step > 0 ? level + xp / step : level;
}

std::int32_t LevelUpBar::xpInLevel(double factor) const {
    const double floor = std::floor(factor);
    // The way back from factorOf: 3.25 with a step of 200 gives 50. Rounding takes up the small
    // error of the division.
    return Round(toNext(LevelOf(factor)) * (factor - floor));
}

void LevelUpBar::setup(std::int32_t level, std::int32_t xp, Callback toNextLevelFunction) {
    mToNextLevelFunction = std::move(toNextLevelFunction);
    // Needs the function stored above, as factorOf asks it for the step.
    mStartingLevel = factorOf(level, xp);
    mLastLevel = level;
    update(0, true);
}

void LevelUpBar::earnXp(double time, std::int32_t xpEarned, Callback doneCallback) {
    std::int32_t level = LevelOf(mStartingLevel);
    double xp = static_cast<double>(xpInLevel(mStartingLevel)) + xpEarned;
    double step = toNext(level);
    // From 50 xp in level 3, with steps of 200 and 300, a gain of 250 leaves 100 xp in level 4, a
    // target of about 4.33. Xp equal to the step ends the loop, yet 3 + 200 / 200 is still level
    // 4, empty.
    while (step > 0 && xp > step) {
        xp -= step;
        ++level;
        step = toNext(level);
    }
    if (step > 0) {
        mTargetLevel = level + xp / step;
    } else {
        Debug::Warning("LevelUpBar: level " + std::to_string(level) +
                       " has no xp to the next level; the gain stops there");
        mTargetLevel = level;
    }
    mTimer = 0;
    // A NaN limit would make the end test in update false on every tick, so the run would never
    // finish.
    mMaxTimer = std::isnan(time) ? 0 : time;
    mXpEarned = xpEarned;
    mDoneCallback = std::move(doneCallback);
    GameLoop::Get().registerUpdate(updateCallback(), Value(false));
}

void LevelUpBar::update(double dt, bool start) {
    // Returns before the timer moves, so a pause costs no run time. The start state is drawn even
    // while paused.
    if (mPaused && !start) return;
    double progress = 0;
    double factor = mStartingLevel;
    if (!start) {
        mTimer += dt;
        // A run of no length is over at its first drawing.
        progress = mMaxTimer > 0 ? std::min(1.0, platform::gpu::GpuEasing::EaseInOut(
                                                     std::min(1.0, mTimer / mMaxTimer)))
                                 : 1.0;
        // The end is the target itself, not a sum that may fall just short of a whole
        // level.
        factor = progress >= 1 ? mTargetLevel
                               : mStartingLevel + (mTargetLevel - mStartingLevel) * progress;
    }
    const std::int32_t level = LevelOf(factor);
    if (level != mLastLevel) {
        const bool hold = holdsOnLevelUp();
        // A tick that lands on 4.02 shows 4.0, an empty bar.
        if (hold) factor = std::floor(factor);
        if (mLevelUpClip) mLevelUpClip->seekAndPlay(1);
        // Set before the level-up function runs, so that function can still lift the hold.
        if (hold) mPaused = true;
        if (mLevelUpFunction) FunctionUtil::CallWithOptionalArgs(mLevelUpFunction, Value(level));
        mLastLevel = level;
    }
    if (mXpBar) mXpBar->setValue(factor - std::floor(factor));
    if (mChangeFunction) {
        FunctionUtil::CallWithOptionalArgs(mChangeFunction, Value(xpInLevel(factor)), Value(level),
                                           Value(Round(mXpEarned * progress)));
    }
    // Leaves the loop before the done callback, which may call earnXp again; stopping afterwards
    // would unregister that new run.
    if (!start && mTimer >= mMaxTimer) {
        stop();
        if (mDoneCallback) FunctionUtil::CallWithOptionalArgs(mDoneCallback);
    }
}

void LevelUpBar::stop() {
    // The destructor comes through here too, perhaps when the loop no longer exists.
    if (Singleton::Exists<GameLoop>())
        GameLoop::Get().unregisterUpdate(updateCallback(), Value(false));
}

void LevelUpBar::setupLevelUpAnim(std::shared_ptr<orvex::ConvertedClip> clip, bool doPause) {
    mLevelUpClip = std::move(clip);
    mPauseOnLevelUp = doPause;
    // A null clip is allowed and also switches holds off, since holdsOnLevelUp needs both.
    if (!mLevelUpClip) return;
    mLevelUpClip->addFrameScript(mLevelUpClip->totalFrames(),
                                 Callback::Member(this, &LevelUpBar::onLevelUpAnimEnd));
    mLevelUpClip->setLoop(false);
}

void LevelUpBar::onLevelUpAnimEnd() {
    Debug::Assert(mLevelUpClip != nullptr, "level up anim completed without mLevelUpClip set");
    // Without holds, a pause set through setPaused is left alone.
    if (mPauseOnLevelUp) mPaused = false;
}

void LevelUpBar::dispose() {
    stop();
    mLevelUpClip = nullptr;
    mXpBar = nullptr;
    mLevelUpFunction = nullptr;
    mChangeFunction = nullptr;
}

}  // namespace tulvane
