#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <httplib.h>

#include "controller/Arbiter.h"
#include "e2e/PlayerDataTest.h"
#include "e2e/RecordingProxy.h"
#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/utils/CommUtil.h"
#include "platform/amf/AmfPacketCodec.h"
#include "platform/display/NativeAlert.h"

namespace tulvane::testing {
namespace {

// Two players, each on an installation of their own, against one stand-in server.
class TwoPlayersTest : public PlayerDataTest {
protected:
    static Install Second() {
        return Install{"fedcba9876543210fedcba9876543210",
                       "second-players-credential-fedcba9876543210fedcba9876543210"};
    }
    // The clients' calls go over the wire through the proxy, which keeps them.
    std::string commPath() const override { return proxy.url(); }
    // Sends the request bytes to the server as they are; the error code of the answer,
    // 0 when it has none.
    int sendToServer(const std::string& request) {
        httplib::Client http("127.0.0.1", server.port());
        auto reply = http.Post("/gateway", request, "application/x-amf");
        if (!reply || reply->status != 200) return -1;
        auto packet = platform::amf::AmfPacketCodec::Decode(reply->body);
        const Value answer = ValueAmf::FromAmf(std::move(packet.messages.front().body));
        return answer["error"]["errorCode"].isNumber()
                   ? static_cast<int>(answer["error"]["errorCode"].asNumber())
                   : 0;
    }
    bool anyTraceHolds(const std::string& text) {
        for (const std::string& line : game().traces()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    RecordingProxy proxy{server.port(), "/gateway"};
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
    options.params = Value::BagOf({{"is_local", "0"},
                                   {"comm_path", server.gatewayUrl()},
                                   {"reachabilityUrl", server.gatewayUrl()},
                                   {"asset_path", "bundle:asset/"}});
    {
        GameDriver impostor(options);
        impostor.platform().application.deviceId = Install{}.deviceId;
        impostor.platform().application.credential = Second().credential;
        impostor.start();
        ASSERT_TRUE(
            impostor.runUntil([] { return platform::display::NativeAlert::Showing() != nullptr; }));
        EXPECT_EQ(platform::display::NativeAlert::Showing()->title(), "Error");
        EXPECT_FALSE(Arbiter::Get().started());
        EXPECT_EQ(Lang::ToText(SessionData::Get().myUserId()), first);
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

// A batch of the first player's captured on the wire and sent again while their session
// lives, even by the second player, is refused and changes nothing; the first player's
// own saving goes on.
TEST_F(TwoPlayersTest, AReplayedBatchChangesNothingInTheDatabase) {
    ASSERT_NO_FATAL_FAILURE(startClient());
    const std::string first = me();
    frame();
    settle();
    user()->data().set("cash", 5);
    passNow();
    const std::string captured = proxy.requests("Comm.processActions").back();
    ASSERT_NE(captured.find("\"cash\":5"), std::string::npos) << "the batch that saved 5";
    user()->data().set("cash", 7);
    passNow();
    ASSERT_EQ(storedUser()["cash"], Value(7));
    const std::string before = Json(storedUser()) + Json(storedClients());

    EXPECT_EQ(sendToServer(captured), CommUtil::ERROR_USER_NOT_ALLOWED);
    EXPECT_EQ(Json(storedUser()) + Json(storedClients()), before);

    user()->data().set("cash", 9);
    passNow();
    EXPECT_EQ(storedUser()["cash"], Value(9));
    EXPECT_TRUE(handled.empty());
    killClient();

    // The second player, in a session of their own, sends it again: refused as well.
    ASSERT_NO_FATAL_FAILURE(startClient(Second()));
    EXPECT_NE(me(), first);
    EXPECT_EQ(sendToServer(captured), CommUtil::ERROR_USER_NOT_ALLOWED);
    EXPECT_EQ(server.storedRecord(first, "user")["cash"], Value(9));
}

}  // namespace
}  // namespace tulvane::testing
