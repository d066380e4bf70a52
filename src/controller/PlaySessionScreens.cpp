/*
 * Turns each request of a visit into a call on the matching screen, so that play code needs only
 * the PlaySessionViews interface. It keeps no state of its own: screens are reached through their
 * static calls, and the menu through whichever GameShell is registered.
 */
#include "controller/PlaySessionScreens.h"

#include "data/staticdata/ItemStaticDataObject.h"
#include "framework/graphics/renderer/pexa/TextureManager.h"
#include "play/ui/ClientUI.h"
#include "play/ui/CutsceneScreen.h"
#include "play/ui/PlayHud.h"
#include "play/ui/PlayLoadingScreen.h"
#include "play/ui/PlayResult.h"
#include "ui/GameShell.h"
#include "ui/GameUiManager.h"
#include "ui/popup/MessagePopup.h"
#include "ui/screen/MenuHud.h"

namespace tulvane {

PlaySessionScreens::PlaySessionScreens() {
    // The first callback hides the menu HUD, the second brings it back on the game tab. Neither
    // captures this object, so both stay usable after it is gone.
    CutsceneScreen::SetMenuLink({Callback([] { MenuHud::Hide(); }), Callback([] {
                                     MenuHud::Show();
                                     MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
                                 })});
}

void PlaySessionScreens::hideMenuHud() {
    MenuHud::Hide();
}

void PlaySessionScreens::showLoading(NewLoadController& loader) {
    PlayLoadingScreen::Show(loader);
}

void PlaySessionScreens::hideLoading() {
    PlayLoadingScreen::Hide();
}

void PlaySessionScreens::showClient(const std::string& asset) {
    ClientUI::Show(asset);
}

void PlaySessionScreens::hideClient() {
    ClientUI::Hide();
}

void PlaySessionScreens::showHud() {
    PlayHud::Show();
}

void PlaySessionScreens::hideHud() {
    PlayHud::Hide();
}

void PlaySessionScreens::showResult(const PlayRewardData& rewards) {
    PlayResult::Show(rewards);
}

void PlaySessionScreens::hideResult() {
    GameUiManager::Get().hide<PlayResult>();
}

void PlaySessionScreens::disposeProductImage(const std::string& product) {
    // A product without an item row has no image path to look up, so nothing is disposed.
    if (const auto item = ItemStaticDataObject::Get(product))
        TextureManager::DisposeTexture(item->imgPath());
}

void PlaySessionScreens::showEndCutscene() {
    CutsceneScreen::Show(true);
}

void PlaySessionScreens::enterMainMenu(bool showWalkIn) {
    // The shell is null once the Arbiter has been destroyed, and the call then does nothing.
    if (GameShell* shell = GameShell::Get()) shell->enterMainMenu(showWalkIn);
}

void PlaySessionScreens::showRefused(bool showWalkIn) {
    // The menu is entered first, so that the message is the last thing shown.
    enterMainMenu(showWalkIn);
    MessagePopup::ShowById("play.refusedTitle", "play.refused");
}

}  // namespace tulvane
