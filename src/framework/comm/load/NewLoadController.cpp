/*
 * Turns step factories into a numbered sequence of states and drives it from the game loop. One
 * number ties the parts together: it is the index into mSteps, the label in the state manager and,
 * as mStage, the count of finished steps. `load` enters step 0 and registers `update`, which polls
 * the current step, enters the next one on completion and eases the shown progress. A second load
 * needs `reset` first, because mStage and the progress sums carry over.
 */
#include "framework/comm/load/NewLoadController.h"

#include <algorithm>
#include <utility>

#include "framework/comm/load/LoadStateStaticData.h"
#include "framework/core/GameLoop.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"

namespace tulvane {

// Both lists must exist before the body runs, since reset() clears through the pointers.
NewLoadController::NewLoadController()
    : mMainDoneCallbackList(std::make_unique<CallbackList>()),
      mLazyDoneCallbackList(std::make_unique<CallbackList>()) {
    reset();
}

NewLoadController::~NewLoadController() {
    stopTicking();
}

void NewLoadController::reset() {
    stopTicking();
    mMainStates.clear();
    mLazyStates.clear();
    mStateManager.reset();
    mSteps.clear();
    mMainDoneCallbackList->clear();
    mLazyDoneCallbackList->clear();
    mProgress = 0;
    mTotalProgress = 0;
    mPreviousProgress = 0;
    mStage = 0;
    mNumMainStages = 0;
    mNumTotalStages = 0;
}

// The label is the index as text, the same text enter() builds to find the state. Lazy weights
// stay out of mTotalProgress, so the main steps alone fill the bar.
void NewLoadController::addStep(const LoadStateFactory& make, std::int32_t& index, bool main) {
    std::shared_ptr<LoadState> step = make();
    mStateManager.addStateClass(Value(std::to_string(index)), step);
    if (main) mTotalProgress += step->weight();
    mSteps.push_back(std::move(step));
    ++index;
}

void NewLoadController::setupStates(const std::vector<LoadStateFactory>& loadStates,
                                    const std::vector<LoadStateFactory>& postLoadStates) {
    // One count runs through both lists: two main steps and one lazy step get 0, 1 and 2, with
    // mNumMainStages 2 and mNumTotalStages 3.
    std::int32_t index = 0;
    for (const LoadStateFactory& make : loadStates) addStep(make, index, true);
    mNumMainStages = index;
    for (const LoadStateFactory& make : postLoadStates) addStep(make, index, false);
    mNumTotalStages = index;
}

void NewLoadController::setupDefaultStates(
    const std::vector<LoadStateFactory>& additionalLoadStates,
    const std::vector<LoadStateFactory>& additionalLazyStates) {
    std::vector<LoadStateFactory> main = {LoadState::Factory<LoadStateStaticData>()};
    main.insert(main.end(), additionalLoadStates.begin(), additionalLoadStates.end());
    setupStates(main, additionalLazyStates);
}

void NewLoadController::load(Callback mainDoneCallback) {
    Debug::Assert(mStage == 0,
                  "Attempting to reuse NewLoadController without calling reset() first!",
                  Debug::LEVEL_ERROR);
    if (mNumTotalStages == 0) {
        if (!mMainStates.empty() || !mLazyStates.empty()) {
            setupStates(mMainStates, mLazyStates);
        } else {
            setupDefaultStates();
        }
    }
    if (mainDoneCallback) registerMainDoneCallback(std::move(mainDoneCallback));
    if (mNumTotalStages > 0) enter(0);
    // Drops an earlier registration, so that update() is not called twice per frame.
    stopTicking();
    mUpdate = GameLoop::Get().registerUpdate(Callback::Member(this, &NewLoadController::update),
                                             Value(), false, 0, UPDATE_NAME);
}

LoadState* NewLoadController::current() const {
    if (mSteps.empty()) return nullptr;
    // A finished last step stays current.
    const std::int32_t last = static_cast<std::int32_t>(mSteps.size()) - 1;
    // After the last step mStage equals the number of steps, one past the end, hence the clamp.
    return mSteps[static_cast<std::size_t>(std::clamp(mStage, 0, last))].get();
}

void NewLoadController::enter(std::int32_t index) {
    mStateManager.setState(Value(std::to_string(index)));
}

// With main weights 1 and 3, the first step done and the second half way, the target is (1 + 1.5)
// / 4 = 0.625.
void NewLoadController::update(double dt, const Value& context) {
    (void)dt;
    (void)context;
    LoadState* step = current();
    if (!step) return;
    bool justCompleted = false;
    if (step->isComplete()) {
        if (mStage < mNumTotalStages) {
            // Lazy weights are added here too, without effect: the sum is read only while main
            // steps remain.
            mPreviousProgress += step->weight();
            ++mStage;
            justCompleted = true;
        }
        if (mStage < mNumTotalStages) {
            // Once every step is done, mStage stops growing and each frame comes back to the
            // branch below until the bar is full.
            enter(mStage);
        } else if (isProgessBarFull()) {
            RunOnce(mLazyDoneCallbackList);
            stopTicking();
        }
    }
    double target = 1;
    double speed = FINISH_EERP_SPEED;
    if (mStage >= mNumMainStages) {
        if (isProgessBarFull()) RunOnce(mMainDoneCallbackList);
    } else {
        // A step that has just completed is already in mPreviousProgress with its full weight.
        const double own = justCompleted ? 0 : step->progress() * step->weight();
        target = mTotalProgress > 0 ? (mPreviousProgress + own) / mTotalProgress : 1;
        speed = step->eerpSpeed() > 0 ? step->eerpSpeed() : DEFAULT_EERP_SPEED;
    }
    // A step may report less than before; the target is then the shown value and the bar stands
    // still.
    target = std::max(target, mProgress);
    mProgress = GameMath::Eerp(mProgress, target, speed, 1);
}

std::string NewLoadController::currentStatus() const {
    const LoadState* step = current();
    return step ? step->status() : std::string();
}

void NewLoadController::stopTicking() {
    if (!mUpdate) return;
    // The destructor comes through here as well, possibly when the game loop no longer exists.
    if (Singleton::Exists<GameLoop>()) GameLoop::Get().unregisterUpdate(mUpdate);
    mUpdate = Callback();
}

void NewLoadController::RunOnce(std::unique_ptr<CallbackList>& list) {
    if (list->isEmpty()) return;
    // The list is swapped for an empty one before the call, so later frames find nothing to run,
    // and a callback that registers another or resets the controller touches the new list, not the
    // one being walked.
    std::unique_ptr<CallbackList> running = std::exchange(list, std::make_unique<CallbackList>());
    running->call();
}

}  // namespace tulvane
