#include "ui/boot/SplashScreen.h"

#include <string>

#include "framework/core/AsyncManager.h"
#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

void SplashScreen::show() {
    mIsTimerComplete = mIsHideCalled = false;
    imageScale_ = GpuManager::Get().scaleFactor();
    AsyncManager::Get().registerDelayedFunction(Callback::Member(this, &SplashScreen::onStage),
                                                Value(STAGE_SHOW_GAME), TIME_SHOW_SPLASH);
    onStage(STAGE_SHOW_SPLASH);
}

void SplashScreen::onStage(int stage) {
    switch (stage) {
        case STAGE_SHOW_SPLASH:
            background_ = true;
            image_ = true;
            centre();
            break;
        case STAGE_SHOW_GAME:
            image_ = false;
            mIsTimerComplete = true;
            check();
            break;
        default:
            Debug::Assert(false, "Invalid splashscreen stage: " + std::to_string(stage),
                          Debug::LEVEL_ERROR);
    }
}

void SplashScreen::setScale(double scale) {
    if (!image_) return;
    imageScale_ = scale;
    centre();
}

void SplashScreen::centre() {
    const auto& stage = platform::Runtime::stage();
    imageX_ = (stage.width() - kImageWidth * imageScale_) / 2;
    imageY_ = (stage.height() - kImageHeight * imageScale_) / 2;
}

void SplashScreen::hide() {
    mIsHideCalled = true;
    check();
}

void SplashScreen::check() {
    if (mIsTimerComplete && mIsHideCalled) {
        background_ = false;
        reset();
    }
}

void SplashScreen::reset() {
    background_ = false;
    image_ = false;
}

}  // namespace tulvane
