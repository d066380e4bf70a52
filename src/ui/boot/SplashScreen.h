#pragma once

#include <memory>

#include "framework/core/Singleton.h"
#include "platform/display/PixelView.h"
#include "platform/display/VectorShape.h"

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
    // The delayed calls were dropped (an in-app restart): a splash whose timer had not
    // run out waits its full time again, so that it still leaves once asked to hide.
    void onDelayedCallsDropped();
    // The delayed call's entry: stage 3 takes the image away.
    void onStage(int stage);

    bool hasBackground() const { return mBg != nullptr; }
    bool hasImage() const { return mSplashAsset != nullptr; }
    double imageScale() const { return mSplashAsset ? mSplashAsset->scaleX() : 0; }
    double imageX() const { return mSplashAsset ? mSplashAsset->x() : 0; }
    double imageY() const { return mSplashAsset ? mSplashAsset->y() : 0; }
    const std::shared_ptr<platform::display::VectorShape>& background() const { return mBg; }
    const std::shared_ptr<platform::display::PixelView>& image() const { return mSplashAsset; }

    // The splash art's size in pixels at scale 1.
    static constexpr double kImageWidth = 512;
    static constexpr double kImageHeight = 512;

private:
    void check();
    static std::shared_ptr<platform::display::PixelView> LoadImage();

    std::shared_ptr<platform::display::VectorShape> mBg;
    std::shared_ptr<platform::display::PixelView> mSplashAsset;
    bool mIsTimerComplete = false;
    bool mIsHideCalled = false;
};

}  // namespace tulvane
