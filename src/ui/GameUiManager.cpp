/*
 * Ends the pre-game phase, either normally or after an error, by asking the splash to hide.
 */
#include "ui/GameUiManager.h"

#include "data/manager/GameDataManager.h"
#include "framework/core/debug/ErrorManager.h"
#include "ui/boot/SplashScreen.h"

namespace tulvane {

void GameUiManager::startGame() {
    SplashScreen::Get().hide();
}

void GameUiManager::showErrorPopup(const std::string& /*message*/) {
    // An error may come before the data manager exists.
    if (Singleton::Exists<GameDataManager>()) GameDataManager::Get().stopAutoSave();
    ErrorManager::Get().setErrorOccured(true);
    startGame();
}

}  // namespace tulvane
