#include "ui/screen/social/SocialScreen.h"

#include "ui/GameUiManager.h"
#include "ui/generated/ui_Social.h"

namespace tulvane {

SocialScreen::SocialScreen() : SocialScreen(std::make_shared<ui_Social>(false, true)) {}

SocialScreen::SocialScreen(std::shared_ptr<ui_Social> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {}

SocialScreen::~SocialScreen() = default;

SocialScreen& SocialScreen::Show() {
    return GameUiManager::Get().show<SocialScreen>(GameUiManager::LAYER_GAME);
}

SocialScreen* SocialScreen::Hide() {
    return GameUiManager::Get().hide<SocialScreen>();
}

SocialScreen& SocialScreen::Get() {
    return GameUiManager::Get().getComponent<SocialScreen>();
}

void SocialScreen::onShow() {
    GameMenuScreen::onShow();
}

void SocialScreen::onHide() {
    GameMenuScreen::onHide();
}

}  // namespace tulvane
