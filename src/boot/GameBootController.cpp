/*
 * Runs the boot as a chain of callbacks: load the embedded loading-screen package, read the load
 * parameters, set up the session, then hide the splash and start the Arbiter. Each step starts the
 * next, so a step that never calls back stops the boot there. mIsBootComplete is false from the
 * first step until startGame().
 */
#include "boot/GameBootController.h"

#include "controller/Arbiter.h"
#include "framework/comm/AMFManager.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/social/SocialManager.h"
#include "resource/GameResourceManager.h"
#include "ui/boot/SplashScreen.h"
#include "ui/popup/MessagePopup.h"

namespace tulvane {

void GameBootController::startBootSequence() {
    mIsBootComplete = false;
    // Only a warning: the sequence goes on regardless.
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
    // initSession is virtual, so this member pointer reaches a derived controller's override when
    // there is one.
    readLoadParameters(Callback::Member(this, &GameBootController::initSession));
}

void GameBootController::initSession() {
    SessionData::Get().init(loadParameters(), mLoaderInfo);
    AMFManager::Get().connect();
    ErrorManager::Get().addHandleErrorCallback(Callback([] { ShowFatalError(); }));
    startGame();
}

void GameBootController::ShowFatalError() {
    MessagePopup::Show("Error",
                       "A fatal error has occurred. Click OK to reload the game. (NOTE: This can "
                       "happen when the game is running in two windows at the same time)",
                       Callback([] { SocialManager::doExternalCall("reloadPage"); }));
}

void GameBootController::startGame() {
    // Set before the Arbiter starts, so that code run from start() already sees the boot as
    // complete.
    mIsBootComplete = true;
    SplashScreen::Get().hide();
    Arbiter::Get().start();
}

}  // namespace tulvane
