#pragma once

#include "framework/core/datatypes/LifeToken.h"
#include "framework/core/datatypes/Value.h"
#include "platform/runtime/Stage.h"

namespace tulvane {

// The start-up base. Construction only keeps the stage and the loader information;
// `start` then finds the platform facts and runs the most-derived initSingletons.
class BaseMain : public LifeToken {
public:
    BaseMain(platform::Stage& stage, Value loaderInfo);
    virtual ~BaseMain() = default;
    BaseMain(const BaseMain&) = delete;
    BaseMain& operator=(const BaseMain&) = delete;

    void start();

    // The UI scale factor for a stage of w x h within the bounds (0: no bound).
    static double ScaleFactorFor(double w, double h, int minWidth, int minHeight, int maxWidth,
                                 int maxHeight);

protected:
    virtual void initSingletons();
    // The full-screen helper lives in the graphics layer: the game's start-up sets it
    // up on the stage here, between the stage manager and the error hook.
    virtual void initFullScreen() {}
    double getDefaultScaleFactor(int minWidth = 0, int minHeight = 0, int maxWidth = 0,
                                 int maxHeight = 0) const;

    platform::Stage& mStage;
    Value mLoaderInfo;
};

}  // namespace tulvane
