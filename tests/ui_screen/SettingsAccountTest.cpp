// Linking the guest's game to the social network from the settings popup and unlinking
// it again, in the running program against the stand-in game server and the stand-in
// sign-in: each ends in the in-app restart, which signs in with the new choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controller/Arbiter.h"
#include "framework/core/SessionData.h"
#include "gameserver/GameServer.h"
#include "platform/runtime/SocialSignIn.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"
#include "ui/GameUiManager.h"
#include "ui/generated/loadingScreen_MessagePopup.h"
#include "ui/generated/loadingScreen_Spinner.h"
#include "ui/generated/newUserFlow_SelectLocation.h"
#include "ui/generated/ui_MenuHud.h"
#include "ui/generated/ui_SettingPopup.h"
#include "ui/generated/ui_YesNoPopup.h"
#include "ui/nuf/SelectLocationPopup.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/SettingsPopup.h"

namespace tulvane::testing {
namespace {

// Plays one guest through linking and unlinking against a server running in the same process. The
// constructor starts the server and installs the sign-in first, because SetUp puts the server's
// address into the driver's parameters. SetUp then boots the game and ends on the main menu
// through untilMenu, which okAndRestart runs again after a restart, so the next step finds the
// same state. The helpers look their popup up in GameUiManager on each call and keep no reference
// across a restart. Those that assert return only from themselves on failure, so callers wrap them
// in ASSERT_NO_FATAL_FAILURE to stop too.
class SettingsAccountTest : public ::testing::Test {
protected:
    SettingsAccountTest() : server(ServerOptions(folder)) {
        server.start(0);
        platform::SocialSignIn::Install(&signIn);
    }
    ~SettingsAccountTest() override {
        // The destructor body runs before the members are destroyed: the game goes first, while
        // the server and the sign-in it was set up with still exist, and the pointer to signIn is
        // withdrawn before signIn itself goes.
        game.reset();
        platform::SocialSignIn::Install(nullptr);
    }
    static gameserver::GameServer::Options ServerOptions(const TempFolder& folder) {
        gameserver::GameServer::Options options;
        options.database = folder.path() / "server.db";
        // The server, the sign-in and the driver all take this key from default driver options, so
        // the three agree. Changing it in one place means changing it in the others.
        options.signingKey = GameDriver::Options().signingKey;
        options.catalogue = TULVANE_CONTENT_DATA_DIR "/xml";
        return options;
    }
    void SetUp() override {
        GameDriver::Options options;
        // Replaces the whole parameter bag and leaves the other options, the signing key among
        // them, at their defaults. Both URLs need the server already started.
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", server.gatewayUrl()},
                                       {"reachabilityUrl", server.gatewayUrl()},
                                       {"asset_path", "bundle:asset/"}});
        game = std::make_unique<GameDriver>(options);
        game->start();
        ASSERT_TRUE(game->runUntilBooted());
        ASSERT_NO_FATAL_FAILURE(untilMenu());
    }

    // The start-up load done and the main menu open, its intro popups put away. A new
    // player on a device is asked for the location first: the default one.
    void untilMenu() {
        // Whichever of the two screens comes first ends the wait, so this works both when the
        // location is asked for and when it is not.
        ASSERT_TRUE(
            game->runUntil([] { return shown<MenuHud>() || shown<SelectLocationPopup>(); }, 4000));
        if (shown<SelectLocationPopup>()) {
            // A tap is aimed at the button's bounds at that moment, so the popup gets frames to
            // run before the button is measured.
            game->frames(40);
            tap(*GameUiManager::Get()
                     .cached<SelectLocationPopup>()
                     ->layout()
                     ->mc0_SelectLocationPopupCenterGroup_mcContent_mcAnimationWrapper_btnSkip);
        }
        // The first wait may have ended on the location popup, so the menu is required again here,
        // together with the finished load and no spinner.
        ASSERT_TRUE(game->runUntil(
            [] { return Arbiter::Get().isLoaded() && shown<MenuHud>() && !shown<Spinner>(); },
            4000));
        game->frames(40);
        GameUiManager::Get().hideAll(GameUiManager::LAYER_POPUP_OVER);
        game->frames(1);
    }
    // Returns the file's bytes untrimmed, so the comparisons in the test cover its whole content.
    // A file that can't be opened gives an empty string.
    std::string stored() const {
        std::ifstream in(std::filesystem::path(game->storageDir()) / "platform.txt",
                         std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    template <class T>
    static bool shown() {
        // A component can be cached and hidden at once, so both are checked; one that is not
        // cached counts as not shown.
        const T* component = GameUiManager::Get().cached<T>();
        return component && component->visible();
    }
    // Taps the centre of the node's box, for example x 120 for a box at 100 that is 40 wide, then
    // runs one frame.
    void tap(const platform::gpu::GpuNode& node) {
        const auto box = node.bounds(nullptr);
        game->tap(box.x + box.width / 2, box.y + box.height / 2);
        game->frames(1);
    }
    // Needs the popup in the cache, so call it after openSettings.
    static const ui_SettingPopup& settings() {
        return *GameUiManager::Get().cached<SettingsPopup>()->layout();
    }
    void openSettings() {
        tap(*MenuHud::Get().layout()->mc0_MenuHudTopRightGroup_btnSettings);
        game->frames(40);
        ASSERT_TRUE(shown<SettingsPopup>());
    }
    std::string linkLabel() const {
        return settings()
            .mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFacebook_txtLabel->text();
    }
    // Taps the link button and answers the warning with yes.
    void linkOrUnlink() {
        // The same button links and unlinks, depending on the current state. The helper returns
        // one frame after the yes, early enough for the caller to watch the spinner's texts.
        tap(*settings().mc0_SettingPopupCenterGroup_mcContent_mcAnimationWrapper_btnFacebook);
        game->frames(40);
        ASSERT_TRUE(shown<YesNoPopup>());
        tap(*GameUiManager::Get()
                 .cached<YesNoPopup>()
                 ->layout()
                 ->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes);
    }
    // The message popup's layout names its fields after the yes/no popup's group, so these names
    // are right for MessagePopup as well.
    static std::string messageTitle() {
        return GameUiManager::Get()
            .cached<MessagePopup>()
            ->layout()
            ->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text();
    }
    static std::string messageText() {
        return GameUiManager::Get()
            .cached<MessagePopup>()
            ->layout()
            ->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text();
    }
    // OK on the message popup: the restart, then the boot and the start-up load again.
    void okAndRestart() {
        game->frames(40);
        tap(*GameUiManager::Get()
                 .cached<MessagePopup>()
                 ->layout()
                 ->mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnClose);
        // Waits for the old session to end first. Without this the loaded flag and the menu of the
        // session before the restart could satisfy the waits below.
        ASSERT_TRUE(game->runUntil([] { return !Arbiter::Get().isLoaded(); }, 100));
        ASSERT_TRUE(game->runUntilBooted());
        ASSERT_NO_FATAL_FAILURE(untilMenu());
    }

    // The order of the members matters: the server's options are built from the folder's path, so
    // the folder must be constructed before the server, and it is destroyed after it.
    TempFolder folder;
    gameserver::GameServer server;
    platform::StandInSocialSignIn signIn{"standin-21", GameDriver::Options().signingKey};
    std::unique_ptr<GameDriver> game;
};

TEST_F(SettingsAccountTest, AGuestLinksThenUnlinksAndEachRestartSignsInWithTheNewChoice) {
    ASSERT_EQ(SessionData::Get().platform(), "mb");
    // Taken as text before linking, to compare with the id that the second restart signs in with.
    const std::string guestId = Lang::ToText(SessionData::Get().myUserId());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_EQ(linkLabel(), "Link to Facebook");

    // The social account has no game data yet: the guest's data moves onto it.
    ASSERT_NO_FATAL_FAILURE(linkOrUnlink());
    // Collects the spinner's texts as they change, skipping repeats in a row: "Linking",
    // "Linking", "Migrating Data" gives two entries. A text that came back after another one would
    // be added again and fail the exact comparison below.
    std::vector<std::string> busy;
    ASSERT_TRUE(game->runUntil(
        [&busy] {
            if (shown<Spinner>()) {
                const std::string text = GameUiManager::Get()
                                             .cached<Spinner>()
                                             ->layout()
                                             ->mc0_SpinnerCenterGroup_txtLoading->text();
                if (busy.empty() || busy.back() != text) busy.push_back(text);
            }
            return shown<MessagePopup>();
        },
        2000));
    EXPECT_EQ(busy, (std::vector<std::string>{"Linking", "Migrating Data"}));
    EXPECT_FALSE(shown<Spinner>());
    EXPECT_EQ(messageTitle(), "Success");
    EXPECT_EQ(messageText(),
              "You have now linked your account to Facebook. Press OK to reboot the app.");
    EXPECT_EQ(stored(), "fb") << "stored before the OK";
    ASSERT_NO_FATAL_FAILURE(okAndRestart());
    EXPECT_EQ(SessionData::Get().platform(), "fb");
    EXPECT_FALSE(game->shows(GameDriver::ENTRANCE_GUEST_BUTTON)) << "signed in without asking";

    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_EQ(linkLabel(), "Unlink from Facebook");
    ASSERT_NO_FATAL_FAILURE(linkOrUnlink());
    // Only the message is awaited here; the spinner's texts are not checked for unlinking.
    ASSERT_TRUE(game->runUntil([] { return shown<MessagePopup>(); }, 200));
    EXPECT_EQ(messageTitle(), "Success");
    EXPECT_EQ(messageText(),
              "You have now unlinked your account from Facebook. Your progress has been reset. "
              "Press OK to reboot the app.");
    EXPECT_EQ(stored(), "mb");
    ASSERT_NO_FATAL_FAILURE(okAndRestart());
    EXPECT_EQ(SessionData::Get().platform(), "mb");
    // Unlinking leads back to the guest id from the start of the test, not to a new one.
    EXPECT_EQ(Lang::ToText(SessionData::Get().myUserId()), guestId);
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_EQ(linkLabel(), "Link to Facebook");
}

}  // namespace
}  // namespace tulvane::testing
