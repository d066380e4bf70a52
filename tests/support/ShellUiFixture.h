/*
 * Builds the game's UI on the fake platform for each test and tears it down again. Construction
 * follows the dependencies: process state is reset, packages, fonts and strings are loaded, the UI
 * manager is set up in a container on the display's root, and then a local session and a new
 * player are made. Tests move the GPU clock with frames(), feed touches with tap() and tapOn(),
 * and look at the layers or the logged errors.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "comm/GameActionManager.h"
#include "data/GameSessionData.h"
#include "data/manager/GameDataManager.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/string/StringManager.h"
#include "framework/graphics/renderer/pexa/FontManager.h"
#include "framework/graphics/renderer/pexa/stf/StfImageDecoder.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "orvex/vell/FilterParser.h"
#include "platform/fake/FakePlatform.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuPng.h"
#include "support/ProcessState.h"
#include "ui/GameUiManagerMobile.h"

namespace tulvane::testing {

// The game's shell on a 640 x 960 display without a surface: the UI manager with its
// five layers, the boot package and the menu and tutorial packages as built, the bitmap
// fonts, the strings file, and a new player made on the device in local mode at a known
// time. Frames move the GPU clock by one frame of the packages' 24 per second.
class ShellUiTest : public ::testing::Test {
protected:
    using Phase = platform::gpu::GpuTouch::Phase;
    // 1 January 2026, 12:00:00 UTC.
    static constexpr std::int64_t kCreated = 1767268800;
    // 24 * 60 * 60 seconds, so at(kCreated + kDay) is noon on 2 January 2026.
    static constexpr std::int64_t kDay = 86400;

    ShellUiTest()
        : display(nullptr, platform.stage, platform::gpu::GpuRect{0, 0, 640, 960}, nullptr,
                  platform.loop) {
        Config::IsLocal = true;
        Config::Platform = Config::PLATFORM_DESKTOP;
        ErrorManager::Get().setDevMode(false);
        // The callback holds `this`, so it must not be called once the fixture is gone.
        ErrorManager::Get().addLogErrorCallback(
            Callback([this](std::string text) { logged.push_back(std::move(text)); }));
        loadPackages();
        loadFonts();
        loadStrings();
        Singleton::Init<GameUiManagerMobile>();
        Singleton::Init<StageManager>();
        StageManager::Get().setStage(&platform.stage);
        platform.frame();  // the display's root arrives
        container = std::make_shared<platform::gpu::GpuGroup>();
        display.root()->addChild(container);
        ui().init();
        ui().setup(container);
        startSession();
        newPlayer(kCreated);
    }
    ~ShellUiTest() override {
        // The root only arrives with a frame, hence the check for null.
        if (display.root()) display.root()->dispose();
        // This hook, the filter parser and the strings are not on ResetProcessState's list, so
        // they are put back one by one before it runs.
        StfImageDecoder::HoldForTests(nullptr);
        orvex::FilterParser::ResetForTests();
        StringManager::ResetForTests();
        ResetProcessState();
    }

    static GameUiManager& ui() { return GameUiManager::Get(); }
    static std::shared_ptr<UserDataObject> me() { return UserDataObject::Me(); }
    static void at(std::int64_t seconds) { SessionData::Get().setCurrentTimeStamp(seconds); }

    // A new player's records made on the device at that time (the records before are
    // dropped).
    static void newPlayer(std::int64_t created) {
        GameDataManager::Get().reset();
        // Set before load(), so that the new records are made at `created` and not at the time of
        // an earlier player.
        at(created);
        GameDataManager::Get().load(SessionData::Get().myUserId(), nullptr);
    }

private:
    static void startSession() {
        Singleton::Init<GameSessionData>();
        SessionData::Get().init(Value::BagOf({{"userId", "u1"},
                                              {"platform", "mb"},
                                              {"sessionCode", "code-1"},
                                              {"is_local", "1"},
                                              {"new_user", "1"},
                                              {"dev_mode", "0"}}));
        Singleton::Init<GameActionManager>();
        Singleton::Init<GameDataManager>();
        // The classes have to be registered before newPlayer() loads the first records, which is
        // why the constructor starts the session first.
        GameDataManager::Get().registerGameClasses();
    }

protected:
    // Steps one frame at a time instead of one long jump: frames(48) is two seconds in 48
    // advances. Only the display's clock moves, not the session's time stamp.
    void frames(int n) {
        for (int i = 0; i < n; ++i) display.clock().advanceTime(1.0 / 24);
    }
    void tap(double x, double y) {
        // Both phases use touch id 0 and the same point, with no frame between them, so the touch
        // neither moves nor lasts.
        display.touchInput().feed(0, Phase::Began, {x, y});
        display.touchInput().feed(0, Phase::Ended, {x, y});
    }
    // The middle of a node on the stage.
    void tapOn(const platform::gpu::GpuNode& node) {
        // Measured in the root's space, the same space tap() feeds: a box at x 100 that is 80 wide
        // is tapped at x 140.
        const auto box = node.bounds(display.root().get());
        tap(box.x + box.width / 2, box.y + box.height / 2);
    }
    // Shown, on that layer.
    static bool onLayer(int layer, const GpuUiComponent& component) {
        // The asset is tested before its parent is read. Only a direct child of the layer counts,
        // not a node deeper down.
        return component.visible() && component.asset() &&
               component.asset()->parent() == ui().getLayer(layer).get();
    }
    bool wasLogged(const std::string& text) const {
        // A match anywhere in a line is enough, and case matters.
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // As the in-app restart leaves them: every component killed, every package read again
    // (the tips released their symbols' clip data when they were built).
    static void restart() {
        // The components go first, while the packages they were built from are still loaded.
        // Session, player, fonts and strings stay as they are.
        ui().killAll();
        StfManager::Get().unloadAll();
        loadPackages();
    }

private:
    // A file that cannot be opened gives an empty string; no error is raised here.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void loadPackages() {
        // Runs each decoding job inside the call that hands it over, so no test has to wait for a
        // worker.
        StfImageDecoder::HoldForTests([](StfImageDecoder::Job job) { job(); });
        // Has to be in place before the loads below, the first of which may need the filters.
        StfManager::Get().setBeforeFirstLoad(orvex::FilterParser::Init);
        const std::filesystem::path packages(TULVANE_PACKAGE_DIR);
        StfManager::Get().loadEmbeddedStf(
            "loadingScreen_stf",
            Read(std::filesystem::path(TULVANE_STF_DIR) / "loadingScreen.stf"));
        StfManager::Get().loadEmbeddedStf("ui_stf", Read(packages / "ui.stf"));
        StfManager::Get().loadEmbeddedStf("newUserFlow_stf", Read(packages / "newUserFlow.stf"));
    }
    static void loadFonts() {
        for (const auto& entry : std::filesystem::directory_iterator(TULVANE_FONT_DIR)) {
            // Each .fnt file is paired with the .png of the same stem, which also becomes the
            // font's name: "a.fnt" reads "a.png" and registers "a".
            if (entry.path().extension() != ".fnt") continue;
            auto image = entry.path();
            image.replace_extension(".png");
            const std::string bytes = Read(image);
            std::string error;
            const auto bitmap = platform::gpu::GpuPng::Decode(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
            FontManager::LoadEmbededBitmapFont(entry.path().stem().string(), bitmap,
                                               Read(entry.path()));
        }
    }
    static void loadStrings() {
        auto strings = std::make_shared<pugi::xml_document>();
        const auto path = std::filesystem::path(TULVANE_CONTENT_DATA_DIR) / "xml" / "strings.xml";
        // A failed ASSERT returns from this function, so a document that did not parse is never
        // handed to the StringManager.
        ASSERT_TRUE(strings->load_file(path.c_str())) << path;
        StringManager::setStrings(strings);
    }

    // Declared ahead of the other data members because members are built in that order: the state
    // is reset before the platform and display exist, whatever an earlier test left.
    struct Reset {
        Reset() { ResetProcessState(); }
    } reset_;

protected:
    // Must stay above `display`, whose constructor takes this platform's stage and loop;
    // destruction in reverse order then ends the display first.
    platform::FakePlatform platform;
    platform::gpu::GpuDisplay display;
    std::shared_ptr<platform::gpu::GpuGroup> container;
    std::vector<std::string> logged;
};

}  // namespace tulvane::testing
