/*
 * Boots the game client against a game server in the same process and checks who is let in. The
 * fixture starts the server on a database in a temporary folder, and online() builds driver
 * options that point at its gateway. Each test runs a GameDriver until the boot ends, then looks
 * at the server's records and the client's singletons.
 */
#include <gtest/gtest.h>

#include "controller/Arbiter.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "gameserver/GameServer.h"
#include "platform/display/NativeAlert.h"
#include "platform/runtime/Md5.h"
#include "support/GameDriver.h"
#include "support/TempFolder.h"

using namespace tulvane;
using tulvane::testing::GameDriver;

namespace {

// The whole program in-process against the stand-in game server on loopback.
class ServerSessionTest : public ::testing::Test {
protected:
    ServerSessionTest() : server(ServerOptions(folder)) { server.start(0); }
    static gameserver::GameServer::Options ServerOptions(
        const tulvane::testing::TempFolder& folder) {
        gameserver::GameServer::Options options;
        options.database = folder.path() / "server.db";
        // The same key the driver signs with by default, so a client is refused only when a test
        // changes its own key.
        options.signingKey = GameDriver::Options().signingKey;
        return options;
    }
    GameDriver::Options online() const {
        GameDriver::Options options;
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", server.gatewayUrl()},
                                       {"reachabilityUrl", server.gatewayUrl()},
                                       {"asset_path", "bundle:asset/"}});
        return options;
    }

    // Declared before the server: the folder must exist when ServerOptions takes its path, and
    // must outlive the server that keeps its database there.
    tulvane::testing::TempFolder folder;
    gameserver::GameServer server;
};

}  // namespace

TEST_F(ServerSessionTest, TheBootOpensASessionForTheDevicesUser) {
    GameDriver game(online());
    game.start();
    ASSERT_TRUE(game.runUntilBooted());
    EXPECT_FALSE(ErrorManager::Get().errorOccured());

    const auto users = server.users();
    ASSERT_EQ(users.size(), 1u);
    // Worked out here from key and device id, so server and client are both held to the same
    // derivation.
    const std::string expected =
        platform::Md5::Hex(GameDriver::Options().signingKey + game.platform().application.deviceId);
    EXPECT_EQ(users[0].userId, expected);
    EXPECT_EQ(SessionData::Get().myUserId().asText(), expected);
    EXPECT_NE(SessionData::Get().text("sessionCode"), "empty") << "the server's code replaced it";
    EXPECT_TRUE(SessionData::Get().isNewUser());
    EXPECT_EQ(server.sessions().size(), 1u);
}

TEST_F(ServerSessionTest, AClientWithAnotherKeyIsRefused) {
    GameDriver::Options options = online();
    options.signingKey = "another-key-of-forty-five-characters-exactly!";
    GameDriver game(options);
    game.start();
    // The server answers 202 (bad signature): the boot ends in the restart alert.
    ASSERT_TRUE(game.runUntil([] { return platform::display::NativeAlert::Showing() != nullptr; }));
    EXPECT_EQ(platform::display::NativeAlert::Showing()->title(), "Error");
    EXPECT_FALSE(Arbiter::Get().started());
    // The refusal comes before the server records a user.
    EXPECT_TRUE(server.users().empty());
}
