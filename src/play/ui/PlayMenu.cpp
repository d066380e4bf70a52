/*
 * Builds the pause popup and ties the pause of the running game to its showing. onShow pauses and
 * onHide resumes, while hide only starts the out animation that leads to onHide. The switches keep
 * no state here: they write to the user's data, and updateButtons reads it back for the labels.
 */
#include "play/ui/PlayMenu.h"

#include "data/persistent/UserDataObject.h"
#include "framework/graphics/FullScreen.h"
#include "framework/sound/SoundManager.h"
#include "play/BasePlayController.h"
#include "play/PlayArbiter.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_PlayMenuPopup.h"

namespace tulvane {

PlayMenu::PlayMenu() : PlayMenu(std::make_shared<playui_PlayMenuPopup>(false, true)) {}

// The base is initialised before mLayout, so it reads the parameter before the move empties it.
// The body must use mLayout, not the parameter.
PlayMenu::PlayMenu(std::shared_ptr<playui_PlayMenuPopup> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_PlayMenuPopupCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    const auto& l = *mLayout;
    registerButton(l.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnResume,
                   Callback::Member(this, &PlayMenu::hide));
    registerButton(l.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic,
                   Callback::Member(this, &PlayMenu::onToggleMusic));
    registerButton(l.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds,
                   Callback::Member(this, &PlayMenu::onToggleSound));
    registerButton(l.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnQuit,
                   Callback::Member(this, &PlayMenu::quit));
}

PlayMenu::~PlayMenu() = default;

PlayMenu& PlayMenu::Show() {
    return GameUiManager::Get().show<PlayMenu>(GameUiManager::LAYER_TOP);
}

void PlayMenu::Hide() {
    // Works only on a menu the manager has cached; with none there is no animation and no click.
    if (auto* menu = GameUiManager::Get().cached<PlayMenu>()) menu->hide();
}

PlayMenu& PlayMenu::Get() {
    return GameUiManager::Get().getComponent<PlayMenu>();
}

void PlayMenu::SetPaused(bool paused) {
    // The menu can come and go without an arbiter or a running game, and then there is nothing to
    // pause.
    if (!Singleton::Exists<PlayArbiter>()) return;
    if (auto* game = PlayArbiter::Get().playController()) game->setPaused(paused);
}

void PlayMenu::Click() {
    SoundManager::Get().playSoundById(CLICK_SOUND);
}

void PlayMenu::onShow() {
    SetPaused(true);
    playAnim("popupIn");
    updateButtons();
    if (const auto& full =
            mLayout->mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen)
        FullScreen::Get().setupGpuDisplayObject(full);
    Click();
    AnimatedGpuUiComponent::onShow();
}

void PlayMenu::onHide() {
    SetPaused(false);
    if (const auto& full =
            mLayout->mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnFullScreen)
        FullScreen::Get().cleanupGpuDisplayObject(full.get());
    AnimatedGpuUiComponent::onHide();
}

void PlayMenu::hide() {
    // The true asks for the component to be hidden once "popupOut" has ended. The game therefore
    // stays paused during the animation, until onHide.
    playAnim("popupOut", nullptr, true);
    Click();
}

void PlayMenu::quit() {
    hide();
    // Called right after the out animation is started, without waiting for its end.
    PlayArbiter::Get().exit();
}

void PlayMenu::onToggleMusic() {
    Click();
    // Without a user nothing is switched, and the label stays on "Music Off".
    if (const auto me = UserDataObject::Me()) me->setMusicOn(!me->musicOn());
    updateButtons();
}

void PlayMenu::onToggleSound() {
    Click();
    if (const auto me = UserDataObject::Me()) me->setSoundOn(!me->soundOn());
    updateButtons();
}

void PlayMenu::updateButtons() {
    // Both labels are set from the stored values, so they also show changes made outside this
    // menu. A missing user counts as off for both.
    const auto me = UserDataObject::Me();
    const bool music = me && me->musicOn();
    const bool sound = me && me->soundOn();
    const auto& l = *mLayout;
    if (const auto& text =
            l.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnMusic_mcContent_txtOnOff)
        text->setText(MusicText(music));
    if (const auto& text =
            l.mc0_PlayMenuPopupCenterGroup_mcContent_mcAnimationWrapper_btnSounds_mcContent_txtOnOff)
        text->setText(SoundText(sound));
}

}  // namespace tulvane
