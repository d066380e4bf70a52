/*
 * Boots the game against a loopback gateway and checks how the answer to the session request
 * decides what follows. A session is merged into SessionData and the game starts; an error code, a
 * fault, an answer without a session or a stopped server ends in a native alert instead. Tests
 * prepare the gateway first, start the game, and run frames until the arbiter has started or an
 * alert shows. They then read the session, the alert or the calls that the gateway recorded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/GameBootController.h"
#include "controller/Arbiter.h"
#include "framework/comm/AMFManager.h"
#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/SessionData.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "platform/display/NativeAlert.h"
#include "platform/runtime/Md5.h"
#include "support/GameDriver.h"
#include "support/loopback/LoopbackGateway.h"

using namespace tulvane;
using namespace std::chrono_literals;
using tulvane::loopback::LoopbackGateway;
using Reply = LoopbackGateway::Reply;
using tulvane::platform::display::NativeAlert;
using tulvane::testing::GameDriver;

namespace {

// The boot against a loopback gateway, outside local mode.
class BootSessionTest : public ::testing::Test {
protected:
    // The is_local value of "0" is what sends the boot to the gateway; the local mode test leaves
    // it out and no call is made. The reachability check goes to the gateway as well, so a stopped
    // one counts as a lost connection.
    GameDriver::Options serverOptions() const {
        GameDriver::Options options;
        // The content comes from the bundle; the session from the gateway.
        options.params = Value::BagOf({{"is_local", "0"},
                                       {"comm_path", gateway.url()},
                                       {"reachabilityUrl", gateway.url()},
                                       {"asset_path", "bundle:asset/"}});
        return options;
    }
    void answer(const Value& result) {
        // The handler runs after answer() has returned, so it holds its own copy of the result.
        gateway.setHandler([result](const LoopbackGateway::Call&) {
            return Reply::Result(ValueAmf::ToAmf(result));
        });
    }
    // Frames until the condition holds, waiting for network and file completions.
    static bool runUntil(GameDriver& game, const std::function<bool()>& done) {
        return game.runUntil(done);
    }

    // A fixture member, so it outlives the GameDriver that each test makes as a local and can
    // answer for as long as the game runs.
    LoopbackGateway gateway;
};

TEST_F(BootSessionTest, ServerSessionIsMergedBeforeTheGameStarts) {
    answer(Value::BagOf({{"session", Value::BagOf({{"sessionCode", "server-code"},
                                                   {"timestamp", 1700000000},
                                                   {"new_user", "1"}})}}));
    GameDriver game(serverOptions());
    game.start();
    ASSERT_TRUE(runUntil(game, [] { return Arbiter::Get().started(); }));

    auto& session = SessionData::Get();
    EXPECT_EQ(session.text("sessionCode"), "server-code");
    EXPECT_TRUE(session.isNewUser());
    EXPECT_EQ(session.startingTimeStamp(), 1700000000);
    EXPECT_TRUE(game.traced("Boot: server session"));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());

    const auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "Comm.createMobileSession");
    // The first argument is the session block and the third its signature; the second is not
    // checked here.
    const Value block = ValueAmf::FromAmf(calls[0].arguments.at(0));
    const std::string deviceId = game.platform().application.deviceId;
    // The user id is the MD5 of the key followed by the device id, so the same device sends the
    // same id on every boot as long as the key stays the same.
    EXPECT_EQ(block["userId"].asText(), platform::Md5::Hex(CommUtil::GetHMACKey() + deviceId));
    EXPECT_EQ(block["platform"], Value("mb"));
    // No session exists before the answer, and the block says so with this literal word, not with
    // an empty text.
    EXPECT_EQ(block["sessionCode"], Value("empty"));
    EXPECT_TRUE(block["params"].isNull());
    // Guards the dereference below, which needs the argument to be a string.
    ASSERT_TRUE(calls[0].arguments.at(2).string());
    // The signature is the MD5 of the signing key followed by the block as JSON. It is rebuilt
    // here from the decoded block, so the encoder must give the same text after the trip through
    // AMF, including the order of the fields.
    EXPECT_EQ(*calls[0].arguments[2].string(),
              platform::Md5::Hex(GameDriver::Options().signingKey +
                                 CompatibilityUtil::JSONEncode(block)));
}

struct RefusalCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::function<void(LoopbackGateway&)> setup;
    // The title expected on the alert; its text is not compared.
    std::string reported;
};

class BootSessionRefusals : public BootSessionTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BootSessionRefusals, EndTheBootInTheAlertOfTheirCode) {
    const RefusalCase& c = GetParam();
    c.setup(gateway);
    // The options are built after the setup, so for StoppedServer the url is read from a gateway
    // that has already stopped.
    GameDriver game(serverOptions());
    game.start();
    ASSERT_TRUE(runUntil(game, [] { return NativeAlert::Showing() != nullptr; }));
    // Further frames give a second alert the chance to queue up behind the first.
    game.frames(3);
    EXPECT_EQ(NativeAlert::Showing()->title(), c.reported);
    EXPECT_EQ(NativeAlert::Waiting(), 0u) << "one alert at a time";
    EXPECT_FALSE(Arbiter::Get().started());
    EXPECT_FALSE(GameBootController::Get().isBootComplete());
}

Reply ResultOf(const Value& v) {
    return Reply::Result(ValueAmf::ToAmf(v));
}

// The same reply goes to every call, whatever its method.
void Answering(LoopbackGateway& g, Reply reply) {
    g.setHandler([reply](const LoopbackGateway::Call&) { return reply; });
}

// The text is the same for every code, so the differing alert titles can only come from the code.
Reply ErrorCode(int code) {
    return ResultOf(
        Value::BagOf({{"error", Value::BagOf({{"errorCode", code}, {"errorText", "refused"}})}}));
}

// Codes 209, 206, 300, 207 and 201 each lead to a title of their own. An unlisted code such as 555
// ends in the plain "Error", and so do an empty bag, a null answer and a remote fault. A stopped
// server shares its title with code 300.
INSTANTIATE_TEST_SUITE_P(
    Table, BootSessionRefusals,
    ::testing::Values(
        RefusalCase{"UpdateNeeded", [](LoopbackGateway& g) { Answering(g, ErrorCode(209)); },
                    "New Update Available"},
        RefusalCase{"SessionKicked", [](LoopbackGateway& g) { Answering(g, ErrorCode(206)); },
                    "Session Error"},
        RefusalCase{"LostConnection", [](LoopbackGateway& g) { Answering(g, ErrorCode(300)); },
                    "Connection Error"},
        RefusalCase{"SocialSignInRefused", [](LoopbackGateway& g) { Answering(g, ErrorCode(207)); },
                    "Authentication Error"},
        RefusalCase{"OtherCode", [](LoopbackGateway& g) { Answering(g, ErrorCode(555)); }, "Error"},
        RefusalCase{"Maintenance",
                    [](LoopbackGateway& g) {
                        Answering(g, ResultOf(Value::BagOf(
                                         {{"error", Value::BagOf({{"errorCode", 201},
                                                                  {"errorText", "Down"}})}})));
                    },
                    "Down For Maintenance"},
        RefusalCase{"NeitherSessionNorError",
                    [](LoopbackGateway& g) { Answering(g, ResultOf(Value::NewBag())); }, "Error"},
        RefusalCase{"NullAnswer", [](LoopbackGateway& g) { Answering(g, ResultOf(Value::Null())); },
                    "Error"},
        RefusalCase{"RemoteFault",
                    [](LoopbackGateway& g) { Answering(g, Reply::Fault("Server.Oops", "oops")); },
                    "Error"},
        RefusalCase{"StoppedServer", [](LoopbackGateway& g) { g.stop(); }, "Connection Error"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BootSessionTest, RetryAfterALostConnectionDuringTheBootRestartsIt) {
    // Shared, so that copies of the handler count together and the number lives as long as they
    // do.
    auto sessions = std::make_shared<int>(0);
    gateway.setHandler([sessions](const LoopbackGateway::Call& call) {
        // Retry asks for the server status first. The empty bag lets it go on, and the call is
        // left out of the session count.
        if (call.method == "Comm.checkServerStatus") return ResultOf(Value::NewBag());
        // Only the first session request is refused; the one made after the restart gets a
        // session.
        if (++*sessions == 1) return ErrorCode(300);
        return ResultOf(Value::BagOf(
            {{"session", Value::BagOf({{"sessionCode", "again"}, {"new_user", "1"}})}}));
    });
    GameDriver game(serverOptions());
    game.start();
    ASSERT_TRUE(runUntil(game, [] { return NativeAlert::Showing() != nullptr; }));
    ASSERT_EQ(NativeAlert::Showing()->title(), "Connection Error");
    ASSERT_EQ(NativeAlert::Showing()->buttonLabel(0), "Retry");
    NativeAlert::Showing()->press(0);
    ASSERT_TRUE(runUntil(game, [] { return Arbiter::Get().started(); }));
    EXPECT_TRUE(game.traced("Arbiter: restart")) << "during the boot a retry restarts";
    EXPECT_EQ(SessionData::Get().text("sessionCode"), "again");
    std::vector<std::string> methods;
    for (const auto& call : gateway.calls()) methods.push_back(call.method);
    // The order shows that Retry checks the server before the restarted boot asks for a new
    // session, and that nothing else is sent.
    EXPECT_EQ(methods,
              (std::vector<std::string>{"Comm.createMobileSession", "Comm.checkServerStatus",
                                        "Comm.createMobileSession"}));
}

TEST_F(BootSessionTest, LocalModeCallsNoServer) {
    GameDriver::Options options;
    // The gateway's url is still given, so that a call made by mistake would arrive there and be
    // counted.
    options.params = Value::BagOf({{"comm_path", gateway.url()}});
    GameDriver game(options);
    game.start();
    ASSERT_TRUE(runUntil(game, [] { return Arbiter::Get().started(); }));
    game.frames(3);
    EXPECT_EQ(gateway.callCount(), 0u);
    EXPECT_TRUE(game.traced("Boot: local session"));
}

}  // namespace
