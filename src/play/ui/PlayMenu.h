#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"

namespace tulvane {

class playui_PlayMenuPopup;

// The pause menu of a visit: resume, the music and sound switches, full screen and
// quit. From its show until its out animation has ended the running mini-game is
// paused, which stops only the speed game's clock.
class PlayMenu : public AnimatedGpuUiComponent {
public:
    static inline const std::string CLICK_SOUND = "sfxClick";

    PlayMenu();
    ~PlayMenu() override;

    static PlayMenu& Show();
    static void Hide();
    static PlayMenu& Get();

    void onShow() override;
    void onHide() override;
    // Resume.
    void hide();
    // Ends the visit without a result.
    void quit();
    void onToggleMusic();
    void onToggleSound();
    void updateButtons();

    const std::shared_ptr<playui_PlayMenuPopup>& layout() const { return mLayout; }

    static std::string MusicText(bool on) { return on ? "Music On" : "Music Off"; }
    static std::string SoundText(bool on) { return on ? "Sound On" : "Sound Off"; }

private:
    explicit PlayMenu(std::shared_ptr<playui_PlayMenuPopup> layout);
    static void SetPaused(bool paused);
    static void Click();

    std::shared_ptr<playui_PlayMenuPopup> mLayout;
};

}  // namespace tulvane
