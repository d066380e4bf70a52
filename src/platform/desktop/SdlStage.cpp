/*
 * Keeps a copy of the window's drawable size in pixels and tells listeners when it changes. The
 * copy is refreshed only at construction and in onWindowResized, so a switch of full screen shows
 * in width() and height() after that call.
 */
#include "platform/desktop/SdlStage.h"

namespace tulvane::platform {

SdlStage::SdlStage(SDL_Window* window) : window_(window) {
    readSize();
}

void SdlStage::readSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void SdlStage::setDeviceScreen(int width, int height) {
    deviceWidth_ = width;
    deviceHeight_ = height;
}

int SdlStage::fullScreenWidth() const {
    // A device size above 0 wins; otherwise the desktop mode is used, or the drawable size if SDL
    // cannot tell it.
    if (deviceWidth_ > 0) return deviceWidth_;
    SDL_DisplayMode mode;
    return SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 ? mode.w
                                                                                     : width_;
}

int SdlStage::fullScreenHeight() const {
    if (deviceHeight_ > 0) return deviceHeight_;
    SDL_DisplayMode mode;
    return SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 ? mode.h
                                                                                     : height_;
}

bool SdlStage::isFullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlStage::setFullScreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlStage::onWindowResized() {
    const int w = width_, h = height_;
    readSize();
    // Emitted after the new size is stored, so listeners read the new values.
    if (w != width_ || h != height_) resized.emit();
}

void SdlStage::toStage(int windowX, int windowY, double& x, double& y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // With a window 640 wide and a drawable of 1280, x 100 becomes 200. The cast keeps the
    // division from truncating.
    x = ww > 0 ? static_cast<double>(windowX) * width_ / ww : windowX;
    y = wh > 0 ? static_cast<double>(windowY) * height_ / wh : windowY;
}

}  // namespace tulvane::platform
