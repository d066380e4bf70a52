/*
 * Sends AMFManager calls over loopback HTTP to a LoopbackGateway and checks what arrives, what is
 * held back and which callback hears the outcome. A call wraps its params in the session's block,
 * signs that block and posts it; an answer goes to the success callback, a remote fault to the
 * call's fail callback, and a broken connection to the failure callbacks. Debug warnings and
 * errors take the same road as Comm.clientLog calls, and a handled error then switches the gateway
 * off. Session, configuration, debug and signing state are process-wide, so the fixture clears
 * them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/comm/AMFManager.h"
#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "platform/amf/AmfValue.h"
#include "platform/fake/FakePlatform.h"
#include "platform/runtime/Md5.h"
#include "support/TurnLoop.h"
#include "support/loopback/LoopbackGateway.h"

using namespace tulvane;
using namespace std::chrono_literals;
using platform::amf::AmfValue;
using tulvane::loopback::LoopbackGateway;
using Reply = LoopbackGateway::Reply;

namespace {

// Signs the calls and also serves the tests when they compute the expected digests.
const std::string kKey = "gateway-test-key-0123456789abcdefghijklmnopq";

// The gateway against a loopback gateway on the fake main loop. Between turns the
// test waits for network activity a few milliseconds at a time, for a bounded number
// of turns.
class AMFManagerTest : public ::testing::Test {
protected:
    // The resets come first so that nothing left by an earlier test survives into the settings
    // below. The session's comm_path is the loopback gateway's address, which is why it has to be
    // in place before a test calls connect().
    void SetUp() override {
        Singleton::ResetForTests();
        Config::ResetForTests();
        Debug::ResetForTests();
        Config::Platform = Config::PLATFORM_DESKTOP;
        CommUtil::SetHMACKey(kKey);
        Singleton::Init<SessionData>();
        auto& session = SessionData::Get();
        session.init(Value::BagOf({{"userId", "u1"},
                                   {"platform", "mb"},
                                   {"sessionCode", "code-1"},
                                   {"comm_path", gateway.url()},
                                   {"appVersion", "v1.2.3"}}));
        ErrorManager::Get().setDevMode(false);
        // The default answer names the method it belongs to, so a test can tell whose answer it
        // received.
        gateway.setHandler([](const LoopbackGateway::Call& call) {
            return Reply::Result(AmfValue::String("answer to " + call.method));
        });
    }
    void TearDown() override {
        Singleton::ResetForTests();
        Config::ResetForTests();
        Debug::ResetForTests();
        CommUtil::ResetForTests();
    }

    AMFManager& amf() { return AMFManager::Get(); }

    // Watching the HTTP client lets the wait between turns follow its network activity. The result
    // is false if `done` still does not hold after maxTurns, so callers assert on it.
    bool turnUntil(const std::function<bool()>& done, int maxTurns = 2000) {
        return tulvane::testing::TurnLoop(platform)
            .watching(amf().http())
            .waitingAtMost(5ms, 1ms)
            .until(done, maxTurns);
    }
    // Turns until nothing is in flight any more, then a few turns more.
    void settle() {
        EXPECT_TRUE(turnUntil([&] { return amf().http().inFlight() == 0; }));
        // A second callback or a follow-up call would come to light in these frames.
        for (int i = 0; i < 3; ++i) platform.frame();
    }

    // Makes calls and awaits their answers; the methods that reached the gateway so
    // far, sorted (calls in flight together arrive in any order).
    std::vector<std::string> sendAll(const std::function<void()>& calls) {
        // The list is cumulative over the whole test: a second sendAll() returns the earlier
        // methods again together with the new ones.
        calls();
        settle();
        std::vector<std::string> methods = gateway.methods();
        std::sort(methods.begin(), methods.end());
        return methods;
    }
    // Returns the first match, even if the method was called several times. A miss marks the test
    // as failed and yields an empty call, since a value-returning helper cannot use the ASSERT
    // macros.
    LoopbackGateway::Call callOf(const std::string& method) const {
        for (const auto& call : gateway.calls())
            if (call.method == method) return call;
        ADD_FAILURE() << "no call of " << method;
        return {};
    }
    // Counts lines, not occurrences: a line holding the text twice counts once.
    int tracesWith(const std::string& text) const {
        int count = 0;
        for (const auto& line : platform.diagnostics.lines)
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }

    // A call carries three arguments: the session block with params inside, the params again, and
    // the signature. This reads the first.
    static Value Block(const LoopbackGateway::Call& call) {
        return ValueAmf::FromAmf(call.arguments.at(0));
    }
    static Value RecordOf(const LoopbackGateway::Call& call) { return Block(call)["params"]; }

    // Both members outlive TearDown, so the singletons are dropped while the platform and the
    // gateway still exist.
    platform::FakePlatform platform;
    LoopbackGateway gateway;
};

using Methods = std::vector<std::string>;

TEST_F(AMFManagerTest, CallCarriesTheSignedBlockWithParamsLastAndTheParamsAgain) {
    amf().connect();
    Value answer;
    const Value batch = Value::BagOf({{"1", Value::BagOf({{"type", "Empty"}, {"actionId", 1}})}});
    amf().call("Comm.processActions", batch, Callback([&](Value v) { answer = v; }));
    // Differs from the first call in its params only, for the comparison of signatures at the end.
    amf().call("Comm.processActions", Value::BagOf({{"2", "other"}}));
    settle();

    auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 2u);
    // Two calls in flight together reach the gateway in either order.
    if (!Block(calls[0])["params"].has("1")) std::swap(calls[0], calls[1]);
    ASSERT_EQ(calls[0].arguments.size(), 3u);
    const Value block = Block(calls[0]);
    std::vector<std::string> expectedKeys = SessionData::Get().getCommObject().asBag()->keys();
    expectedKeys.push_back("params");
    // The order of the keys is compared too, because the signature covers the block's JSON text
    // and a moved member would change the digest.
    EXPECT_EQ(block.asBag()->keys(), expectedKeys);
    EXPECT_EQ(block["sessionCode"], Value("code-1"));
    EXPECT_EQ(CompatibilityUtil::JSONEncode(block["params"]), CompatibilityUtil::JSONEncode(batch));
    // The second argument repeats the params outside the block, and must say the same as the
    // signed copy.
    EXPECT_EQ(CompatibilityUtil::JSONEncode(ValueAmf::FromAmf(calls[0].arguments[1])),
              CompatibilityUtil::JSONEncode(batch));
    EXPECT_EQ(answer, Value("answer to Comm.processActions"));

    // Each signature is the digest of the key and its own block's JSON text, params
    // included, so other params sign differently.
    for (const auto& call : calls) {
        // Has to be an ASSERT, as the next statement dereferences the string.
        ASSERT_TRUE(call.arguments[2].string());
        EXPECT_EQ(*call.arguments[2].string(),
                  platform::Md5::Hex(kKey + CompatibilityUtil::JSONEncode(Block(call))));
    }
    EXPECT_NE(*calls[0].arguments[2].string(), *calls[1].arguments[2].string());
}

TEST_F(AMFManagerTest, NoParamsTravelAsNullInsideTheSignature) {
    amf().connect();
    amf().call("Comm.createMobileSession", Value());
    settle();
    ASSERT_EQ(gateway.callCount(), 1u);
    const auto call = gateway.calls()[0];
    EXPECT_TRUE(Block(call).has("params"));
    EXPECT_TRUE(Block(call)["params"].isNull());
    EXPECT_TRUE(call.arguments[1].is(AmfValue::Kind::Null));
    // The brace in the searched text shows that the null params member is written out and is the
    // last one in the block.
    EXPECT_NE(CompatibilityUtil::JSONEncode(Block(call)).find("\"params\":null}"),
              std::string::npos);
}

TEST_F(AMFManagerTest, RemoteFaultGoesToTheFailCallbackOnly) {
    gateway.setHandler(
        [](const LoopbackGateway::Call&) { return Reply::Fault("Server.Broken", "it broke"); });
    amf().connect();
    Value fault;
    bool succeeded = false, failureListed = false;
    // The general failure list is for calls that got no usable answer. A fault is a proper answer
    // from the server, so it concerns only the call that caused it.
    amf().addFailureCallback(Callback([&](Value) { failureListed = true; }));
    amf().call("Comm.checkServerStatus", nullptr, Callback([&](Value) { succeeded = true; }),
               Callback([&](Value v) { fault = v; }));
    // `fault` starts out unset, which differs from null, so the wait ends when the callback
    // assigns a value.
    ASSERT_TRUE(turnUntil([&] { return !fault.isUnset(); }));
    EXPECT_EQ(fault["code"], Value("Server.Broken"));
    EXPECT_EQ(fault["description"], Value("it broke"));
    EXPECT_EQ(fault["level"], Value("error"));
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(failureListed);
}

TEST_F(AMFManagerTest, InTheErrorStateOnlyCallsMadeForItLeave) {
    amf().connect();
    ErrorManager::Get().setErrorOccured(true);
    bool answered = false;
    const Methods sent = sendAll([&] {
        // Held back: in the error state a call without the final `true` is dropped, and its
        // callback is not run.
        amf().call("Comm.processActions", Value::NewBag(), Callback([&] { answered = true; }));
        // The last argument marks a call made for the error state, and that lets it through.
        amf().call("Comm.checkServerStatus", nullptr, nullptr, nullptr, true);
        // The warning's own log record counts as such a call and is sent as Comm.clientLog.
        Debug::Warning("still reporting");
    });
    EXPECT_EQ(sent, (Methods{"Comm.checkServerStatus", "Comm.clientLog"}));
    EXPECT_FALSE(answered);
}

// The counterpart of the handled error below: a warning sends its record with isError false, and
// an ordinary call made after it still leaves.
TEST_F(AMFManagerTest, AWarningIsLoggedAndLeavesTheGatewayOn) {
    amf().connect();
    const Methods sent = sendAll([&] {
        Debug::Warning("careful");
        amf().call("Comm.processActions", Value::NewBag());
    });
    EXPECT_EQ(sent, (Methods{"Comm.clientLog", "Comm.processActions"}));
    EXPECT_TRUE(amf().enabled());
    const Value record = RecordOf(callOf("Comm.clientLog"));
    EXPECT_NE(record["logString"].asText().find("Assert Failed: careful"), std::string::npos);
    EXPECT_EQ(record["isError"], Value(false));
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

TEST_F(AMFManagerTest, AfterALoggedHandledErrorNothingLeavesUntilReset) {
    amf().connect();
    const Methods sent = sendAll([&] {
        // Sends its own record and then disables the gateway. The three attempts after it stay
        // behind, even the two that carry the error-state flag.
        Debug::Error("broken");
        Debug::Warning("after the error");
        amf().call("Comm.clientLog", Value::NewBag(), nullptr, nullptr, true);
        amf().call("Comm.checkServerStatus", nullptr, nullptr, nullptr, true);
    });
    // The handled error's own record still gets out.
    ASSERT_EQ(sent, (Methods{"Comm.clientLog"}));
    const Value record = RecordOf(gateway.calls()[0]);
    std::vector<std::string> members = record.asBag()->keys();
    EXPECT_EQ(members, (std::vector<std::string>{"logString", "isError", "appVersion", "platform",
                                                 "userPlatform"}));
    EXPECT_NE(record["logString"].asText().find("Assert Failed: broken"), std::string::npos);
    EXPECT_EQ(record["isError"], Value(true));
    EXPECT_EQ(record["appVersion"], Value("v1.2.3"));
    // The record has two platforms: `platform` comes from Config, `userPlatform` from the
    // session's parameter.
    EXPECT_EQ(record["platform"], Value("Desktop"));
    EXPECT_EQ(record["userPlatform"], Value("mb"));
    EXPECT_FALSE(amf().enabled());
    EXPECT_TRUE(platform.diagnostics.contains("Assert Failed: broken"));
    EXPECT_EQ(tracesWith("after the error"), 1) << "printed by the assertion only";

    // The restart: connected again, the gateway sends and listens once more (once).
    ErrorManager::Get().reset();
    ErrorManager::Get().setDevMode(false);
    // The error state is cleared before the gateway is reset, so the gateway starts again without
    // an error pending.
    amf().reset();
    EXPECT_TRUE(amf().enabled());
    amf().connect();
    const Methods later = sendAll([&] {
        Debug::Warning("after the restart");
        amf().call("Comm.processActions", Value::NewBag());
    });
    // One clientLog is the first error's record from before the restart and the other is the new
    // warning. A third would mean that the gateway had registered twice for log messages.
    EXPECT_EQ(later, (Methods{"Comm.clientLog", "Comm.clientLog", "Comm.processActions"}));
}

TEST_F(AMFManagerTest, ResetListensOnceAndForgetsFailureCallbacks) {
    int failures = 0;
    amf().addFailureCallback(Callback([&](Value) { ++failures; }));
    // Drops the failure callback added above, while the log callback must end up registered
    // exactly once.
    amf().reset();  // without the error manager's reset in between
    amf().connect();
    // Two entries here would mean that the reset had added a second log callback beside the old
    // one.
    EXPECT_EQ(sendAll([&] { Debug::Warning("once"); }), (Methods{"Comm.clientLog"}));
    // With the server gone the next call fails, which would raise `failures` if the callback had
    // survived the reset.
    gateway.stop();
    amf().call("Comm.processActions", Value::NewBag());
    settle();
    EXPECT_EQ(failures, 0);
}

TEST_F(AMFManagerTest, DisablingTakesTheGatewayOffTheLogCallbacks) {
    amf().connect();
    amf().setEnabled(false);
    // Switching on again restores sending but not the log callback, so the warning below is not
    // forwarded while the ordinary call is.
    amf().setEnabled(true);
    const Methods sent = sendAll([&] {
        Debug::Warning("not listened to");
        amf().call("Comm.processActions", Value::NewBag());
    });
    EXPECT_EQ(sent, (Methods{"Comm.processActions"}));
}

TEST_F(AMFManagerTest, LocalModeAndAMissingConnectionSendNothingAndNeverAnswer) {
    bool answered = false;
    // Passed both as success and as fail callback, so either kind of answer would set the flag.
    const Callback answer([&] { answered = true; });
    // Before connect(): nothing to send on.
    amf().call("Comm.processActions", Value::NewBag(), answer, answer);
    Config::IsLocal = true;
    amf().connect();
    const Methods sent = sendAll([&] {
        amf().call("Comm.createMobileSession", nullptr, answer, answer);
        // The error-state flag does not override local mode: this call stays behind as well.
        amf().call("Comm.checkServerStatus", nullptr, answer, answer, true);
        Debug::Warning("local warning");
    });
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(answered);
    EXPECT_TRUE(platform.diagnostics.contains("local warning")) << "still traced";
}

// One way to break the gateway and what should follow. `failedCall` tells whether the error
// carries a code or is an empty object; `devMode` is both the setting for the run and the
// expectation that the failure is traced. `name` becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct ConnectionFailureCase {
    std::string name;
    std::function<void(LoopbackGateway&)> breakIt;
    bool failedCall;
    bool devMode;
};

class AMFManagerConnectionFailures : public AMFManagerTest,
                                     public ::testing::WithParamInterface<ConnectionFailureCase> {};

TEST_P(AMFManagerConnectionFailures, ReachTheFailureCallbacks) {
    const ConnectionFailureCase& c = GetParam();
    Debug::SetDevMode(c.devMode);
    // Runs after SetUp, so a handler set here replaces the default one that echoes the method.
    c.breakIt(gateway);
    amf().connect();
    std::vector<Value> errors;
    amf().addFailureCallback(Callback([&](Value e) { errors.push_back(e); }));
    // Two general callbacks and the call's own one make the three errors awaited below.
    amf().addFailureCallback(Callback([&](Value e) { errors.push_back(e); }));
    bool answered = false;
    // The call's own failure callback comes after the gateway's, with the same error.
    amf().call("Comm.processActions", Value::NewBag(), Callback([&] { answered = true; }),
               Callback([&] { answered = true; }), false,
               Callback([&](Value e) { errors.push_back(e); }));
    ASSERT_TRUE(turnUntil([&] { return errors.size() == 3; }));
    // The count is checked again after settling, because the wait stops at three and a fourth
    // error could still follow.
    settle();
    ASSERT_EQ(errors.size(), 3u);
    for (const Value& error : errors) {
        // A call that failed in transport or with an HTTP error status gives errorCode 300. A
        // reply that arrived but could not be read gives an object without members.
        if (c.failedCall) {
            EXPECT_EQ(CompatibilityUtil::JSONEncode(error), "{\"errorCode\":300}");
        } else {
            EXPECT_EQ(CompatibilityUtil::JSONEncode(error), "{}");
        }
    }
    EXPECT_FALSE(answered);
    // Compared with the flag in both directions: the trace must be there in developer mode and
    // absent without it.
    EXPECT_EQ(platform.diagnostics.contains("[ERROR] Connection " + gateway.url()), c.devMode);
    EXPECT_FALSE(ErrorManager::Get().errorOccured()) << "the gateway itself raises nothing";
}

// The stopped server appears with and without developer mode, so the trace is the only difference
// between the two. In BadReply the HTTP exchange itself succeeds and only the body is unreadable,
// hence its false `failedCall`.
INSTANTIATE_TEST_SUITE_P(
    Table, AMFManagerConnectionFailures,
    ::testing::Values(ConnectionFailureCase{"StoppedServer", [](LoopbackGateway& g) { g.stop(); },
                                            true, false},
                      ConnectionFailureCase{"StoppedServerTracedInDeveloperMode",
                                            [](LoopbackGateway& g) { g.stop(); }, true, true},
                      ConnectionFailureCase{"HttpError",
                                            [](LoopbackGateway& g) {
                                                g.setHandler([](const LoopbackGateway::Call&) {
                                                    return Reply::Status(503);
                                                });
                                            },
                                            true, false},
                      ConnectionFailureCase{"BadReply",
                                            [](LoopbackGateway& g) {
                                                g.setHandler([](const LoopbackGateway::Call&) {
                                                    return Reply::Raw("garbage");
                                                });
                                            },
                                            false, true}),
    [](const auto& info) { return info.param.name; });

// Counted on the main loop's clock from the moment the call leaves.
TEST_F(AMFManagerTest, ACallUnansweredWithinTheReplyLimitFails) {
    // Longer than the test takes in real time, so no answer can arrive before the limit is reached
    // on the fake clock.
    gateway.setHandler(
        [](const LoopbackGateway::Call&) { return Reply::Result(AmfValue::Null()).after(30s); });
    amf().connect();
    std::vector<Value> errors;
    amf().addFailureCallback(Callback([&](Value e) { errors.push_back(e); }));
    Value callError;
    bool answered = false;
    amf().call("Comm.processActions", Value::NewBag(), Callback([&] { answered = true; }),
               Callback([&] { answered = true; }), false,
               Callback([&](Value e) { callError = e; }));
    // One frame moves the fake clock to a single step before the limit, where the call must still
    // be waiting. The next frame adds that step and the call fails.
    platform.frame(AMFManager::kReplyTimeLimit.count() - 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(amf().http().inFlight(), 1u);
    platform.frame(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(CompatibilityUtil::JSONEncode(errors[0]), "{\"errorCode\":300}");
    EXPECT_EQ(CompatibilityUtil::JSONEncode(callError), "{\"errorCode\":300}");
    // The request is given up: a late answer cannot reach the call's callbacks.
    EXPECT_EQ(amf().http().inFlight(), 0u);
    EXPECT_FALSE(answered);
}

TEST_F(AMFManagerTest, NoSessionSecretIsEverTraced) {
    auto& session = SessionData::Get();
    // The marker text is shared by the four values, so one search over the traces finds a leak of
    // whichever of them.
    session.setParam("fbAccessToken", "SECRET-token");
    session.setParam("sessionHMAC", "SECRET-hmac");
    session.setParam("fbSignedRequest", "SECRET-signed");
    session.setParam("sessionCode", "SECRET-code");
    // Developer mode also traces connection failures, which gives more output to search.
    Debug::SetDevMode(true);
    amf().connect();
    sendAll([&] {
        amf().call("Comm.processActions", Value::BagOf({{"1", "x"}}));
        Debug::Warning("a warning");
    });
    // The failing call adds the connection error to the traces that are searched.
    gateway.stop();
    bool failed = false;
    amf().addFailureCallback(Callback([&] { failed = true; }));
    amf().call("Comm.processActions", Value::NewBag());
    ASSERT_TRUE(turnUntil([&] { return failed; }));
    // Without traces the loop below would pass without having checked anything.
    ASSERT_FALSE(platform.diagnostics.lines.empty());
    for (const auto& line : platform.diagnostics.lines)
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST_F(AMFManagerTest, SigningWithoutAKeyWhileLoggingDoesNotLoopAndStillEndsInTheErrorState) {
    // Takes away the key set in SetUp. Signing then reports an error, and logging that error
    // through the gateway would need a signature again, so the manager has to break this circle.
    CommUtil::ResetForTests();
    amf().connect();
    const Methods sent = sendAll([&] { amf().call("Comm.processActions", Value::NewBag()); });
    EXPECT_TRUE(platform.diagnostics.contains("CommUtil used before hmacKey is set."));
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    EXPECT_FALSE(amf().enabled());
    EXPECT_TRUE(sent.empty()) << "an unsigned call never leaves";
}

TEST_F(AMFManagerTest, ALogTextThatCannotTravelStillEndsInTheErrorState) {
    amf().connect();
    bool handled = false;
    ErrorManager::Get().addHandleErrorCallback(Callback([&] { handled = true; }));
    // The byte 0xFF never occurs in valid UTF-8, so the record cannot be encoded. The space after
    // it ends the hex escape.
    const Methods sent = sendAll([&] { Debug::Error("bad byte \xFF in a report"); });
    EXPECT_TRUE(sent.empty());
    // The record is lost, but the error handling behind it must run to its end.
    EXPECT_TRUE(handled);
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    EXPECT_FALSE(amf().enabled());
    EXPECT_TRUE(platform.diagnostics.contains("Server log record not sent"));
}

}  // namespace
