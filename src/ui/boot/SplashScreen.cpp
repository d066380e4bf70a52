/*
 * Covers the stage with a white background and a centred picture while the program starts. Two
 * events that may come in either order end it: the delayed call started by show(), and a call to
 * hide(). Each sets its own flag and then calls check(), which takes the background away once both
 * are set. The picture leaves with the delayed call alone. With a delay of 3 seconds, a hide() at
 * 1 second clears everything at 3, while a hide() at 5 removes the picture at 3 and the background
 * at 5.
 */
#include "ui/boot/SplashScreen.h"

#include <string>

#include "framework/core/AsyncManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/DisplayUtil.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "platform/display/DisplayStage.h"
#include "platform/runtime/Runtime.h"
#include "resource/GameResourceManager.h"

namespace tulvane {

using platform::display::DisplayStage;

std::shared_ptr<platform::display::PixelView> SplashScreen::LoadImage() {
    const std::string& key = Config::IsMobile ? GameResourceManager::LOGO_SPLASH_MOBILE
                                              : GameResourceManager::LOGO_SPLASH;
    // A resource that was not embedded gives an empty string, which is no valid PNG and so ends in
    // the substitute below.
    const std::string bytes = ResourceManager::Get().getResource(key);
    std::string error;
    auto pixels = platform::display::PixelData::DecodePng(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
    if (!pixels) {
        // Without its picture the splash still covers the stage while the boot runs.
        platform::Runtime::diagnostics().trace("Splash image unreadable: " + error);
        pixels = std::make_shared<platform::display::PixelData>(
            static_cast<int>(kImageWidth), static_cast<int>(kImageHeight), true, 0);
    }
    return std::make_shared<platform::display::PixelView>(std::move(pixels), true);
}

void SplashScreen::show() {
    DisplayStage& stage = DisplayStage::Get();
    // Cleared so that each show() waits for both events afresh; a hide() made before it does not
    // count.
    mIsTimerComplete = mIsHideCalled = false;
    mSplashAsset = LoadImage();
    const double scale = GpuManager::Get().scaleFactor();
    mSplashAsset->setScaleX(scale);
    mSplashAsset->setScaleY(scale);
    mBg = std::make_shared<platform::display::VectorShape>();
    mBg->graphics().beginFill(0xFFFFFF);
    mBg->graphics().drawRect(0, 0, stage.stageWidth(), stage.stageHeight());
    mBg->graphics().endFill();
    // The delayed call passes STAGE_SHOW_GAME to onStage(), the same entry that the direct call
    // below uses for the first stage.
    AsyncManager::Get().registerDelayedFunction(Callback::Member(this, &SplashScreen::onStage),
                                                Value(STAGE_SHOW_GAME), TIME_SHOW_SPLASH);
    onStage(STAGE_SHOW_SPLASH);
}

void SplashScreen::onStage(int stage) {
    switch (stage) {
        case STAGE_SHOW_SPLASH: {
            DisplayStage& native = DisplayStage::Get();
            // The background goes in first so that the picture is drawn over it.
            native.addChild(mBg);
            DisplayUtil::CenterAndAdd(native, mSplashAsset);
            break;
        }
        case STAGE_SHOW_GAME:
            if (mSplashAsset) DisplayUtil::RemoveFromParent(mSplashAsset.get());
            mSplashAsset.reset();
            // Set before check(), which closes the splash right here if hide() was called during
            // the delay.
            mIsTimerComplete = true;
            check();
            break;
        default:
            Debug::Assert(false, "Invalid splashscreen stage: " + std::to_string(stage),
                          Debug::LEVEL_ERROR);
    }
}

// Does nothing once the picture is gone. Scaling changes the picture's size, so it has to be
// centred again: at scale 2 the 512-pixel art is 1024 wide and its old position no longer fits.
void SplashScreen::setScale(double scale) {
    if (!mSplashAsset) return;
    mSplashAsset->setScaleX(scale);
    mSplashAsset->setScaleY(scale);
    const DisplayStage& stage = DisplayStage::Get();
    DisplayUtil::Center(stage.stageWidth(), stage.stageHeight(), *mSplashAsset);
}

void SplashScreen::hide() {
    mIsHideCalled = true;
    check();
}

void SplashScreen::check() {
    if (mIsTimerComplete && mIsHideCalled) {
        // The background may already be gone, since both flags stay set after the splash closes
        // and a further hide() comes through here again.
        if (mBg) DisplayUtil::RemoveFromParent(mBg.get());
        reset();
    }
}

void SplashScreen::onDelayedCallsDropped() {
    // Nothing needs a new timer once the old one has run or when no splash is up. mIsHideCalled is
    // left as it is, so a hide() made before the restart still counts.
    if (mIsTimerComplete || !mBg) return;
    AsyncManager::Get().registerDelayedFunction(Callback::Member(this, &SplashScreen::onStage),
                                                Value(STAGE_SHOW_GAME), TIME_SHOW_SPLASH);
}

// Drops the pointers without detaching anything from the stage, so check() removes the background
// first, while it can still reach it.
void SplashScreen::reset() {
    mBg.reset();
    mSplashAsset.reset();
}

}  // namespace tulvane
