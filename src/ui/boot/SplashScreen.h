#pragma once

#include "framework/core/Singleton.h"

namespace tulvane {

// The splash image on the runtime's own display list: a white background the size of
// the stage with the image centred on it. The image stays for at least three seconds
// of delayed-call time; the background until the boot has also asked to hide it.
class SplashScreen : public Singleton {
    TULVANE_SINGLETON(SplashScreen, Singleton)

public:
    static constexpr int STAGE_SHOW_SPLASH = 1;
    static constexpr int STAGE_SHOW_GAME = 3;
    static constexpr double TIME_SHOW_SPLASH = 3;

    explicit SplashScreen(Token token) : Singleton(token) {}
    static SplashScreen& Get() { return Singleton::Get<SplashScreen>(); }

    void show();
    void setScale(double scale);
    void hide();
    void reset();
    // The delayed call's entry: stage 3 takes the image away.
    void onStage(int stage);

    bool hasBackground() const { return background_; }
    bool hasImage() const { return image_; }
    double imageScale() const { return imageScale_; }
    double imageX() const { return imageX_; }
    double imageY() const { return imageY_; }

    // The splash art's size in pixels at scale 1.
    static constexpr double kImageWidth = 512;
    static constexpr double kImageHeight = 512;

private:
    void centre();
    void check();

    bool background_ = false;
    bool image_ = false;
    bool mIsTimerComplete = false;
    bool mIsHideCalled = false;
    double imageScale_ = 1;
    double imageX_ = 0, imageY_ = 0;
};

}  // namespace tulvane
