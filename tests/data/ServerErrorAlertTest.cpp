/*
 * Raises server errors, lost connections and network status changes, then checks the alert that
 * shows and what pressing its buttons leads to. The callbacks handed to the alerts only bump
 * counters in the fixture, so a test reads how often a restart or a completed load was asked for.
 * Whether saving stopped or resumed is seen from outside: a test changes the player's record, runs
 * frames and looks at the batches the gateway received. Tests that need an answer to a retry set
 * the server status before pressing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "framework/network/CommErrorUtil.h"
#include "framework/network/NetworkMonitor.h"
#include "platform/display/NativeAlert.h"

namespace tulvane::testing {
namespace {

using platform::display::NativeAlert;
using Texts = std::vector<std::string>;

// The server-error alerts over the fake platform's native stage, with the data store
// of a new player saving to the loopback gateway, which answers "Comm.checkServerStatus"
// as the test says.
class ServerErrorAlertTest : public DataTest {
protected:
    // No frame runs here, so the new player's record is still unsent when a test begins. An empty
    // batches() after some frames therefore shows that saving stopped, and one batch shows that it
    // resumed.
    void SetUp() override {
        DataTest::SetUp();
        SessionData::Get().setAppName("Tulvane: The Game");
        connect();
        newPlayer();
        // The last argument is asked again at the time of a retry, so a test can flip the field
        // later without another init.
        alerts().init(Callback([this] { ++restarts; }), Callback([this] { ++loadsCompleted; }),
                      [this] { return startUpUnfinished; });
        ErrorManager::Get().addHandleErrorCallback(
            Callback::Member(&alerts(), &CommErrorUtil::handleGenericError));
    }
    static CommErrorUtil& alerts() { return CommErrorUtil::Get(); }
    static Texts Buttons(const NativeAlert& alert) {
        Texts labels;
        for (std::size_t i = 0; i < alert.buttonCount(); ++i)
            labels.push_back(alert.buttonLabel(i));
        return labels;
    }
    // The server status the gateway answers from now on.
    void serverStatus(const Value& answer) {
        // The answer is captured by value because the handler is called long after this function
        // has returned.
        gateway.setHandler([answer](const loopback::LoopbackGateway::Call& call) {
            // Saves are acknowledged whatever the status is, so an error status affects the other
            // calls only.
            if (call.method == "Comm.processActions")
                return AcknowledgeAll(ValueAmf::FromAmf(call.arguments[1]));
            return Answer(answer);
        });
    }
    // Presses the button of the alert showing, then waits for the status call.
    void press(std::size_t button) {
        // A failed assertion here leaves only this helper; the test itself goes on.
        ASSERT_TRUE(NativeAlert::Showing());
        // Counted before the press, since the press itself may send the call and a later count
        // would wait for a second one.
        const std::size_t before = gateway.callCount();
        NativeAlert::Showing()->press(button);
        // The result is not checked: if no call comes, the wait just runs out and the caller's
        // expectations decide.
        networkUntil([&] { return gateway.callCount() > before; });
        // The gateway counts a call before it answers. A condition that stays false keeps the
        // network running to the limit, so the answer is handled too.
        networkUntil([] { return false; }, 50);
    }

    int restarts = 0;
    int loadsCompleted = 0;
    // True makes a successful retry restart the game; false makes it complete the load instead.
    bool startUpUnfinished = false;
};

// One error and the alert it must give. Buttons are listed in the order of their indexes, so the
// last one is also the one the test presses.
struct AlertCase {
    Value error;
    std::string title;
    std::string messageStart;
    Texts buttons;
};

// The code counts the same as a number or as text (206 and "206"). An error without a code, or a
// null one, gets the general restart alert, just as 212 does.
TEST_F(ServerErrorAlertTest, EveryResultCodeGetsItsAlert) {
    const auto code = [](const Value& c) { return Value::BagOf({{"errorCode", c}}); };
    const std::vector<AlertCase> cases = {
        {code(201),
         "Down For Maintenance",
         "Tulvane: The Game is currently under maintenance",
         {"Retry", "Visit Page"}},
        {code(209),
         "New Update Available",
         "Tulvane: The Game has a new update",
         {"Download Update"}},
        {code(206), "Session Error", "You can only play the game on one device", {"Restart"}},
        {code("206"), "Session Error", "You can only play the game on one device", {"Restart"}},
        {code(300),
         "Connection Error",
         "Tulvane: The Game requires an internet connection",
         {"Retry"}},
        {code(207), "Authentication Error", "Tulvane: The Game has not been permitted", {"OK"}},
        {code(212), "Error", "An error occurred. You must restart the game", {"Restart"}},
        {Value::NewBag(), "Error", "An error occurred. You must restart the game", {"Restart"}},
        {Value::Null(), "Error", "An error occurred. You must restart the game", {"Restart"}},
    };
    for (const AlertCase& c : cases) {
        alerts().handleCommError(c.error);
        NativeAlert* alert = NativeAlert::Showing();
        ASSERT_TRUE(alert) << c.title;
        EXPECT_EQ(alert->title(), c.title);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(alert->message().rfind(c.messageStart, 0), 0u) << alert->message();
        EXPECT_EQ(Buttons(*alert), c.buttons) << c.title;
        // Whatever closes it, the next error gets its alert again.
        alert->press(c.buttons.size() - 1);
        EXPECT_FALSE(alerts().isAlertShowing()) << c.title;
        // Pressing a button may have reset the alerts, so they are set up again for the next case.
        alerts().init(Callback([this] { ++restarts; }));
    }
}

TEST_F(ServerErrorAlertTest, TwoErrorsInOneFrameGiveOneAlert) {
    alerts().handleCommError(Value::BagOf({{"errorCode", 201}}));
    alerts().handleCommError(Value::BagOf({{"errorCode", 206}}));
    alerts().handleGenericError(Value("and the error state's restart"));
    ASSERT_TRUE(NativeAlert::Showing());
    EXPECT_EQ(NativeAlert::Showing()->title(), "Down For Maintenance");
    // The later errors are dropped, not queued behind the first.
    EXPECT_EQ(NativeAlert::Waiting(), 0u);
}

TEST_F(ServerErrorAlertTest, RetryDuringMaintenanceShowsItAgainUntilTheServerIsBack) {
    serverStatus(Value::BagOf({{"error", Value::BagOf({{"errorCode", 201}})}}));
    alerts().handleCommError(Value::BagOf({{"errorCode", 201}}));
    // The status still says 201, so the retry brings up the maintenance alert again instead of
    // restarting.
    press(0);
    ASSERT_TRUE(NativeAlert::Showing());
    EXPECT_EQ(NativeAlert::Showing()->title(), "Down For Maintenance");
    EXPECT_EQ(restarts, 0);

    serverStatus(Value::Null());
    press(1);  // "Visit Page", then the retry
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(alerts().initialized()) << "reset before the restart";
}

TEST_F(ServerErrorAlertTest, RetryAfterALostConnectionResumesSavingOrRestartsDuringStartUp) {
    serverStatus(Value::Null());
    alerts().handleCommError(Value::BagOf({{"errorCode", 300}}));
    user()->data().set("cash", 7);
    // Without the alert, the first of these frames would already send the record.
    frames(30);
    EXPECT_TRUE(batches().empty()) << "saving stopped with the alert";

    press(0);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(loadsCompleted, 1);
    frames(2);
    settle();
    ASSERT_EQ(batches().size(), 1u) << "saving resumed at once";

    // The same alert and the same good status now end in a restart.
    startUpUnfinished = true;
    alerts().handleCommError(Value::BagOf({{"errorCode", 300}}));
    press(0);
    EXPECT_EQ(restarts, 1);
}

TEST_F(ServerErrorAlertTest, RetryWithTheGatewaySwitchedOffRestarts) {
    AMFManager::Get().serverLog("a handled error switches the gateway off", true);
    ASSERT_FALSE(AMFManager::Get().enabled());
    alerts().handleCommError(Value::BagOf({{"errorCode", 300}}));
    // Pressed directly, because the helper would wait for a status call that a disabled gateway
    // does not make; the restart comes within the press.
    NativeAlert::Showing()->press(0);
    EXPECT_EQ(restarts, 1);
}

TEST_F(ServerErrorAlertTest, TheNetworkGoingDownPausesSavingAndSaysSo) {
    SessionData::Get().setParam("reachabilityUrl", gateway.url());
    // No status callback is given, so the alert below has the title of error 300, not the
    // "Connection Lost" of a status change.
    NetworkMonitor::Get().setup();
    gateway.stop();
    ASSERT_TRUE(networkUntil([] { return !NetworkMonitor::Get().checkIsOnline(); }));

    user()->data().set("cash", 7);
    frames(30);
    EXPECT_TRUE(batches().empty());
    ASSERT_TRUE(NativeAlert::Showing());
    EXPECT_EQ(NativeAlert::Showing()->title(), "Connection Error");
}

TEST_F(ServerErrorAlertTest, NetworkStatusChangesStopAndResumeSavingWithTheirAlerts) {
    alerts().onNetworkStatusChange(false);
    ASSERT_TRUE(NativeAlert::Showing());
    EXPECT_EQ(NativeAlert::Showing()->title(), "Connection Lost");
    EXPECT_EQ(NativeAlert::Showing()->message(),
              "Tulvane: The Game requires an internet connection to play. Your progress will "
              "not be saved until you restore your connection.");
    EXPECT_EQ(Buttons(*NativeAlert::Showing()), Texts{"OK"});
    user()->data().set("cash", 7);
    frames(30);
    EXPECT_TRUE(batches().empty()) << "saving stopped while offline";

    // OK only closes the alert: it neither restarts the game nor resumes saving, which waits for
    // the network to return.
    NativeAlert::Showing()->press(0);
    EXPECT_FALSE(alerts().isAlertShowing()) << "OK lets the next alert show";
    EXPECT_EQ(restarts, 0);

    alerts().onNetworkStatusChange(true);
    ASSERT_TRUE(NativeAlert::Showing());
    EXPECT_EQ(NativeAlert::Showing()->title(), "Connection Restored");
    EXPECT_EQ(NativeAlert::Showing()->message(), "Your progress will now be saved as normal.");
    EXPECT_EQ(Buttons(*NativeAlert::Showing()), Texts{"OK"});
    frames(2);
    settle();
    ASSERT_EQ(batches().size(), 1u) << "saving resumed with the alert still up";
    NativeAlert::Showing()->press(0);
    EXPECT_FALSE(alerts().isAlertShowing());
    EXPECT_EQ(restarts, 0);
}

TEST_F(ServerErrorAlertTest, AStatusAlertGivesWayToAnAlertAlreadyShowing) {
    alerts().handleCommError(Value::BagOf({{"errorCode", 206}}));
    alerts().onNetworkStatusChange(false);
    ASSERT_TRUE(NativeAlert::Showing());
    EXPECT_EQ(NativeAlert::Showing()->title(), "Session Error");
    // The "Connection Lost" alert is discarded, so closing the session error will not bring it up.
    EXPECT_EQ(NativeAlert::Waiting(), 0u);
    user()->data().set("cash", 7);
    frames(30);
    EXPECT_TRUE(batches().empty()) << "saving stops all the same";
}

TEST_F(ServerErrorAlertTest, TheMonitorsStatusCallbackSaysTheConnectionIsLost) {
    SessionData::Get().setParam("reachabilityUrl", gateway.url());
    NetworkMonitor::Get().setup(Callback::Member(&alerts(), &CommErrorUtil::onNetworkStatusChange));
    gateway.stop();
    // Waits for the alert itself. Its title shows that it came through the monitor's callback.
    ASSERT_TRUE(networkUntil([] { return NativeAlert::Showing() != nullptr; }));
    EXPECT_EQ(NativeAlert::Showing()->title(), "Connection Lost");
    EXPECT_FALSE(NetworkMonitor::Get().checkIsOnline());
}

}  // namespace
}  // namespace tulvane::testing
