/*
 * Device build's start-up: marks the program as mobile, then registers the device singletons ahead
 * of those of Main and prepares the boot controller, the device manager and the screen scale. The
 * boot sequence itself is not begun here.
 */
#include "Tulvane.h"

#include "boot/GameBootControllerMobile.h"
#include "controller/GameDeviceManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/native/GeoLocationUtilNative.h"
#include "framework/purchase/PurchaseManagerMobile.h"
#include "framework/social/FacebookLinkUtilNative.h"
#include "platform/runtime/Runtime.h"
#include "resource/GameResourceManagerMobile.h"
#include "ui/GameUiManagerMobile.h"
#include "ui/boot/SplashScreen.h"

namespace tulvane {

Tulvane::Tulvane(platform::Stage& stage, Value loaderInfo) : Main(stage, std::move(loaderInfo)) {
    Config::IsMobile = true;
}

void Tulvane::initSingletons() {
    // Device variants first, so that every later lookup of a base finds them.
    Singleton::Init<GameDeviceManager>();
    Singleton::Init<PurchaseManagerMobile>();
    Singleton::Init<GameUiManagerMobile>();
    Singleton::Init<GameBootControllerMobile>();
    Singleton::Init<GameResourceManagerMobile>();
    Singleton::Init<GeoLocationUtilNative>();
    Singleton::Init<FacebookLinkUtilNative>();
    Main::initSingletons();
    // The boot controller gets its loader info here because startBootSequence() warns when it runs
    // on a controller that is not yet initialised.
    GameBootControllerMobile::Get().init(mLoaderInfo, "config");
    DeviceManager::Get().init();
    // One factor serves both the GPU stage and the splash, so the two are scaled alike.
    const double scale = getDefaultScaleFactor(640, 960, 920);
    GpuManager::Get().setScaleFactor(scale);
    SplashScreen::Get().setScale(scale);
    platform::Runtime::diagnostics().trace("Start-up done: managers registered, scale factor " +
                                           Lang::NumberToText(scale));
}

}  // namespace tulvane
