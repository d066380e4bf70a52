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
#include "platform/display/NativeAlert.h"
#include "platform/fake/ScriptedSocialSignIn.h"
#include "platform/gpu/GpuTextLabel.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "ui/GameUiManager.h"
#include "ui/boot/EntrancePopup.h"
#include "ui/boot/GameLoadingScreen.h"
#include "ui/generated/loadingScreen_Spinner.h"
#include "ui/nuf/SelectLocationPopup.h"
#include "ui/nuf/TutorialGettingStartedPopup.h"
#include "ui/popup/DailyBonusPopup.h"
#include "ui/popup/Spinner.h"
#include "ui/screen/MenuHud.h"

namespace tulvane::testing {
namespace {

// A component that was never built and one that is hidden both count as not showing: the cached
// lookup gives null for the first, and the visible check rules out the second.
template <class T>
bool Showing() {
    const T* component = GameUiManager::Get().cached<T>();
    return component && component->visible();
}

// The stream is opened in binary so the bytes come back exactly as stored. If the file does not
// exist, nothing is copied and the result is an empty string, so a comparison with an expected
// value fails without an error of its own.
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
    // The member signIn is built before this body runs, so the installed pointer already refers to
    // a finished object when a test creates its driver.
    BootToMenu() { platform::SocialSignIn::Install(&signIn); }
    // A destructor body runs before the members are destroyed, so the global pointer is cleared
    // while signIn still exists.
    ~BootToMenu() override { platform::SocialSignIn::Install(nullptr); }

    // Two drivers made with these options share one storage folder, so the second reads what the
    // first wrote. The folder belongs to the fixture, which gtest builds anew for each test, so no
    // choice leaks from one test to the next.
    GameDriver::Options sameInstallation() const {
        GameDriver::Options options;
        options.storageDir = storage.path().string();
        return options;
    }
    // Frames until the start-up load is done, with every percentage the loading
    // screen drew on the way.
    static bool LoadRecording(GameDriver& game, std::vector<int>& shown) {
        // The lambda does two jobs at each poll: it samples the screen first and then reports
        // whether the load is done. The result is false if the load does not finish within the
        // limit, and the values seen so far stay in the vector.
        return game.runUntil(
            [&] {
                // Only a change is stored: readings of 0, 0, 40, 100, 100 become 0, 40, 100. A
                // step back, such as 40 then 30, is still stored, which is what lets the caller's
                // order check catch it.
                if (const auto* screen = GameUiManager::Get().cached<GameLoadingScreen>();
                    screen && screen->visible() &&
                    (shown.empty() || shown.back() != screen->shownPercentage()))
                    shown.push_back(screen->shownPercentage());
                return Arbiter::Get().isLoaded();
            },
            4000);
    }

    // The id is read whole off the screen: one line, within its box.
    static void ExpectOneLineInItsBox(GameDriver& game) {
        // The cast gives null both when the path finds nothing and when it finds an object that is
        // not a text label.
        const auto label = std::dynamic_pointer_cast<platform::gpu::GpuTextLabel>(
            game.search("TopRightGroup/txtPlayerID"));
        // A failing ASSERT leaves only this helper. The calling test is marked as failed but goes
        // on with its next line.
        ASSERT_TRUE(label);
        // With wrapping on, a long id could fit the width by breaking into lines, so the width
        // check below says something only together with this one.
        EXPECT_FALSE(label->wrap());
        EXPECT_LE(label->textWidth(), label->boxWidth() + 0.5);
    }

    platform::ScriptedSocialSignIn signIn;
    TempFolder storage;
};

TEST_F(BootToMenu, GuestOnTheEntranceLoadsToTheMenuAndTheNextStartDoesNotAsk) {
    {
        // The enclosing block ends this driver's life before the second one is created. Both runs
        // go through the same singletons, so they must not overlap.
        GameDriver game(sameInstallation());
        game.start();
        ASSERT_TRUE(game.runUntil([] { return Showing<EntrancePopup>(); }));
        EXPECT_FALSE(Arbiter::Get().started());
        EXPECT_EQ(game.textOf("mcAnimationWrapper/txtTitle"), "Welcome to Tulvane: The Game");
        EXPECT_EQ(game.textOf("mcAnimationWrapper/btnGuest/txtLabel"), "Play As Guest");
        // The id is kept from the entrance so that the label on the loading screen can be compared
        // with it after the sign-in.
        const std::string userId = Lang::ToText(SessionData::Get().myUserId());
        EXPECT_EQ(userId.size(), 32u);
        EXPECT_EQ(game.textOf("TopRightGroup/txtPlayerID"), "Player ID: " + userId);
        ExpectOneLineInItsBox(game);

        game.frames(30);  // "popupIn" plays
        ASSERT_TRUE(game.tapOn("mcAnimationWrapper/btnGuest"));
        ASSERT_TRUE(game.runUntil([] { return Arbiter::Get().started(); }));
        EXPECT_FALSE(Showing<EntrancePopup>()) << "hidden at once on success";
        EXPECT_FALSE(signIn.pending()) << "a guest needs no social sign-in";
        EXPECT_EQ(SessionData::Get().platform(), "mb");

        ASSERT_TRUE(Showing<GameLoadingScreen>());
        EXPECT_EQ(game.textOf("TopRightGroup/txtPlayerID"), "Player ID: " + userId);
        ExpectOneLineInItsBox(game);
        std::vector<int> shown;
        ASSERT_TRUE(LoadRecording(game, shown));
        // An empty vector would make back() undefined, so the test stops here if the screen was
        // never seen.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), 100) << "the last percentage before the hide";
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the bar never goes back";
        EXPECT_FALSE(Showing<GameLoadingScreen>());

        // No location on a real device: the location popup asks; skipping it gives 1,1.
        ASSERT_TRUE(game.runUntil([] { return Showing<SelectLocationPopup>(); }));
        // This is checked while the popup is still open: the load is done, yet the menu has to
        // wait for the answer about the location.
        EXPECT_FALSE(game.traced("Arbiter: main menu"));
        game.frames(30);
        ASSERT_TRUE(game.tapOn("mcAnimationWrapper/btnSkip"));
        ASSERT_TRUE(game.runUntil([&] { return game.traced("Arbiter: main menu"); }));
        EXPECT_DOUBLE_EQ(UserDataObject::Me()->location().lat(), 1);
        EXPECT_DOUBLE_EQ(UserDataObject::Me()->location().long_(), 1);

        // The menu on the story map, with the getting-started tip over it: three pages.
        ASSERT_TRUE(Showing<MenuHud>());
        EXPECT_EQ(game.textOf("MenuHudTopLeftGroup/txtLevel"), "Level 1");
        EXPECT_EQ(game.textOf("mcRewardsPoints/txtStarValue"), "0");
        ASSERT_TRUE(game.runUntil([] { return Showing<TutorialGettingStartedPopup>(); }));
        // The pages must be answered in this order, as each has a continue button under its own
        // content group. The third tap is the one that closes the popup.
        for (const char* page :
             {"mcStorySoFarContent/btnContinue", "mcFameAndRewardsContent/btnContinue",
              "mcStoryContent/btnContinue"}) {
            game.frames(60);
            ASSERT_TRUE(game.tapOn(page)) << page;
        }
        ASSERT_TRUE(game.runUntil([] { return !Showing<TutorialGettingStartedPopup>(); }));
        EXPECT_TRUE(
            UserDataObject::Me()->getPromoBit(UserDataObject::BIT_TUTORIAL_GETTING_STARTED));
        // A check that something does not appear needs time in which it could, so frames run
        // before the look for the daily bonus.
        game.frames(30);
        EXPECT_FALSE(Showing<DailyBonusPopup>()) << "no daily bonus on the creation day";
        EXPECT_TRUE(StfManager::Get().isCompleted("ui_stf"));
        EXPECT_FALSE(ErrorManager::Get().errorOccured());
        // The whole file is compared, so even a trailing line break after the platform code would
        // fail here.
        EXPECT_EQ(ReadStored(storage.path().string()), "mb");
    }
    GameDriver next(sameInstallation());
    next.start();
    // The flag latches: a popup that came up and went away before the start would be missed by a
    // single look after the loop.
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
    // This replaces the fixture's installation before start() runs. The fixture still clears the
    // pointer again in its destructor, which changes nothing.
    platform::SocialSignIn::Install(nullptr);  // no sign-in: the stored guest at once
    game.start();
    ASSERT_TRUE(game.runUntil([] { return Showing<GameLoadingScreen>(); }));
    EXPECT_FALSE(game.shows("BottomCenterGroup/txtLabel"));
    ASSERT_TRUE(game.runUntil([] { return Arbiter::Get().isLoaded(); }, 4000));

    // Shown with a controller that has not moved yet: "0%" and an empty bar at once.
    auto& screen = GameLoadingScreen::Show(std::make_shared<NewLoadController>());
    // No frame runs between Show and these checks, so the screen must have drawn the new
    // controller's zero inside Show, not left the 100 of the finished load until the next update.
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
    // The busy indicator said so while the catalogue of 1,1 loaded (at once in local
    // mode), and is down again.
    const Spinner* busy = GameUiManager::Get().cached<Spinner>();
    // A spinner in the cache shows that one was built during the start. Its text outlives the
    // hide, which is why the message can still be read here.
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->layout()->mc0_SpinnerCenterGroup_txtLoading->text(), "Loading Vendors");
    EXPECT_FALSE(busy->visible());
    EXPECT_FALSE(Showing<SelectLocationPopup>());
    // The location is only read once it is known to exist, so a missing one stops the test at this
    // line.
    ASSERT_TRUE(UserDataObject::Me()->hasLocation());
    EXPECT_DOUBLE_EQ(UserDataObject::Me()->location().lat(), 1);
    EXPECT_DOUBLE_EQ(UserDataObject::Me()->location().long_(), 1);
}

TEST(RestartFromAlert, AHandledErrorsRestartRebuildsEverythingAndReachesTheMenuAgain) {
    GameDriver::Options options;
    options.profile = platform::DeviceProfile::Simulator;
    GameDriver game(options);
    game.start();
    ASSERT_TRUE(game.runUntil([&] { return game.traced("Arbiter: main menu"); }, 4000));
    ASSERT_TRUE(Showing<MenuHud>());

    ErrorManager::Get().triggerError("something broke", false, true);
    auto* alert = platform::display::NativeAlert::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Error");
    // The button is pressed by index below, so the label is asserted first to be sure that index 0
    // is the restart.
    ASSERT_EQ(alert->buttonLabel(0), "Restart");
    // The handler runs within this call: the checks that follow pass without a frame in between.
    alert->press(0);
    EXPECT_TRUE(game.traced("Arbiter: restart"));
    EXPECT_FALSE(ErrorManager::Get().errorOccured()) << "the restart cleared the error state";
    EXPECT_EQ(GameUiManager::Get().cached<MenuHud>(), nullptr) << "killed, built anew on show";

    ASSERT_TRUE(game.runUntil([] { return Arbiter::Get().isLoaded(); }, 4000));
    ASSERT_TRUE(game.runUntil([] { return Showing<MenuHud>(); }));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

struct RestartCase {
    // This becomes the last part of the gtest name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // When the restart comes, read each frame of the first load.
    std::function<bool()> when;
};

class RestartToMenu : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartToMenu, ReachesTheLoadedStateAgainWithNewScreens) {
    // Outside a real device: no location popup stands between the load and the menu.
    GameDriver::Options options;
    options.profile = platform::DeviceProfile::Simulator;
    GameDriver game(options);
    game.start();
    ASSERT_TRUE(game.runUntilBooted());
    ASSERT_TRUE(game.runUntil(GetParam().when, 4000));
    // A screen has to exist before the reboot, or finding none in the cache afterwards would prove
    // nothing.
    const GameLoadingScreen* first = GameUiManager::Get().cached<GameLoadingScreen>();
    ASSERT_NE(first, nullptr);

    // Traces from before the reboot stay in the list, so a plain search could be satisfied by the
    // first boot's line. Counting tells them apart: with one line before, the wait needs a second;
    // with none, the first is enough.
    const auto menus = [&] {
        return std::count_if(game.traces().begin(), game.traces().end(), [](const auto& line) {
            return line.find("Arbiter: main menu") != std::string::npos;
        });
    };
    const auto menusBefore = menus();
    Arbiter::Get().reboot();
    // These states are read directly after the call, with no frame run, so the reboot must reset
    // them itself and not leave it to the loop.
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

// The last argument names each case after its entry, for example
// Table/RestartToMenu.ReachesTheLoadedStateAgainWithNewScreens/DuringTheAssets.
INSTANTIATE_TEST_SUITE_P(
    Table, RestartToMenu,
    ::testing::Values(RestartCase{"DuringTheAssets",
                                  [] {
                                      // The status text is matched exactly. If its wording changes
                                      // in the load controller, this case never triggers and the
                                      // wait in the test runs out.
                                      return Arbiter::Get().loadController().currentStatus() ==
                                             "Loading assets...";
                                  }},
                      RestartCase{"AfterTheLoad", [] { return Arbiter::Get().isLoaded(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tulvane::testing
