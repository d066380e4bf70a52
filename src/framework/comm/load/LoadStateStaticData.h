#pragma once

#include <string>

#include "framework/comm/load/LoadState.h"

namespace tulvane {

// The start-up step "Loading xml...": loads every static-data file; its progress is the
// static-data manager's. In developer mode and in local runs each arrived file is traced.
class LoadStateStaticData : public LoadState {
public:
    std::string status() const override { return "Loading xml..."; }
    double progress() override;

protected:
    void startLoad() override;

private:
    void onLoaded();
    void onFileLoaded(const std::string& key);
};

}  // namespace tulvane
