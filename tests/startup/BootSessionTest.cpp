#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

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
        gateway.setHandler([result](const LoopbackGateway::Call&) {
            return Reply::Result(ValueAmf::ToAmf(result));
        });
    }
    // Frames until the condition holds, waiting for network and file completions.
    static bool runUntil(GameDriver& game, const std::function<bool()>& done) {
        return game.runUntil(done);
    }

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
    const Value block = ValueAmf::FromAmf(calls[0].arguments.at(0));
    const std::string deviceId = game.platform().application.deviceId;
    EXPECT_EQ(block["userId"].asText(), platform::Md5::Hex(CommUtil::GetHMACKey() + deviceId));
    EXPECT_EQ(block["platform"], Value("mb"));
    EXPECT_EQ(block["sessionCode"], Value("empty"));
    EXPECT_TRUE(block["params"].isNull());
    ASSERT_TRUE(calls[0].arguments.at(2).string());
    EXPECT_EQ(*calls[0].arguments[2].string(),
              platform::Md5::Hex(GameDriver::Options().signingKey +
                                 CompatibilityUtil::JSONEncode(block)));
}

struct RefusalCase {
    std::string name;
    std::function<void(LoopbackGateway&)> setup;
    std::string reported;
};

class BootSessionRefusals : public BootSessionTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BootSessionRefusals, EndTheBootInTheAlertOfTheirCode) {
    const RefusalCase& c = GetParam();
    c.setup(gateway);
    GameDriver game(serverOptions());
    game.start();
    ASSERT_TRUE(runUntil(game, [] { return NativeAlert::Showing() != nullptr; }));
    game.frames(3);
    EXPECT_EQ(NativeAlert::Showing()->title(), c.reported);
    EXPECT_EQ(NativeAlert::Waiting(), 0u) << "one alert at a time";
    EXPECT_FALSE(Arbiter::Get().started());
    EXPECT_FALSE(GameBootController::Get().isBootComplete());
}

Reply ResultOf(const Value& v) {
    return Reply::Result(ValueAmf::ToAmf(v));
}

void Answering(LoopbackGateway& g, Reply reply) {
    g.setHandler([reply](const LoopbackGateway::Call&) { return reply; });
}

INSTANTIATE_TEST_SUITE_P(
    Table, BootSessionRefusals,
    ::testing::Values(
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

TEST_F(BootSessionTest, LocalModeCallsNoServer) {
    GameDriver::Options options;
    options.params = Value::BagOf({{"comm_path", gateway.url()}});
    GameDriver game(options);
    game.start();
    ASSERT_TRUE(runUntil(game, [] { return Arbiter::Get().started(); }));
    game.frames(3);
    EXPECT_EQ(gateway.callCount(), 0u);
    EXPECT_TRUE(game.traced("Boot: local session"));
}

}  // namespace
