#pragma once

#include <memory>
#include <string>

#include "framework/comm/load/LoadState.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// The load of a story step's cut-scene: the character package of the client of the
// hand-over record and the step's cut-scene picture. A file that fails to load calls
// nothing back, so the state gives up after TIME_LIMIT seconds and says so.
class CutsceneLoadStateAssets : public LoadState {
public:
    static inline const std::string STATUS = "Loading assets...";
    static constexpr double TIME_LIMIT = 30;

    CutsceneLoadStateAssets();
    ~CutsceneLoadStateAssets() override;

    bool isComplete() const override { return *mAssetsLoading == 0 || mFailed; }
    std::string status() const override { return STATUS; }
    double progress() override;
    // The time limit ran out before both files had arrived.
    bool failed() const { return mFailed; }

protected:
    void startLoad() override;

private:
    // One load started, and the callback that counts it as arrived (once); the count
    // outlives the state, so a late file touches nothing of a state reset since.
    std::function<void()> expect();
    void onTimeLimit();

    std::shared_ptr<int> mAssetsLoading = std::make_shared<int>(0);
    bool mFailed = false;
    Callback mTimeLimit;
};

}  // namespace tulvane
