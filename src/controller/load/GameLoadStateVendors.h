#pragma once

#include <string>

#include "framework/comm/load/LoadState.h"

namespace tulvane {

// The start-up step that asks the server for the category tree and, when the player
// already has a location, the catalogue for it. Complete once every request has
// answered; its progress creeps up while it waits.
class GameLoadStateVendors : public LoadState {
public:
    static constexpr double PROGRESS_STEP = 0.001;
    static constexpr double MAX_PROGRESS = 0.9;

    std::string status() const override { return "Loading..."; }
    // Each reading adds a step (the controller reads once a frame), at most the maximum.
    double progress() override;
    bool isComplete() const override { return mNumLoading == 0; }

protected:
    void startLoad() override;

private:
    void onAnswer();

    double mProgress = 0;
    int mNumLoading = 1;
};

}  // namespace tulvane
