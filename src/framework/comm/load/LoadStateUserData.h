#pragma once

#include <string>

#include "framework/comm/load/LoadState.h"

namespace tulvane {

// The start-up step "Loading user data...": loads the player's records (or makes them
// for a new player) and then starts saving.
class LoadStateUserData : public LoadState {
public:
    std::string status() const override { return "Loading user data..."; }

protected:
    void startLoad() override;

private:
    void onLoaded();
};

}  // namespace tulvane
