/*
 * Checks how an error is logged, handled and contained. An error goes to the log callbacks first,
 * then sets the error state and reaches the handle callbacks, and two flags choose which of these
 * halves run. Exceptions arrive by a guarded call, by onError or from the platform's frame loop,
 * and are turned into text before taking the same path. Developer mode changes the outcome:
 * guarded calls let exceptions through, and handled errors throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "framework/core/debug/GameError.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

class ErrorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        errors().setDevMode(false);
        errors().addLogErrorCallback(logRecorder);
        errors().addHandleErrorCallback([this](std::string text) { handled.push_back(text); });
    }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        Singleton::ResetForTests();
        Config::ResetForTests();
        Debug::ResetForTests();
    }
    // Looks the manager up on each use instead of keeping a reference, since the resets between
    // tests may replace it.
    static ErrorManager& errors() { return ErrorManager::Get(); }

    platform::FakePlatform platform;
    std::vector<std::string> logged;  // "<handled flag> <text>"
    std::vector<std::string> handled;
    // Kept as a named member because removal finds a callback by identity, so a test must pass
    // this same object again. The flag it records tells whether the error is also going to be
    // handled.
    Callback logRecorder{[this](std::string text, bool isHandled) {
        logged.push_back((isHandled ? "true " : "false ") + text);
    }};
};

TEST_F(ErrorManagerTest, TriggerErrorByFlags) {
    struct Case {
        bool log, handle;
        std::vector<std::string> logged, handled;
    };
    const std::vector<Case> cases = {
        {true, true, {"true e"}, {"e"}},
        {true, false, {"false e"}, {}},
        {false, true, {}, {"e"}},
        {false, false, {}, {}},
    };
    for (const auto& c : cases) {
        errors().setErrorOccured(false);
        logged.clear();
        handled.clear();
        errors().triggerError("e", c.log, c.handle);
        EXPECT_EQ(logged, c.logged) << c.log << c.handle;
        EXPECT_EQ(handled, c.handled) << c.log << c.handle;
        // The state follows the handle flag alone; an error that is merely logged leaves it clear.
        EXPECT_EQ(errors().errorOccured(), c.handle) << c.log << c.handle;
    }
}

TEST_F(ErrorManagerTest, GuardedCallReportsTheExceptionAndReturns) {
    struct Case {
        std::string name;
        std::function<void()> fn;
        std::string report;
    };
    // The text depends on what was thrown: a GameError with a stack gets that stack appended, a
    // standard exception gives its message, and a value such as 7 has no message to read and
    // becomes "unknown error".
    const std::vector<Case> cases = {
        {"game error with a stack", [] { throw GameError("no table", "\n\tat Seating::place"); },
         "Seating.place error no table with trace \n\tat Seating::place"},
        {"standard exception", [] { throw std::out_of_range("no table"); },
         "Seating.place error no table"},
        {"anything else", [] { throw 7; }, "Seating.place error unknown error"},
    };
    for (const auto& c : cases) {
        errors().setErrorOccured(false);
        logged.clear();
        handled.clear();
        errors().tryFunction("Seating.place", c.fn);  // returns: the caller goes on
        EXPECT_EQ(logged, std::vector<std::string>{"true " + c.report}) << c.name;
        EXPECT_EQ(handled, std::vector<std::string>{c.report}) << c.name;
        EXPECT_TRUE(errors().errorOccured()) << c.name;
    }
}

TEST_F(ErrorManagerTest, GuardedCallPassesItsArguments) {
    std::string seen;
    errors().tryFunction(
        "", [&](const std::string& who, int table) { seen = who + std::to_string(table); },
        std::string("bride"), 3);
    EXPECT_EQ(seen, "bride3");
    EXPECT_TRUE(logged.empty());
}

TEST_F(ErrorManagerTest, GuardedCallCatchesNothingInDeveloperMode) {
    errors().setDevMode(true);
    // The exception arrives with its own type, and neither the log nor the error state is touched
    // on the way.
    EXPECT_THROW(errors().tryFunction("p", [] { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_TRUE(logged.empty());
    EXPECT_FALSE(errors().errorOccured());
}

TEST_F(ErrorManagerTest, OnErrorKeepsItsFlags) {
    errors().onError("Load", std::make_exception_ptr(std::runtime_error("gone")), true, false);
    EXPECT_EQ(logged, std::vector<std::string>{"false Load error gone"});
    EXPECT_TRUE(handled.empty());
    EXPECT_FALSE(errors().errorOccured());
}

TEST_F(ErrorManagerTest, DeveloperModeAssertionInAFrameIsReportedTwiceAndTheLoopGoesOn) {
    platform.diagnostics.stack = "\n\tat Seating::place";
    errors().init();
    errors().setDevMode(true);
    int frames = 0;
    platform.loop.frame.connect([&] {
        ++frames;
        // The assertion is logged and handled before it throws, and the exception is then caught
        // around the frame and reported again under "Unhandled Error". The second text therefore
        // contains the whole of the first. The second frame must still run, which the counter
        // confirms.
        if (frames == 1) Debug::Assert(false, "seat taken", Debug::LEVEL_ERROR);
    });

    platform.frame();
    platform.frame();

    const std::string report = "Assert Failed: seat taken\n\tat Seating::place\n<END STACK>\n";
    EXPECT_EQ(logged, (std::vector<std::string>{"true " + report,
                                                "true Unhandled Error: error " + report}));
    EXPECT_EQ(handled.size(), 2u);
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(platform.diagnostics.contains("Unhandled Error: error " + report));
}

TEST_F(ErrorManagerTest, UncaughtErrorOutsideDeveloperModeIsHandledOnce) {
    errors().init();
    int later = 0;
    // Nothing has reported this exception before it is thrown, so it appears once. The completion
    // posted after it must still run within the same frame.
    platform.completions.post([] { throw std::runtime_error("reply lost"); });
    platform.completions.post([&] { ++later; });
    platform.frame();
    EXPECT_EQ(logged, std::vector<std::string>{"true Unhandled Error: error reply lost"});
    EXPECT_EQ(handled, std::vector<std::string>{"Unhandled Error: error reply lost"});
    EXPECT_EQ(later, 1);
}

TEST_F(ErrorManagerTest, SelfRemovingLogCallbackDoesNotKeepTheNextFromRunning) {
    // The reset drops the fixture's recorders so that just the two callbacks below are listed. It
    // also turns developer mode on, so the mode has to be switched off again afterwards.
    errors().reset();
    errors().setDevMode(false);
    std::vector<std::string> calls;
    // Declared before it is assigned so that the lambda can capture it by reference and hand the
    // very same callback to the removal. By the time the lambda runs, the variable holds its final
    // value.
    Callback gateway;
    gateway = Callback([&](std::string, bool isHandled) {
        calls.push_back("gateway");
        if (isHandled) errors().removeLogErrorCallback(gateway);
    });
    errors().addLogErrorCallback(gateway);
    errors().addLogErrorCallback([&] { calls.push_back("analytics"); });

    errors().triggerError("first", true, true);
    errors().triggerError("second", true, true);
    // The first error runs both, although the first callback leaves the list while it is being
    // walked; the second error finds just the other one.
    EXPECT_EQ(calls, (std::vector<std::string>{"gateway", "analytics", "analytics"}));
}

TEST_F(ErrorManagerTest, CallbacksMayRepeatAndRemovalTakesTheFirst) {
    errors().addLogErrorCallback(logRecorder);  // now listed twice
    errors().triggerError("e", true, false);
    EXPECT_EQ(logged.size(), 2u);

    EXPECT_TRUE(errors().removeLogErrorCallback(logRecorder));
    logged.clear();
    errors().triggerError("e", true, false);
    EXPECT_EQ(logged.size(), 1u);

    EXPECT_TRUE(errors().removeLogErrorCallback(logRecorder));
    EXPECT_FALSE(errors().removeLogErrorCallback(logRecorder));
    // The two kinds of callback are kept in separate lists, and removing one that is not listed
    // returns false.
    EXPECT_FALSE(errors().removeHandleErrorCallback(logRecorder));
}

TEST_F(ErrorManagerTest, ThrowingLogCallbackEndsTheReport) {
    errors().reset();
    errors().setDevMode(false);
    int after = 0;
    errors().addLogErrorCallback([](std::string) { throw std::runtime_error("log down"); });
    errors().addLogErrorCallback([&] { ++after; });
    errors().addHandleErrorCallback([&] { ++after; });
    // Developer mode is off, so this exception is the callback's own. It cuts the report short
    // before the state is set, and neither the next log callback nor the handle callback runs.
    EXPECT_THROW(errors().triggerError("e", true, true), std::runtime_error);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(errors().errorOccured());
}

TEST_F(ErrorManagerTest, ResetClearsTheStateAndTheCallbacksAndTurnsDeveloperModeOn) {
    errors().triggerError("e", true, true);
    errors().reset();
    EXPECT_FALSE(errors().errorOccured());
    EXPECT_TRUE(errors().devMode());
    logged.clear();
    handled.clear();
    // Developer mode is on again after the reset, so the error throws. The recorders stay empty
    // because they are no longer registered.
    EXPECT_THROW(errors().triggerError("e", true, true), GameError);
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(handled.empty());
}

}  // namespace
