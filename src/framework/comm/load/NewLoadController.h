#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/comm/load/LoadState.h"
#include "framework/core/datatypes/Instance.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/state/StateManager.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"

namespace tulvane {

// Runs load steps one after the other behind a loading bar: first the main steps, whose
// weighted progress fills the bar, then the lazy steps. Every frame the shown progress
// eases toward the weighted target (0.1 of the way per frame, or the step's own speed),
// and toward 1 at 0.3 once the main steps are done; it never goes back. The main-done
// callbacks run once the main steps are done and the bar is above 0.99; the lazy-done
// callbacks once every step is done and the bar is full, and then the controller stops
// ticking until the next reset.
//
// A step is counted once: in the frame in which it completes, the target is what the
// finished steps add up to, without that step's own progress on top.
class NewLoadController : public Instance {
public:
    static constexpr double DEFAULT_EERP_SPEED = 0.1;
    static constexpr double FINISH_EERP_SPEED = 0.3;
    static constexpr double FULL_PROGRESS = 0.99;
    static inline const std::string UPDATE_NAME = "LoadController";

    NewLoadController();
    ~NewLoadController() override;
    NewLoadController(const NewLoadController&) = delete;
    NewLoadController& operator=(const NewLoadController&) = delete;

    // Every user calls it before setting a load up.
    void reset();
    // One new step of each class, main ones first, in running order.
    void setupStates(const std::vector<LoadStateFactory>& loadStates,
                     const std::vector<LoadStateFactory>& postLoadStates = {});
    // The framework's default steps with the given ones appended.
    void setupDefaultStates(const std::vector<LoadStateFactory>& additionalLoadStates = {},
                            const std::vector<LoadStateFactory>& additionalLazyStates = {});
    // Used by `load` when no steps were set up.
    void registerMainState(LoadStateFactory state) { mMainStates.push_back(std::move(state)); }
    void registerLazyState(LoadStateFactory state) { mLazyStates.push_back(std::move(state)); }
    void registerMainDoneCallback(Callback func) { mMainDoneCallbackList->add(std::move(func)); }
    void registerLazyDoneCallback(Callback func) { mLazyDoneCallbackList->add(std::move(func)); }

    // Enters the first step and ticks from the next frame on.
    void load(Callback mainDoneCallback = nullptr);
    // The per-frame step.
    void update(double dt, const Value& context = Value());

    // The shown progress, 0 to 1.
    double progress() const { return mProgress; }
    // The current step's status text; "" when there is none.
    std::string currentStatus() const;
    bool isProgessBarFull() const { return mProgress > FULL_PROGRESS; }

private:
    void addStep(const LoadStateFactory& make, std::int32_t& index, bool main);
    LoadState* current() const;
    void enter(std::int32_t index);
    void stopTicking();
    static void RunOnce(std::unique_ptr<CallbackList>& list);

    std::vector<LoadStateFactory> mMainStates;
    std::vector<LoadStateFactory> mLazyStates;
    std::unique_ptr<CallbackList> mMainDoneCallbackList;
    std::unique_ptr<CallbackList> mLazyDoneCallbackList;
    StateManager mStateManager;
    // The step of each label, in running order.
    std::vector<std::shared_ptr<LoadState>> mSteps;
    double mProgress = 0;
    double mTotalProgress = 0;
    double mPreviousProgress = 0;
    std::int32_t mStage = 0;
    std::int32_t mNumMainStages = 0;
    std::int32_t mNumTotalStages = 0;
    Callback mUpdate;
};

}  // namespace tulvane
