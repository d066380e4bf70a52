#pragma once

#include <string>

#include "controller/load/LoadStateAssets.h"

namespace tulvane {

// The game's asset step of the start-up load: in developer mode a skipped movie row
// says why in a native alert.
class GameLoadStateAssets : public LoadStateAssets {
protected:
    void onMovieSkipped(const std::string& url) override;
};

}  // namespace tulvane
