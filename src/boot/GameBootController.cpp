#include "boot/GameBootController.h"

#include "controller/Arbiter.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "resource/GameResourceManager.h"
#include "ui/boot/SplashScreen.h"

namespace tulvane {

void GameBootController::startBootSequence() {
    mIsBootComplete = false;
    if (!initialised()) Debug::Warning("Starting boot sequence before initialization!");
    AsyncManager::Get().addToGameLoop();
    // The boot's own screens come from the package built into the program; the boot
    // goes on once its textures are ready.
    StfManager::Get().loadEmbeddedStf(
        GameResourceManager::LOADING_SCREEN,
        GameResourceManager::Get().getResource(GameResourceManager::LOADING_SCREEN),
        Callback::Member(this, &GameBootController::onLoadingScreenLoaded));
}

void GameBootController::onLoadingScreenLoaded() {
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
