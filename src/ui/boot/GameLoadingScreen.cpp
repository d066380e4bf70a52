/*
 * Draws the progress of the start-up load as a bar and a percentage. Show() puts the screen up and
 * binds it to a load controller, and the figures then arrive through the updateDisplay() override.
 * The layout's parts are optional: a missing label, bar or text is skipped.
 */
#include "ui/boot/GameLoadingScreen.h"

#include "data/GameSessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/social/SocialManager.h"
#include "ui/GameUiManager.h"
#include "ui/PlayerIdText.h"

namespace tulvane {

GameLoadingScreen::GameLoadingScreen()
    : GameLoadingScreen(std::make_shared<loadingScreen_LoadingScreen>(false)) {}

// The base gets its copy of the layout before the member initialiser moves the pointer, so the
// body must use mLayout and not the emptied parameter.
GameLoadingScreen::GameLoadingScreen(std::shared_ptr<loadingScreen_LoadingScreen> layout)
    : LoadingScreenMobile(layout), mLayout(std::move(layout)) {
    if (mLayout->mc0_BottomCenterGroup_txtLabel)
        mLayout->mc0_BottomCenterGroup_txtLabel->setVisible(false);
    registerButton(mLayout->mc0_TopRightGroup_btnSupport,
                   Callback::Member(this, &GameLoadingScreen::onSupport));
    // Must be read before showPlayerId() can shrink the font.
    if (mLayout->mc0_TopRightGroup_txtPlayerID)
        mPlayerIdFontSize = mLayout->mc0_TopRightGroup_txtPlayerID->fontSize();
}

GameLoadingScreen& GameLoadingScreen::Show(std::shared_ptr<NewLoadController> lc) {
    auto& screen = GameUiManager::Get().show<GameLoadingScreen>();
    screen.setup(std::move(lc));
    return screen;
}

void GameLoadingScreen::Hide() {
    GameUiManager::Get().hide<GameLoadingScreen>();
}

void GameLoadingScreen::onShow() {
    LoadingScreenMobile::onShow();
    showPlayerId();
}

void GameLoadingScreen::showPlayerId() {
    const auto& label = mLayout->mc0_TopRightGroup_txtPlayerID;
    if (!label) return;
    PlayerIdText::Show(*label, mPlayerIdFontSize);
}

void GameLoadingScreen::updateDisplay(int percentage, const std::string& /*status*/) {
    // Recorded even when the layout has neither a bar nor a text to draw it on.
    mShownPercentage = percentage;
    // The bar takes a fraction and the text a whole number: 45 sets the bar to 0.45 and the text
    // to "45%".
    if (mLayout->mc0_cmp0_mcProgressBar_newBar)
        mLayout->mc0_cmp0_mcProgressBar_newBar->setValue(percentage / 100.0);
    if (mLayout->mc0_cmp0_mcText_txtPercentage)
        mLayout->mc0_cmp0_mcText_txtPercentage->setText(std::to_string(percentage) + "%");
}

void GameLoadingScreen::onSupport() {
    SocialManager::Get().visitWebPage(GameSessionData::Get().supportWebPage());
}

}  // namespace tulvane
