#include "boot/GameBootController.h"

#include "controller/Arbiter.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "ui/boot/SplashScreen.h"

namespace tulvane {

void GameBootController::startBootSequence() {
    mIsBootComplete = false;
    if (!initialised()) Debug::Warning("Starting boot sequence before initialization!");
    AsyncManager::Get().addToGameLoop();
    readLoadParameters(Callback::Member(this, &GameBootController::initSession));
}

void GameBootController::initSession() {
    SessionData::Get().init(loadParameters(), mLoaderInfo);
    startGame();
}

void GameBootController::startGame() {
    mIsBootComplete = true;
    SplashScreen::Get().hide();
    Arbiter::Get().start();
}

}  // namespace tulvane
