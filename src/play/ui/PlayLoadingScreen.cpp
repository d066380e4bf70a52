/*
 * Shows the load progress of a visit on the game layer. Show has the manager put the screen up and
 * then hands it the controller through setup, and the progress comes back in updateDisplay. The
 * looping clip is started in onShow and stopped in onHide.
 */
#include "play/ui/PlayLoadingScreen.h"

#include "ui/GameUiManager.h"
#include "ui/generated/loadingScreen_GameLoading.h"

namespace tulvane {

PlayLoadingScreen::PlayLoadingScreen()
    : PlayLoadingScreen(std::make_shared<loadingScreen_GameLoading>(false)) {}

PlayLoadingScreen::PlayLoadingScreen(std::shared_ptr<loadingScreen_GameLoading> layout)
    : LoadingScreenMobile(layout), mLayout(std::move(layout)) {}

PlayLoadingScreen::~PlayLoadingScreen() = default;

PlayLoadingScreen& PlayLoadingScreen::Show(std::shared_ptr<NewLoadController> lc) {
    auto& screen = GameUiManager::Get().show<PlayLoadingScreen>(GameUiManager::LAYER_GAME);
    screen.setup(std::move(lc));
    return screen;
}

// The aliasing constructor with an empty owner gives a pointer to lc that has no reference count,
// so dropping the last copy deletes nothing. The caller must keep lc alive for as long as the
// screen holds it.
PlayLoadingScreen& PlayLoadingScreen::Show(NewLoadController& lc) {
    // Not owned: the screen only reads it while shown.
    return Show(std::shared_ptr<NewLoadController>(std::shared_ptr<NewLoadController>(), &lc));
}

void PlayLoadingScreen::Hide() {
    GameUiManager::Get().hide<PlayLoadingScreen>();
}

PlayLoadingScreen& PlayLoadingScreen::Get() {
    return GameUiManager::Get().getComponent<PlayLoadingScreen>();
}

void PlayLoadingScreen::onShow() {
    if (const auto& loading = mLayout->mc0_GameLoadingCenterGroup_mcLoading) loading->play();
    LoadingScreenMobile::onShow();
}

void PlayLoadingScreen::onHide() {
    if (const auto& loading = mLayout->mc0_GameLoadingCenterGroup_mcLoading) loading->stop();
    LoadingScreenMobile::onHide();
}

void PlayLoadingScreen::updateDisplay(int percentage, const std::string& /*status*/) {
    // The bar takes a fraction: 45 sets 0.45 while the text reads "45%". Dividing by 100 as an
    // integer would give 0 for everything below 100.
    if (const auto& bar = mLayout->mc0_GameLoadingCenterGroup_mcProgressBar_newBar)
        bar->setValue(percentage / 100.0);
    if (const auto& text = mLayout->mc0_GameLoadingCenterGroup_mcText_txtPercentage)
        text->setText(std::to_string(percentage) + "%");
}

}  // namespace tulvane
