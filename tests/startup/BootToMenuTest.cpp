// The whole boot in local mode, driven from outside: the entrance popup, the loading
// screen, the location gate and the main menu, the stored guest choice of the next
// start, and the in-app restart during and after the start-up load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "boot/GameBootController.h"
#include "controller/Arbiter.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/graphics/renderer/pexa/stf/StfManager.h"
#include "platform/fake/ScriptedSocialSignIn.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "ui/GameUiManager.h"
#include "ui/boot/EntrancePopup.h"
#include "ui/boot/GameLoadingScreen.h"

namespace tulvane::testing {
namespace {

template <class T>
bool Showing() {
    const T* component = GameUiManager::Get().cached<T>();
    return component && component->visible();
}

std::string ReadStored(const std::string& storage) {
    std::ifstream in(std::filesystem::path(storage) / "platform.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A device whose social-network sign-in is supported: without a stored choice the
// boot asks on the entrance popup.
class BootToMenu : public ::testing::Test {
protected:
    BootToMenu() { platform::SocialSignIn::Install(&signIn); }
    ~BootToMenu() override { platform::SocialSignIn::Install(nullptr); }

    GameDriver::Options sameInstallation() const {
        GameDriver::Options options;
        options.storageDir = storage.path().string();
        return options;
    }
    // Frames until the start-up load is done, with every percentage the loading
    // screen drew on the way.
    static bool LoadRecording(GameDriver& game, std::vector<int>& shown) {
        return game.runUntil(
            [&] {
                if (const auto* screen = GameUiManager::Get().cached<GameLoadingScreen>();
                    screen && screen->visible() &&
                    (shown.empty() || shown.back() != screen->shownPercentage()))
                    shown.push_back(screen->shownPercentage());
                return Arbiter::Get().isLoaded();
            },
            4000);
    }

    platform::ScriptedSocialSignIn signIn;
    TempFolder storage;
};

TEST_F(BootToMenu, GuestOnTheEntranceLoadsToTheMenuAndTheNextStartDoesNotAsk) {
    {
        GameDriver game(sameInstallation());
        game.start();
        ASSERT_TRUE(game.runUntil([] { return Showing<EntrancePopup>(); }));
        EXPECT_FALSE(Arbiter::Get().started());
        EXPECT_EQ(game.textOf("mcAnimationWrapper/txtTitle"), "Welcome to Tulvane: The Game");
        EXPECT_EQ(game.textOf("mcAnimationWrapper/btnGuest/txtLabel"), "Play As Guest");
        const std::string userId = Lang::ToText(SessionData::Get().myUserId());
        EXPECT_EQ(userId.size(), 32u);
        EXPECT_EQ(game.textOf("TopRightGroup/txtPlayerID"), "Player ID: " + userId);

        game.frames(30);  // "popupIn" plays
        ASSERT_TRUE(game.tapOn("mcAnimationWrapper/btnGuest"));
        ASSERT_TRUE(game.runUntil([] { return Arbiter::Get().started(); }));
        EXPECT_FALSE(Showing<EntrancePopup>()) << "hidden at once on success";
        EXPECT_FALSE(signIn.pending()) << "a guest needs no social sign-in";
        EXPECT_EQ(SessionData::Get().platform(), "mb");

        ASSERT_TRUE(Showing<GameLoadingScreen>());
        EXPECT_EQ(game.textOf("TopRightGroup/txtPlayerID"), "Player ID: " + userId);
        std::vector<int> shown;
        ASSERT_TRUE(LoadRecording(game, shown));
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), 100) << "the last percentage before the hide";
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the bar never goes back";
        EXPECT_FALSE(Showing<GameLoadingScreen>());

        ASSERT_TRUE(game.runUntil([&] { return game.traced("Arbiter: main menu"); }));
        EXPECT_TRUE(StfManager::Get().isCompleted("ui_stf"));
        EXPECT_FALSE(ErrorManager::Get().errorOccured());
        EXPECT_EQ(ReadStored(storage.path().string()), "mb");
    }
    GameDriver next(sameInstallation());
    next.start();
    bool asked = false;
    ASSERT_TRUE(next.runUntil([&] {
        asked = asked || Showing<EntrancePopup>();
        return Arbiter::Get().started();
    }));
    EXPECT_FALSE(asked) << "the stored guest choice signs in silently";
    EXPECT_EQ(SessionData::Get().platform(), "mb");
}

TEST_F(BootToMenu, TheLoadingScreenStartsEmptyAndShowsNoStatusText) {
    GameDriver game;
    platform::SocialSignIn::Install(nullptr);  // no sign-in: the stored guest at once
    game.start();
    ASSERT_TRUE(game.runUntil([] { return Showing<GameLoadingScreen>(); }));
    EXPECT_FALSE(game.shows("BottomCenterGroup/txtLabel"));
    ASSERT_TRUE(game.runUntil([] { return Arbiter::Get().isLoaded(); }, 4000));

    // Shown with a controller that has not moved yet: "0%" and an empty bar at once.
    auto& screen = GameLoadingScreen::Show(std::make_shared<NewLoadController>());
    EXPECT_EQ(game.textOf("mcText/txtPercentage"), "0%");
    EXPECT_DOUBLE_EQ(screen.layout().mc0_cmp0_mcProgressBar_newBar->value(), 0);
    EXPECT_FALSE(game.shows("BottomCenterGroup/txtLabel"));
}

TEST(LocationGate, OutsideARealDeviceTheNewPlayerIsPutAtOneOneBeforeTheMenu) {
    GameDriver::Options options;
    options.profile = platform::DeviceProfile::Simulator;
    GameDriver game(options);
    game.start();
    ASSERT_TRUE(game.runUntil([] { return Arbiter::Get().isLoaded(); }, 4000));
    ASSERT_TRUE(game.runUntil([&] { return game.traced("Arbiter: main menu"); }));
    EXPECT_TRUE(game.traced("Busy: Loading Vendors"));
    EXPECT_LT(game.traceIndex("Busy: Loading Vendors"), game.traceIndex("Arbiter: main menu"));
    ASSERT_TRUE(UserDataObject::Me()->hasLocation());
    EXPECT_DOUBLE_EQ(UserDataObject::Me()->location().lat(), 1);
    EXPECT_DOUBLE_EQ(UserDataObject::Me()->location().long_(), 1);
}

struct RestartCase {
    const char* name;
    // When the restart comes, read each frame of the first load.
    std::function<bool()> when;
};

class RestartToMenu : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartToMenu, ReachesTheLoadedStateAgainWithNewScreens) {
    GameDriver game;
    game.start();
    ASSERT_TRUE(game.runUntilBooted());
    ASSERT_TRUE(game.runUntil(GetParam().when, 4000));
    const GameLoadingScreen* first = GameUiManager::Get().cached<GameLoadingScreen>();
    ASSERT_NE(first, nullptr);

    const auto menus = [&] {
        return std::count_if(game.traces().begin(), game.traces().end(), [](const auto& line) {
            return line.find("Arbiter: main menu") != std::string::npos;
        });
    };
    const auto menusBefore = menus();
    Arbiter::Get().reboot();
    EXPECT_FALSE(Arbiter::Get().isLoaded());
    EXPECT_FALSE(GameBootController::Get().isBootComplete());
    EXPECT_EQ(GameUiManager::Get().cached<GameLoadingScreen>(), nullptr) << "killed";
    EXPECT_FALSE(StfManager::Get().isLoaded("ui_stf")) << "every package unloaded";

    ASSERT_TRUE(game.runUntil([] { return Arbiter::Get().isLoaded(); }, 4000));
    ASSERT_TRUE(game.runUntil([&] { return menus() > menusBefore; }));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
    EXPECT_TRUE(StfManager::Get().isCompleted("ui_stf"));
    EXPECT_NE(GameUiManager::Get().cached<GameLoadingScreen>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RestartToMenu,
    ::testing::Values(RestartCase{"DuringTheAssets",
                                  [] {
                                      return Arbiter::Get().loadController().currentStatus() ==
                                             "Loading assets...";
                                  }},
                      RestartCase{"AfterTheLoad", [] { return Arbiter::Get().isLoaded(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tulvane::testing
