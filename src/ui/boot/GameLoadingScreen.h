#pragma once

#include <memory>
#include <string>

#include "framework/widget_mobile/LoadingScreenMobile.h"
#include "ui/generated/loadingScreen_LoadingScreen.h"

namespace tulvane {

// The start-up loading screen: the bar and percentage of the start-up load, the
// player's id and a support button. The steps' status texts are not shown.
class GameLoadingScreen : public LoadingScreenMobile {
public:
    GameLoadingScreen();

    // Shows it on the default layer bound to the load controller, drawn at once.
    static GameLoadingScreen& Show(std::shared_ptr<NewLoadController> lc);
    static void Hide();

    void onShow() override;
    const loadingScreen_LoadingScreen& layout() const { return *mLayout; }
    // The last percentage drawn; -1 before the first.
    int shownPercentage() const { return mShownPercentage; }

protected:
    void updateDisplay(int percentage, const std::string& status) override;

private:
    explicit GameLoadingScreen(std::shared_ptr<loadingScreen_LoadingScreen> layout);
    void onSupport();
    void showPlayerId();

    std::shared_ptr<loadingScreen_LoadingScreen> mLayout;
    // The authored size of the player-id text, which shrinks from it to fit its box.
    double mPlayerIdFontSize = 0;
    int mShownPercentage = -1;
};

}  // namespace tulvane
