#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/Arbiter.h"
#include "e2e/PlayerDataTest.h"

namespace tulvane::testing {
namespace {

// Two players, each on an installation of their own, against one stand-in server.
class TwoPlayersTest : public PlayerDataTest {
protected:
    static Install Second() {
        return Install{"fedcba9876543210fedcba9876543210",
                       "second-players-credential-fedcba9876543210fedcba9876543210"};
    }
    bool anyTraceHolds(const std::string& text) {
        for (const std::string& line : game().traces()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// The user id comes from the device id alone, and the second player has the first one's
// (a copied "install-id"): the server still takes the session call for that id only with
// the first player's credential.
TEST_F(TwoPlayersTest, TheSecondPlayerCannotOpenASessionAsTheFirst) {
    ASSERT_NO_FATAL_FAILURE(startClient());
    const std::string first = me();
    frame();
    settle();
    user()->data().set("cash", 5);
    passNow();
    EXPECT_FALSE(anyTraceHolds(Install{}.credential));
    killClient();

    ASSERT_NO_FATAL_FAILURE(startClient(Second()));
    EXPECT_NE(me(), first);
    EXPECT_TRUE(SessionData::Get().isNewUser());
    killClient();
    const auto sessionsBefore = server.sessions();

    GameDriver::Options options;
    options.params = Value::BagOf(
        {{"is_local", "0"}, {"comm_path", server.gatewayUrl()}, {"asset_path", "bundle:asset/"}});
    {
        GameDriver impostor(options);
        impostor.platform().application.deviceId = Install{}.deviceId;
        impostor.platform().application.credential = Second().credential;
        impostor.start();
        ASSERT_TRUE(impostor.runUntil([] { return ErrorManager::Get().errorOccured(); }));
        EXPECT_FALSE(Arbiter::Get().started());
        EXPECT_EQ(Lang::ToText(SessionData::Get().myUserId()), first);
        EXPECT_TRUE(impostor.traced("error code 204"));
    }
    const auto sessionsAfter = server.sessions();
    ASSERT_EQ(sessionsAfter.size(), sessionsBefore.size()) << "no session was opened";
    for (std::size_t i = 0; i < sessionsAfter.size(); ++i)
        EXPECT_EQ(sessionsAfter[i].superseded, sessionsBefore[i].superseded) << i;

    // The first player signs in as ever and finds their records.
    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_EQ(me(), first);
    EXPECT_EQ(user()->data()["cash"], Value(5));
    EXPECT_EQ(storedUser()["cash"], Value(5));
}

}  // namespace
}  // namespace tulvane::testing
