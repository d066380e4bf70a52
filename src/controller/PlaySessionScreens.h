#pragma once

#include <string>

#include "play/PlaySessionViews.h"

namespace tulvane {

// What a visit shows of the shell and the play screens: the loading screen, the client,
// the HUD, the result popup and the end scene, and the way back to the menu.
class PlaySessionScreens final : public PlaySessionViews {
public:
    // The story cut-scene reaches the menu HUD through these views' link.
    PlaySessionScreens();

    void hideMenuHud() override;
    void showLoading(NewLoadController& loader) override;
    void hideLoading() override;
    void showClient(const std::string& asset) override;
    void hideClient() override;
    void showHud() override;
    void hideHud() override;
    void showResult(const PlayRewardData& rewards) override;
    // Off the screen without a Close: the visit is already ending.
    void hideResult() override;
    void disposeProductImage(const std::string& product) override;
    void showEndCutscene() override;
    void enterMainMenu(bool showWalkIn) override;
    void showRefused(bool showWalkIn) override;
};

}  // namespace tulvane
