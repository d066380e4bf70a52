#include "framework/graphics/FullScreen.h"

namespace tulvane {

void FullScreen::init(platform::Stage& stage) {
    sStage = &stage;
    stage.setScaleMode("showAll");
}

}  // namespace tulvane
