/*
 * Plays the start of the whole game to check which account it ends with: a guest, "mb", or a
 * social one, "fb". That code is kept in platform.txt in the game's storage folder, which a test
 * may fill before start() and read back later. In the fixture a scripted sign-in takes a request
 * and holds it pending until the test completes it, so the game can be looked at while it waits.
 * The last test needs no game and checks how secret fields are taken out of the launch parameters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "boot/GameBootControllerMobile.h"
#include "controller/Arbiter.h"
#include "framework/core/SessionData.h"
#include "platform/display/NativeAlert.h"
#include "platform/fake/ScriptedSocialSignIn.h"
#include "support/GameDriver.h"
#include "ui/GameUiManager.h"
#include "ui/boot/EntrancePopup.h"

namespace tulvane::testing {
namespace {

using platform::display::NativeAlert;

// A file that does not exist yet reads as an empty string, so this can be polled until the game
// has written it.
std::string ReadStored(const GameDriver& game) {
    std::ifstream in(std::filesystem::path(game.storageDir()) / "platform.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Call this before start(), or the boot may not see the code. The unnamed stream closes at the end
// of the statement, so the file is complete by then.
void Store(const GameDriver& game, const std::string& code) {
    std::ofstream(std::filesystem::path(game.storageDir()) / "platform.txt", std::ios::binary)
        << code;
}

TEST(SignInStartup, WithoutSocialSignInTheBootGoesOnAsTheStoredGuest) {
    GameDriver game;
    game.start();
    ASSERT_TRUE(game.runUntilBooted());
    EXPECT_EQ(SessionData::Get().platform(), "mb");
    ASSERT_TRUE(game.runUntil([&] { return ReadStored(game) == "mb"; }));
}

class ScriptedSignInStartup : public ::testing::Test {
protected:
    // Install takes the address of a member. The destructor body runs before members are
    // destroyed, so the pointer is withdrawn while signIn still exists, and after the test's own
    // GameDriver is gone.
    ScriptedSignInStartup() { platform::SocialSignIn::Install(&signIn); }
    ~ScriptedSignInStartup() override { platform::SocialSignIn::Install(nullptr); }
    platform::ScriptedSocialSignIn signIn;
};

TEST_F(ScriptedSignInStartup, StoredSocialChoiceSignsInWithoutAsking) {
    GameDriver game;
    Store(game, "fb");
    game.start();
    ASSERT_TRUE(game.runUntil([&] { return signIn.pending(); }));
    EXPECT_EQ(signIn.permissionsAsked.back(),
              (std::vector<std::string>{"email", "user_likes", "user_friends"}));
    signIn.complete(true);
    ASSERT_TRUE(game.runUntilBooted());
    EXPECT_EQ(SessionData::Get().platform(), "fb");
    EXPECT_EQ(SessionData::Get().text("fbAccessToken"), "scripted-token");
    EXPECT_FALSE(game.traced("scripted-token")) << "the token never reaches a trace";
    EXPECT_EQ(ReadStored(game), "fb");
}

// A popup that has not been made counts as not showing, so this can be polled from the first
// frame.
bool EntranceShowing() {
    const auto* popup = GameUiManager::Get().cached<EntrancePopup>();
    return popup && popup->visible();
}

TEST_F(ScriptedSignInStartup, ACancelledSocialSignInLeavesTheEntranceForTheGuestChoice) {
    GameDriver game;
    game.start();
    ASSERT_TRUE(game.runUntil(EntranceShowing));
    game.frames(30);
    ASSERT_TRUE(game.tapOn("mcAnimationWrapper/btnFacebook"));
    EXPECT_TRUE(game.traced("Busy: Connecting..."));
    ASSERT_TRUE(signIn.pending());
    signIn.complete(false, true);
    // A few frames let the answer take effect; the boot must then still be waiting, so that the
    // guest button can finish it.
    game.frames(3);
    EXPECT_TRUE(EntranceShowing());
    EXPECT_FALSE(Arbiter::Get().started());

    ASSERT_TRUE(game.tapOn("mcAnimationWrapper/btnGuest"));
    ASSERT_TRUE(game.runUntilBooted());
    EXPECT_EQ(SessionData::Get().platform(), "mb");
    EXPECT_EQ(NativeAlert::Showing(), nullptr) << "a guest gets no linking alert";
}

TEST_F(ScriptedSignInStartup, ASocialSignInOnTheEntranceSaysTheAccountIsLinked) {
    GameDriver game;
    game.start();
    ASSERT_TRUE(game.runUntil(EntranceShowing));
    game.frames(30);
    ASSERT_TRUE(game.tapOn("mcAnimationWrapper/btnFacebook"));
    ASSERT_TRUE(signIn.pending());
    signIn.complete(true);
    ASSERT_TRUE(game.runUntilBooted());
    EXPECT_FALSE(EntranceShowing());
    EXPECT_EQ(SessionData::Get().platform(), "fb");
    ASSERT_NE(NativeAlert::Showing(), nullptr);
    EXPECT_EQ(NativeAlert::Showing()->title(), "Success!");
    EXPECT_EQ(ReadStored(game), "fb");
}

TEST(SignInStartup, SecretsOfTheEmbeddedDocumentAreIgnored) {
    const Value kept =
        GameBootControllerMobile::WithoutSecrets(Value::BagOf({{"gafGameKey", "k"},
                                                               {"gafGameSecret", "s"},
                                                               {"gafSecretKey", "s"},
                                                               {"swrveApiKey", "a"},
                                                               {"fbAccessToken", "t"},
                                                               {"sessionHMAC", "h"},
                                                               {"platform", "mb"}}));
    // Seven fields go in and five are dropped; the count would catch any secret that stays.
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept.has("gafGameKey")) << "the game key is no secret";
    EXPECT_TRUE(kept.has("platform"));
}

}  // namespace
}  // namespace tulvane::testing
