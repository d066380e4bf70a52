#pragma once

#include <SDL2/SDL.h>

#include "platform/runtime/Stage.h"

namespace tulvane::platform {

// The stage of a window: its drawable size, the desktop's size as the full-screen
// size (or the screen of the device the window stands for), and full screen through
// the window.
class SdlStage final : public Stage {
public:
    explicit SdlStage(SDL_Window* window);
    // A simulator shows a phone in the window: its screen, not the desktop's, is the
    // full-screen size.
    void setDeviceScreen(int width, int height);
    int width() const override { return width_; }
    int height() const override { return height_; }
    int fullScreenWidth() const override;
    int fullScreenHeight() const override;
    bool isFullScreen() const override;
    void setFullScreen(bool on) override;

    // The window's size changed: re-read it and fire the resize event.
    void onWindowResized();
    // Window coordinates to stage pixels (they differ on high-density displays).
    void toStage(int windowX, int windowY, double& x, double& y) const;

private:
    void readSize();
    SDL_Window* window_;
    int width_ = 0, height_ = 0;
    int deviceWidth_ = 0, deviceHeight_ = 0;
};

}  // namespace tulvane::platform
