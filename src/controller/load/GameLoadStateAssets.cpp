/*
 * Turns a skipped movie row into a native alert that names its url; outside developer mode the
 * skip stays silent.
 */
#include "controller/load/GameLoadStateAssets.h"

#include "framework/core/SessionData.h"
#include "ui/GameUiManager.h"

namespace tulvane {

void GameLoadStateAssets::onMovieSkipped(const std::string& url) {
    if (!SessionData::Get().devMode()) return;
    GameUiManager::Get().showNativeMessage(
        "Movie Warning!",
        "You are attempting to dynamically load a movie (" + url + "), this will not work on iOS");
}

}  // namespace tulvane
