#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/GameActionManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/social/FacebookLinkUtilNative.h"
#include "gameserver/GameServer.h"
#include "platform/runtime/SocialSignIn.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"

using namespace tulvane;
using tulvane::testing::GameDriver;

namespace {

// A guest links the device's player to a social account of the stand-in sign-in; the
// stand-in server takes the sign-in's token only because it was made with its key.
class AccountLinkingServerTest : public ::testing::Test {
protected:
    AccountLinkingServerTest() : server(ServerOptions(folder)) {
        server.start(0);
        platform::SocialSignIn::Install(&signIn);
    }
    // The installed pointer refers to the member signIn, so it is cleared before that member is
    // destroyed.
    ~AccountLinkingServerTest() override { platform::SocialSignIn::Install(nullptr); }
    static gameserver::GameServer::Options ServerOptions(
        const tulvane::testing::TempFolder& folder) {
        gameserver::GameServer::Options options;
        options.database = folder.path() / "server.db";
        // The key must equal the one signIn is built with below, or the server would refuse its
        // tokens.
        options.signingKey = GameDriver::Options().signingKey;
        return options;
    }
    // Call this after the server has started, since the address comes from it. Assets still come
    // from the bundle.
    GameDriver::Options online() const {
        GameDriver::Options options;
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", server.gatewayUrl()},
                                       {"asset_path", "bundle:asset/"}});
        return options;
    }
    // Asks the server whether the account has data; the answer as "null" (none), the
    // data's JSON text, or "error: " and the error.
    std::string check(GameDriver& game) {
        // Empty means not answered yet, so both callbacks must set some text; that is why a
        // missing value becomes "null".
        std::string answer;
        FacebookLinkUtilNative::Get().checkFacebookData(
            Value::NewList(), Callback([&](const Value& data) {
                answer = data.isNone() ? "null" : CompatibilityUtil::JSONEncode(data);
            }),
            Callback([&](const Value& error) {
                answer = "error: " + (error.isNone() ? std::string("null") : error.asText());
            }));
        sendUntil(game, [&] { return !answer.empty(); });
        return answer;
    }
    void sendUntil(GameDriver& game, const std::function<bool()>& done) {
        EXPECT_TRUE(game.runUntil([&] {
            GameActionManager::Get().start();
            return done();
        }));
    }

    // Declared before server, whose options place the database in this folder.
    tulvane::testing::TempFolder folder;
    gameserver::GameServer server;
    platform::StandInSocialSignIn signIn{"standin-9", GameDriver::Options().signingKey};
};

TEST_F(AccountLinkingServerTest, AGuestTakesOverASocialAccountThatHasNoData) {
    GameDriver game(online());
    game.start();
    ASSERT_TRUE(game.runUntilBooted());
    ASSERT_EQ(SessionData::Get().platform(), "mb") << "no stored choice: the guest";
    EXPECT_EQ(check(game), "null") << "the account has no game data yet";
    bool replaced = false;
    // Stores the player's data under the account, so the same check goes from "null" to "exists".
    FacebookLinkUtilNative::Get().replaceFacebookData(
        Callback([&](bool success) { replaced = success; }));
    sendUntil(game, [&] { return replaced; });
    EXPECT_EQ(check(game), "{\"exists\":true}");
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

TEST_F(AccountLinkingServerTest, ATokenTheServerDidNotMakeLinksNothing) {
    // The same account as signIn but another key, so the key alone explains the refusal.
    platform::StandInSocialSignIn forger{"standin-9", "a-key-the-server-does-not-hold"};
    platform::SocialSignIn::Install(&forger);
    GameDriver game(online());
    game.start();
    ASSERT_TRUE(game.runUntilBooted());
    bool answered = false;
    FacebookLinkUtilNative::Get().checkFacebookData(
        Value::NewList(), Callback([&] { answered = true; }), Callback([&] { answered = true; }));
    // The condition is false on every turn, so the loop runs to its full limit of 200 and gives an
    // unwanted answer time to show up.
    game.runUntil([] { return GameActionManager::Get().start(), false; }, 200);
    EXPECT_FALSE(answered) << "a refused check reaches neither callback";
    EXPECT_FALSE(ErrorManager::Get().errorOccured()) << "nor raises a game error";
    platform::SocialSignIn::Install(&signIn);
    // With the right key the same running game gets an answer, and the account still has no data.
    EXPECT_EQ(check(game), "null");
}

}  // namespace
