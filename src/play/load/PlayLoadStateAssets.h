#pragma once

#include <memory>
#include <string>

#include "framework/comm/load/LoadState.h"

namespace tulvane {

// The main load of a visit: the client character's package and, for the speed game,
// every thumbnail of the client's categories, since its rounds show them at once.
class PlayLoadStateAssets : public LoadState {
public:
    static inline const std::string STATUS = "Loading assets...";

    bool isComplete() const override { return *pending_ == 0; }
    std::string status() const override { return STATUS; }
    double progress() override;

protected:
    void startLoad() override;
    // One count up, and the callback that counts it down; the count outlives the state,
    // so a file arriving after the load was reset counts nothing that matters.
    std::function<void()> expect();
    void loadThumbnails();

    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
};

}  // namespace tulvane
