#pragma once

#include <string>

#include "framework/comm/load/LoadState.h"

namespace tulvane {

// The lazy step "Loading Complete!": asks the data store for what loads after the
// start-up (friends, pending buys) and the sounds marked to load lazily, and starts
// the asset loader; complete at once.
class LoadStateLazyItems : public LoadState {
public:
    std::string status() const override { return "Loading Complete!"; }

protected:
    void startLoad() override;
};

}  // namespace tulvane
