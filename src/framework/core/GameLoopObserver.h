#pragma once

#include <string>

namespace tulvane {

// Watches the frame loop's callbacks one by one (the profiler measures them): told
// before each runs, after it has run or thrown, and when one leaves the loop.
class GameLoopObserver {
public:
    virtual ~GameLoopObserver() = default;
    virtual void callbackStarting() = 0;
    virtual void callbackFinished(const std::string& name) = 0;
    virtual void callbackRemoved(const std::string& name) = 0;
};

}  // namespace tulvane
