/*
 * Checks which gateway calls reach the server in the error state, after a logged error, once the
 * server has stopped and in local mode. SetUp opens a session and marks the place in the server's
 * log; a table case then makes its calls through sendAll, which turns the main loop until no
 * request is in flight. The test compares the methods logged after the mark, and the errors given
 * to the failure callback, with the case's row. The log is written by server threads and read by
 * the test, so both sides take the mutex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "framework/comm/AMFManager.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/utils/CommUtil.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "gameserver/GameServer.h"
#include "platform/fake/FakePlatform.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"
#include "support/TurnLoop.h"

using namespace tulvane;
using namespace std::chrono_literals;

namespace {

// Both ends use this one key: SetUp hands it to the client and ServerOptions to the server.
const std::string kKey = "gateway-test-key-0123456789abcdefghijklmnopq";
using Methods = std::vector<std::string>;

// The gateway alone, on the fake main loop, against the stand-in game server on
// loopback, in a session the server opened. What reached the server is read from its
// log, one line per call it received.
class AMFManagerOverServer : public ::testing::Test {
    // Before the server: its threads log until it has stopped.
    std::mutex mLogMutex;
    std::vector<std::string> mLog;
    // Length of the log once the session is open. received() starts there, which leaves out
    // SetUp's own Comm.createMobileSession.
    std::size_t mLogBefore = 0;

public:
    AMFManager& amf() { return AMFManager::Get(); }

    // Makes the calls and awaits their answers.
    void sendAll(const std::function<void()>& calls) {
        calls();
        // Calls that the gateway holds back never count as in flight, so with nothing sent this
        // ends at once.
        EXPECT_TRUE(turnUntil([&] { return amf().http().inFlight() == 0; }));
        // A few more frames give the main loop time for work that follows the last answer.
        for (int i = 0; i < 3; ++i) platform.frame();
    }
    // The methods of the calls the server received since the session was opened,
    // sorted (calls in flight together arrive in any order).
    Methods received() {
        std::lock_guard lock(mLogMutex);
        Methods methods;
        for (auto line = mLog.begin() + static_cast<std::ptrdiff_t>(mLogBefore); line != mLog.end();
             ++line) {
            // Keeps lines that begin with "Comm." and cuts them at the first colon, so
            // "Comm.clientLog: x" becomes "Comm.clientLog". A line with no colon is kept whole.
            if (line->rfind("Comm.", 0) == 0) methods.push_back(line->substr(0, line->find(':')));
        }
        std::sort(methods.begin(), methods.end());
        return methods;
    }

    platform::FakePlatform platform;
    tulvane::testing::TempFolder folder;
    // ServerOptions() runs while the members are being built and uses folder, so folder has to be
    // declared above.
    gameserver::GameServer server{ServerOptions()};
    // The connection-failure callbacks' error objects, as JSON.
    std::vector<std::string> failures;

protected:
    void SetUp() override {
        // Clears process-wide state first, so that nothing left by an earlier test takes part.
        tulvane::testing::ResetProcessState();
        Config::Platform = Config::PLATFORM_DESKTOP;
        CommUtil::SetHMACKey(kKey);
        // The server starts before the session data is filled in, because comm_path below takes
        // its address from it.
        server.start(0);
        Singleton::Init<SessionData>();
        SessionData::Get().init(
            Value::BagOf({{"userId", "u1"},
                          {"platform", "mb"},
                          {"sessionCode", "empty"},
                          {"sessionHMAC", "sign-in-credential-of-u1-0123456789"},
                          {"comm_path", server.gatewayUrl()},
                          {"appVersion", "v1.2.3"}}));
        ErrorManager::Get().setDevMode(false);
        amf().connect();
        Value session;
        // sendAll returns after the answer has been handled, so session is filled by the time it
        // is checked.
        sendAll([&] {
            amf().call("Comm.createMobileSession", Value::Null(),
                       Callback([&](Value answer) { session = answer["session"]; }));
        });
        ASSERT_TRUE(session["sessionCode"].isText());
        // Replaces the "empty" code given above, so that later calls belong to the session just
        // opened.
        SessionData::Get().setParam("sessionCode", session["sessionCode"]);
        // Added after the session is open, so failures holds only what the case itself causes.
        amf().addFailureCallback(Callback(
            [this](Value error) { failures.push_back(CompatibilityUtil::JSONEncode(error)); }));
        std::lock_guard lock(mLogMutex);
        mLogBefore = mLog.size();
    }
    void TearDown() override {
        // Stopping comes first: the server's threads write to this fixture's log until then.
        server.stop();
        tulvane::testing::ResetProcessState();
    }

private:
    gameserver::GameServer::Options ServerOptions() {
        gameserver::GameServer::Options options;
        options.database = folder / "server.db";
        options.signingKey = kKey;
        // Runs on the server's threads, hence the lock. It captures this, so the fixture must
        // outlive the running server.
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mLogMutex);
            mLog.push_back(line);
        };
        return options;
    }
    // Gives false when maxTurns turns pass before done() holds, which sendAll reports as a test
    // failure.
    bool turnUntil(const std::function<bool()>& done, int maxTurns = 2000) {
        return tulvane::testing::TurnLoop(platform)
            .watching(amf().http())
            .waitingAtMost(5ms, 1ms)
            .until(done, maxTurns);
    }
};

// One table row. List received in sorted order, since that is how received() returns it, and
// failures in the order they are reported.
struct GatewayCase {
    std::string name;
    std::function<void(AMFManagerOverServer&)> act;
    Methods received;
    std::vector<std::string> failures;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const GatewayCase& c, std::ostream* out) {
    *out << c.name;
}

class AMFManagerOverServerCases : public AMFManagerOverServer,
                                  public ::testing::WithParamInterface<GatewayCase> {};

TEST_P(AMFManagerOverServerCases, ReachTheServerAsTheGatewayPromises) {
    const GatewayCase& c = GetParam();
    c.act(*this);
    EXPECT_EQ(received(), c.received);
    EXPECT_EQ(failures, c.failures);
}

// Three calls are tried: the plain one is held back, while the one whose last argument is true and
// the warning's log record get through.
void InTheErrorState(AMFManagerOverServer& t) {
    ErrorManager::Get().setErrorOccured(true);
    t.sendAll([&] {
        t.amf().call("Comm.processActions", Value::NewBag());
        t.amf().call("Comm.checkServerStatus", Value::Null(), nullptr, nullptr, true);
        Debug::Warning("still reporting");
    });
}

// Unlike the plain error state, a handled error also stops calls whose last argument is true. Of
// the five attempts before the reset only the error's own Comm.clientLog leaves; the one after it
// adds Comm.processActions.
void AfterALoggedHandledErrorUntilReset(AMFManagerOverServer& t) {
    t.sendAll([&] {
        Debug::Error("broken");
        Debug::Warning("after the error");
        t.amf().call("Comm.clientLog", Value::NewBag(), nullptr, nullptr, true);
        t.amf().call("Comm.checkServerStatus", Value::Null(), nullptr, nullptr, true);
        t.amf().call("Comm.processActions", Value::NewBag());
    });
    // The restart: the gateway sends again.
    ErrorManager::Get().reset();
    // Set again after the reset, so that the rest runs in the mode SetUp chose.
    ErrorManager::Get().setDevMode(false);
    t.amf().reset();
    t.amf().connect();
    t.sendAll([&] { t.amf().call("Comm.processActions", Value::NewBag()); });
}

// The same callback is passed for success and for failure, and neither is run: a lost connection
// is reported to the failure callbacks alone, as code 300. TearDown then stops the server a second
// time.
void ToAStoppedServer(AMFManagerOverServer& t) {
    t.server.stop();
    bool answered = false;
    const Callback answer([&] { answered = true; });
    t.sendAll([&] { t.amf().call("Comm.processActions", Value::NewBag(), answer, answer); });
    EXPECT_FALSE(answered);
}

// Nothing leaves in local mode, not even the warning's record or a call meant for the error state,
// and no failure is reported.
void InLocalMode(AMFManagerOverServer& t) {
    Config::IsLocal = true;
    t.sendAll([&] {
        t.amf().call("Comm.createMobileSession", Value::Null());
        t.amf().call("Comm.processActions", Value::NewBag());
        t.amf().call("Comm.checkServerStatus", Value::Null(), nullptr, nullptr, true);
        Debug::Warning("local warning");
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, AMFManagerOverServerCases,
    ::testing::Values(
        // Only the calls made for the error state get through it.
        GatewayCase{
            "InTheErrorState", InTheErrorState, {"Comm.checkServerStatus", "Comm.clientLog"}, {}},
        // The handled error's own record is the last thing to leave before the reset.
        GatewayCase{"AfterALoggedHandledErrorUntilReset",
                    AfterALoggedHandledErrorUntilReset,
                    {"Comm.clientLog", "Comm.processActions"},
                    {}},
        GatewayCase{"ToAStoppedServer", ToAStoppedServer, {}, {"{\"errorCode\":300}"}},
        GatewayCase{"InLocalMode", InLocalMode, {}, {}}),
    [](const auto& info) { return info.param.name; });

// What the error state lets through is what the server acts on: the log record is
// stored under the session's user.
TEST_F(AMFManagerOverServer, ALogRecordSentInTheErrorStateIsStored) {
    ErrorManager::Get().setErrorOccured(true);
    sendAll([&] { Debug::Warning("still reporting"); });
    const auto logs = server.clientLogs();
    // Must stop the test when it fails, because the lines below read logs[0].
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].userId, "u1");
    EXPECT_NE(logs[0].logString.find("still reporting"), std::string::npos);
    EXPECT_FALSE(logs[0].isError);
    EXPECT_FALSE(logs[0].noLiveSession);
}

}  // namespace
