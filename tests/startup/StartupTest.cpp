/*
 * Runs the start of the whole game on a fake platform and checks what holds at each stage. start()
 * returns before the GPU stage is ready; the first frame makes it ready and begins the boot, which
 * reads its built-in package, then the launch parameters, and later starts the Arbiter. The state
 * lives in singletons and in Config, so the tests read it there after moving the game on with
 * frames() or runUntil(). Some tests call static functions directly, such as the signing key
 * reader, the scale factor and the parameter parser.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "Main.h"
#include "boot/GameBootControllerMobile.h"
#include "controller/Arbiter.h"
#include "controller/GameDeviceManager.h"
#include "framework/analytics/Swrve.h"
#include "framework/comm/AssetManager.h"
#include "framework/comm/CacheManifest.h"
#include "framework/comm/MobileCache.h"
#include "framework/core/BaseMain.h"
#include "framework/core/SessionData.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/device/DeviceManager.h"
#include "framework/core/device/GeoLocationUtil.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/graphics/renderer/pexa/AtlasManager.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "framework/native/GeoLocationUtilNative.h"
#include "framework/purchase/PurchaseManagerMobile.h"
#include "platform/fake/FakePlatform.h"
#include "platform/runtime/Md5.h"
#include "resource/GameResourceManagerMobile.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "ui/GameUiManagerMobile.h"
#include "ui/boot/SplashScreen.h"

using namespace tulvane;
using tulvane::testing::GameDriver;

namespace {

// The cast gives null when the base's instance is not a Variant, and null never equals the address
// of a real object. Casting down before comparing also matters because a base part may lie at
// another address than the whole object.
template <class Base, class Variant>
bool SameInstance(Base& base, Variant& variant) {
    return static_cast<void*>(dynamic_cast<Variant*>(&base)) == static_cast<void*>(&variant);
}

// The boot goes on to the launch parameters once the textures of its built-in package
// are ready, which takes a few turns of the main loop.
bool LaunchParametersRead() {
    return !SessionData::Get().platform().empty();
}

}  // namespace

TEST(Startup, DeviceVariantsStandInForTheirBases) {
    GameDriver game;
    game.start();
    auto& boot = GameBootControllerMobile::Get();
    EXPECT_TRUE(SameInstance(GameBootController::Get(), boot));
    EXPECT_TRUE(SameInstance(BootController::Get(), boot));
    EXPECT_EQ(boot.loadParamsPath(), "config");
    EXPECT_TRUE(SameInstance(DeviceManager::Get(), GameDeviceManager::Get()));
    EXPECT_TRUE(SameInstance(GameUiManager::Get(), GameUiManagerMobile::Get()));
    EXPECT_TRUE(SameInstance(GpuUiManager::Get(), GameUiManagerMobile::Get()));
    EXPECT_TRUE(SameInstance(ResourceManager::Get(), GameResourceManagerMobile::Get()));
    EXPECT_TRUE(SameInstance(PurchaseManager::Get(), PurchaseManagerMobile::Get()));
    EXPECT_TRUE(SameInstance(GeoLocationUtil::Get(), GeoLocationUtilNative::Get()));
    EXPECT_TRUE(SameInstance(GameResourceManager::Get(), GameResourceManagerMobile::Get()));
    // Each base was reached through its variant: none was made on its own first.
    const std::vector<std::string> made = Singleton::CreatedClassNames();
    for (const char* base :
         {"BootController", "GameBootController", "DeviceManager", "GpuUiManager", "GameUiManager",
          "ResourceManager", "GameResourceManager", "PurchaseManager", "GeoLocationUtil"}) {
        // Whole names are compared, so an entry "GameUiManagerMobile" does not count as
        // "GameUiManager".
        EXPECT_EQ(std::count(made.begin(), made.end(), base), 0) << base;
    }
}

TEST(Startup, GpuReadyAndBootComeAfterTheStartUpReturns) {
    GameDriver game;
    game.start();
    // No frame has run yet, so this sees the state exactly as start() leaves it.
    EXPECT_FALSE(GpuManager::Get().isReady());
    EXPECT_FALSE(game.traced("GPU stage ready"));
    EXPECT_FALSE(Arbiter::Get().started());

    game.frames(1);
    EXPECT_TRUE(GpuManager::Get().isReady());
    // The boot waits for the device cache's two manifests.
    ASSERT_TRUE(game.runUntilBooted());
    EXPECT_EQ(GpuManager::Get().getGpuLayer()->clearColor(), 0xFFFFFFu);
    EXPECT_EQ(GameUiManager::Get().container(),
              GpuManager::Get().getLayer(GpuManager::LAYER_GAME_HUD));
    EXPECT_TRUE(GameBootController::Get().isBootComplete());
    EXPECT_TRUE(Arbiter::Get().started());

    // The steps, in the order the trace shows them.
    const char* steps[] = {
        "OS: ",          "Mfg: ",         "Player: ",        "Simulator: ",
        "Device id: ",   "Start-up done", "GPU stage ready", "Boot: local session",
        "Arbiter: start"};
    // Starting from -1 lets the first step stand at index 0. After that each index must be greater
    // than the one before, so two steps in the wrong order fail at the later one.
    int last = -1;
    for (const char* step : steps) {
        const int at = game.traceIndex(step);
        EXPECT_GT(at, last) << step;
        last = at;
    }
    // The guest account is derived from the device id: the trace never shows all of it.
    const std::string deviceId = game.platform().application.deviceId;
    EXPECT_TRUE(game.traced("Device id: " + deviceId.substr(0, 4) + "..."));
    EXPECT_FALSE(game.traced(deviceId));
}

TEST(Startup, BootReadsTheEmbeddedParametersAndDerivesTheUserId) {
    GameDriver game;
    game.start();
    EXPECT_TRUE(ErrorManager::Get().devMode()) << "developer mode until the parameters are read";
    ASSERT_TRUE(game.runUntil(LaunchParametersRead, 2000, 0));

    auto& session = SessionData::Get();
    EXPECT_EQ(session.platform(), "mb");
    EXPECT_EQ(session.text("sessionCode"), "empty");
    EXPECT_TRUE(session.isLocal());
    EXPECT_TRUE(Config::IsLocal);
    // It was on right after start(), so the boot switched it off on the way to this point.
    EXPECT_FALSE(ErrorManager::Get().devMode());
    EXPECT_EQ(session.appName(), "Tulvane: The Game");
    EXPECT_EQ(session.appVersion(), "v1.0.0");
    EXPECT_EQ(CommUtil::GetHMACKey(), GameDriver::Options().signingKey) << "read from the bundle";
    const std::string deviceId = game.platform().application.deviceId;
    EXPECT_EQ(session.deviceId(), deviceId);
    // The id is the MD5 of the key followed directly by the device id. The key must therefore be
    // read before the id is derived, and another key or another order would give the same device
    // another account.
    EXPECT_EQ(session.myUserId().asText(), platform::Md5::Hex(CommUtil::GetHMACKey() + deviceId));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

// The deployment names its key file in the environment; the bundle's file is the fallback.
TEST(Startup, SigningKeyComesFromTheNamedFileAndIsNeverTraced) {
    // ReadSigningKey is called on its own, with no game running; the fake platform is there to
    // collect its messages.
    platform::FakePlatform platform;
    tulvane::testing::TempFolder temp;
    temp.put("bundle/config/signing-key.txt", "bundle-key");
    temp.put("deployed.txt", "deployed-key\n");
    const std::string bundle = (temp / "bundle").string();
    struct Case {
        const char* what;
        std::string file;  // empty: the variable is not set
        std::string key;
    };
    // The named file ends in a line break that must not become part of the key. Once the variable
    // is set the bundle is no second chance: a named file that is missing gives an empty key, not
    // "bundle-key".
    const Case cases[] = {
        {"no variable", "", "bundle-key"},
        {"named file", (temp / "deployed.txt").string(), "deployed-key"},
        {"named file missing", (temp / "missing.txt").string(), ""},
    };
    // The developer's own setting comes back afterwards.
    const char* before = std::getenv("TULVANE_SIGNING_KEY_FILE");
    // The text is copied because the pointer from getenv may no longer hold once setenv or
    // unsetenv has run.
    const std::optional<std::string> saved =
        before ? std::optional<std::string>(before) : std::nullopt;
    for (const Case& c : cases) {
        if (c.file.empty())
            ::unsetenv("TULVANE_SIGNING_KEY_FILE");
        else
            ::setenv("TULVANE_SIGNING_KEY_FILE", c.file.c_str(), 1);
        // Messages of the case before would otherwise count for this one.
        platform.diagnostics.lines.clear();
        EXPECT_EQ(Main::ReadSigningKey(bundle), c.key) << c.what;
        // The message must be there exactly when no key came back. With no variable c.file is
        // empty, so the search is for the bare start of the message, which rules it out for any
        // path.
        EXPECT_EQ(platform.diagnostics.contains("No signing key in " + c.file), c.key.empty())
            << c.what;
        for (const std::string& line : platform.diagnostics.lines) {
            EXPECT_EQ(line.find("deployed-key"), std::string::npos) << line;
            EXPECT_EQ(line.find("bundle-key"), std::string::npos) << line;
        }
    }
    if (saved)
        ::setenv("TULVANE_SIGNING_KEY_FILE", saved->c_str(), 1);
    else
        ::unsetenv("TULVANE_SIGNING_KEY_FILE");
}

TEST(Startup, TheBootReadsItsBuiltInPackageBeforeTheLaunchParameters) {
    GameDriver game;
    game.start();
    game.frames(1);  // the GPU stage is ready: the boot starts
    EXPECT_TRUE(StfManager::Get().isLoaded("loadingScreen_stf"));
    ASSERT_TRUE(game.runUntil(LaunchParametersRead, 2000, 0));
    EXPECT_NE(AtlasManager::GetTextureAtlas("loadingScreen.png"), nullptr);
    // The package counts as loaded but not completed, yet its atlas and its symbol can already be
    // used. AssetManager has no entry for it; the symbol is reached through StfManager.
    EXPECT_FALSE(StfManager::Get().isCompleted("loadingScreen_stf"));
    EXPECT_NE(StfManager::Get().getSymbol("loadingScreen_stf", "Spinner"), nullptr);
    EXPECT_FALSE(AssetManager::Get().hasAsset("loadingScreen_stf"));
}

TEST(Startup, CommandLineParametersGoOverTheEmbeddedOnes) {
    GameDriver::Options options;
    options.params =
        Value::BagOf({{"dev_mode", "1"}, {"supportWebPage", "https://help.tulvane.example"}});
    GameDriver game(options);
    game.start();
    ASSERT_TRUE(game.runUntil(LaunchParametersRead, 2000, 0));
    EXPECT_TRUE(SessionData::Get().devMode());
    EXPECT_TRUE(ErrorManager::Get().devMode());
    EXPECT_EQ(SessionData::Get().text("supportWebPage"), "https://help.tulvane.example");
    // This value was not among the options, so it comes from the embedded document: the options
    // are laid over that set and do not replace it as a whole.
    EXPECT_EQ(SessionData::Get().text("forceVersion"), "1");
}

TEST(Startup, ScaleFactorTable) {
    struct Case {
        double w, h, expected;
    };
    // When a side is below 640 x 960 the smaller ratio counts: 480 x 800 gives 480 / 640 = 0.75,
    // not 800 / 960. When neither is and the width is above 920, the width is divided by that: 960
    // / 920, at a height of 960 or 2000 alike, since the last argument of 0 sets no maximum
    // height. In between the scale is 1, as for 920 x 1380.
    const Case cases[] = {
        {640, 960, 1},
        {920, 1380, 1},
        {320, 480, 0.5},
        {480, 800, 0.75},
        {600, 960, 0.9375},
        {960, 640, 640.0 / 960},
        {960, 960, 960.0 / 920},
        {960, 2000, 960.0 / 920},
        // Too small in one dimension wins over too large in the other.
        {1200, 900, 900.0 / 960},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(BaseMain::ScaleFactorFor(c.w, c.h, 640, 960, 920, 0), c.expected)
            << c.w << "x" << c.h;
    }
}

TEST(Startup, SplashIsRescaledBeforeAnyFrameAndLeavesAfterThreeSecondsOfFrames) {
    GameDriver::Options options;
    options.stageWidth = 320;
    options.stageHeight = 480;
    GameDriver game(options);
    game.start();
    auto& splash = SplashScreen::Get();
    EXPECT_TRUE(splash.hasImage());
    EXPECT_DOUBLE_EQ(splash.imageScale(), 0.5);
    // The scaled image is centred: half of the width it leaves free goes on each side, and the
    // same holds for the height below.
    EXPECT_DOUBLE_EQ(splash.imageX(), (320 - SplashScreen::kImageWidth * 0.5) / 2);
    EXPECT_DOUBLE_EQ(splash.imageY(), (480 - SplashScreen::kImageHeight * 0.5) / 2);

    // The boot reads its package first: frames of no time (0.01 s each for the
    // delayed calls) until it goes on.
    ASSERT_TRUE(game.runUntil(LaunchParametersRead, 2000, 0));
    // The delayed calls count from the boot on, 0.1 s per frame at most.
    game.frames(28, 100);
    EXPECT_TRUE(splash.hasImage());
    // The 28 frames of 0.1 s made 2.8 s, just short of three; four more make 3.2 s. The distance
    // on both sides leaves room for the short frames spent on the package.
    game.frames(4, 100);
    EXPECT_FALSE(splash.hasImage());
    EXPECT_FALSE(splash.hasBackground()) << "the boot already asked to hide";
}

TEST(Startup, LifeCycleEventsReachTheGpuStageAndAnalytics) {
    GameDriver game;
    game.start();
    ASSERT_TRUE(game.runUntil(LaunchParametersRead, 2000, 0));
    auto& app = game.platform().application;
    // The device manager traces on its own channel, silent unless switched on.
    app.deactivated.emit();
    EXPECT_FALSE(game.traced("MOBILE EVENT"));
    Debug::Get().setEnabled("GameDeviceManager");
    app.deactivated.emit();
    EXPECT_FALSE(GpuManager::Get().rendering());
    EXPECT_TRUE(game.traced("[GameDeviceManager] MOBILE EVENT: Event.DEACTIVATE"));
    // Both deactivations count, the first one too: the channel only silences the trace, not the
    // handling.
    EXPECT_EQ(Swrve::Get().sessionEnds(), 2);
    app.activated.emit();
    EXPECT_TRUE(GpuManager::Get().rendering());
    EXPECT_EQ(Swrve::Get().sessionStarts(), 1);
    app.suspended.emit();
    EXPECT_FALSE(GpuManager::Get().rendering());
    EXPECT_TRUE(game.traced("MOBILE EVENT: Event.SUSPEND"));
    EXPECT_FALSE(app.keepAwake()) << "developer mode is off";
}

// A copy that the device cache wrote since the manifest's last rewrite is listed in the
// manifest on disk as soon as the application is deactivated, or the program ends,
// though the rewrite timer has not ticked.
TEST(Startup, DeactivationAndTheProgramsEndPutTheCacheManifestOnDisk) {
    struct Case {
        const char* name;
        std::function<void(GameDriver&)> end;
    };
    const Case cases[] = {
        {"deactivated", [](GameDriver& g) { g.platform().application.deactivated.emit(); }},
        {"exiting", [](GameDriver&) { DeviceManager::Get().onExiting(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDriver game;
        game.start();
        ASSERT_TRUE(game.runUntilBooted());
        const auto cache = std::dynamic_pointer_cast<MobileCache>(AssetManager::Get().localCache());
        ASSERT_TRUE(cache);
        // The copy is stored under its full asset path; on disk and in the manifest it goes by the
        // relative name "data/x.bin".
        cache->cacheFile("x", SessionData::Get().addAssetPath(Value("data/x.bin")),
                         AssetContent::Bytes(std::make_shared<std::string>("x")), "binary");
        // Frames of no time: the manifest's timer does not move.
        ASSERT_TRUE(game.runUntil([&] { return cache->writesInProgress() == 0; }, 2000, 0));
        const std::filesystem::path manifest =
            std::filesystem::path(game.storageDir()) / MobileCache::LOCAL_MANIFEST_PATH;
        ASSERT_TRUE(
            std::filesystem::exists(std::filesystem::path(game.storageDir()) / "data/x.bin"));
        // The copy is on disk but no manifest is, so one found later can only come from the event
        // under test.
        ASSERT_FALSE(std::filesystem::exists(manifest));

        c.end(game);
        // No frame runs between the event and this read, so the manifest must be complete when the
        // handler returns.
        std::ifstream in(manifest);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const auto written = CacheManifest::FromText(text);
        ASSERT_TRUE(written) << text;
        EXPECT_EQ(written->count("data/x.bin"), 1u);
    }
}

TEST(Startup, DeveloperModeKeepsTheDeviceAwakeOnActivation) {
    GameDriver::Options options;
    options.params = Value::BagOf({{"dev_mode", "1"}});
    GameDriver game(options);
    game.start();
    EXPECT_FALSE(game.platform().application.keepAwake()) << "parameters not read at init";
    ASSERT_TRUE(game.runUntil(LaunchParametersRead, 2000, 0));
    // Keeping awake follows the events: activation asks for it once developer mode is known, and
    // deactivation gives it up.
    game.platform().application.activated.emit();
    EXPECT_TRUE(game.platform().application.keepAwake());
    game.platform().application.deactivated.emit();
    EXPECT_FALSE(game.platform().application.keepAwake());
}

TEST(Startup, SimulatorProfileClassifiesTheFullScreen) {
    GameDriver::Options options;
    options.profile = platform::DeviceProfile::Simulator;
    GameDriver game(options);
    // The size must be set before start(), which classifies the screen: the checks below run
    // without a single frame.
    game.platform().stage.setFullScreenSize(800, 480);
    game.start();
    EXPECT_TRUE(Config::IsSimulator);
    EXPECT_EQ(Config::DeviceName, "Device Simulator");
    EXPECT_EQ(StageManager::getScreenSize(), "low");
    EXPECT_EQ(SessionData::Get().platformToken(), "d3d");
}

TEST(Startup, TheSimulatedPhonesScreenFitsTheStageAtItsDesignSize) {
    // The simulator stands for a portrait phone: its screen is classified and sets the UI
    // scale, so the 640 x 960 stage must be drawn at scale 1, not blown up to a desktop.
    GameDriver::Options options;
    options.profile = platform::DeviceProfile::Simulator;
    GameDriver game(options);
    game.start();
    ASSERT_TRUE(Config::IsSimulator);
    EXPECT_EQ(StageManager::Get().width(), 640);
    EXPECT_EQ(StageManager::Get().height(), 960);
    EXPECT_EQ(StageManager::getScreenSize(), "high");
    // 640 x 960 is also the lower limit in the scale table above, where the factor is 1.
    EXPECT_DOUBLE_EQ(GpuManager::Get().scaleFactor(), 1);
}

TEST(LaunchParameters, DocumentRowsBecomeOneFlatBag) {
    // The second row for "a" replaces the first, so "2" stays. A row without a value gives an
    // empty text, the comment attribute is dropped, and an element other than data adds nothing:
    // four elements make two entries.
    const Value params = GameBootControllerMobile::ReadLaunchParameters(
        R"(<datalist><data id="a" value="1" comment="x"/><data id="b"/><other id="c" value="3"/>)"
        R"(<data id="a" value="2"/></datalist>)");
    EXPECT_EQ(params.size(), 2u);
    EXPECT_EQ(params["a"], Value("2"));
    EXPECT_EQ(params["b"], Value(""));
}

TEST(LaunchParameters, ADocumentThatDoesNotParseIsAClearError) {
    GameDriver game;
    game.start();
    // start() leaves developer mode on, in which the parser throws. With it off the same kind of
    // error goes to the log callback, sets the error flag and yields an empty bag, so the caller
    // can go on.
    ErrorManager::Get().setDevMode(false);
    std::string logged;
    ErrorManager::Get().addLogErrorCallback(Callback([&](std::string text) { logged = text; }));
    const Value params = GameBootControllerMobile::ReadLaunchParameters("<datalist><data id=");
    EXPECT_EQ(params.size(), 0u);
    EXPECT_NE(logged.find("The launch parameters do not parse"), std::string::npos);
    EXPECT_TRUE(ErrorManager::Get().errorOccured());

    ErrorManager::Get().setDevMode(true);
    EXPECT_THROW(GameBootControllerMobile::ReadLaunchParameters("<"), GameError);
}
