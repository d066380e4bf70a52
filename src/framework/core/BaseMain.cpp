/*
 * Brings up the configuration, the stage manager and the error hook in a fixed order, and works
 * out a UI scale from the stage size.
 */
#include "framework/core/BaseMain.h"

#include <algorithm>

#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"

namespace tulvane {

BaseMain::BaseMain(platform::Stage& stage, Value loaderInfo)
    : mStage(stage), mLoaderInfo(loaderInfo.isNone() ? Value::NewBag() : std::move(loaderInfo)) {}

void BaseMain::start() {
    // The configuration comes first, so overrides of initSingletons can read it.
    Config::Init();
    initSingletons();
}

void BaseMain::initSingletons() {
    Singleton::Init<StageManager>();
    StageManager::Get().setStage(&mStage);
    initFullScreen();
    ErrorManager::Get().init();
}

// A stage of 800 x 600 with minimum 1000 x 750 gives 0.8; one of 1500 x 1200 with maximum 1000 x
// 1000 gives 1.5, the larger ratio.
double BaseMain::ScaleFactorFor(double w, double h, int minWidth, int minHeight, int maxWidth,
                                int maxHeight) {
    const double downWidth = minWidth != 0 && w < minWidth ? w / minWidth : 1;
    const double downHeight = minHeight != 0 && h < minHeight ? h / minHeight : 1;
    const double upWidth = maxWidth != 0 && w > maxWidth ? w / maxWidth : 1;
    const double upHeight = maxHeight != 0 && h > maxHeight ? h / maxHeight : 1;
    const double down = std::min(downWidth, downHeight);
    const double up = std::max(upWidth, upHeight);
    // Shrinking wins when one side is below its minimum and the other above its maximum.
    return down != 1 ? down : up;
}

double BaseMain::getDefaultScaleFactor(int minWidth, int minHeight, int maxWidth,
                                       int maxHeight) const {
    const auto& stage = StageManager::Get();
    return ScaleFactorFor(stage.width(), stage.height(), minWidth, minHeight, maxWidth, maxHeight);
}

}  // namespace tulvane
