#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/Stage.h"

namespace tulvane {

// Taps named display objects of the GPU stage in turn, each once it has shown for a
// moment, so that a run without a person at the screen can go through the screens.
class ScriptedTaps {
public:
    // Frames an object shows before it is tapped, so that its intro has played.
    static constexpr int SETTLE_FRAMES = 45;

    ScriptedTaps(platform::FrameLoop& loop, platform::Stage& stage, std::vector<std::string> paths);
    ~ScriptedTaps();
    ScriptedTaps(const ScriptedTaps&) = delete;
    ScriptedTaps& operator=(const ScriptedTaps&) = delete;

private:
    void onFrame();

    platform::FrameLoop& loop_;
    platform::Stage& stage_;
    std::vector<std::string> paths_;
    std::size_t next_ = 0;
    int shownFor_ = 0;
    platform::Signal<>::Id hook_ = 0;
};

}  // namespace tulvane
