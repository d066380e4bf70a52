/*
 * Checks one turn of the main loop: events, completions, due timers, frame listeners, render. The
 * fixture makes its hooks write their names into one shared list; a test drives turns with
 * platform.frame and compares the list. An exception in one step is contained there, so the steps
 * after it still run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "platform/runtime/Dispatch.h"

using tulvane::platform::Dispatch;
using tulvane::platform::FakePlatform;

namespace {

class FrameLoopTest : public ::testing::Test {
protected:
    FrameLoopTest() {
        platform.loop.pollEvents = [this] { order.push_back("events"); };
        platform.loop.render = [this] { order.push_back("render"); };
        platform.loop.frame.connect([this] { order.push_back("frame"); });
        // Ticks only once the clock has moved 16 ms: a test that calls frame(16) sees "timer" in
        // the list, one that calls frame(1) does not.
        platform.timers.start(16, [this] { order.push_back("timer"); });
    }

    FakePlatform platform;
    std::vector<std::string> order;
};

TEST_F(FrameLoopTest, TurnRunsEventsCompletionsTimersFrameRender) {
    platform.completions.post([this] { order.push_back("completion"); });
    platform.frame(16);
    EXPECT_EQ(order,
              (std::vector<std::string>{"events", "completion", "timer", "frame", "render"}));
    EXPECT_EQ(platform.loop.turns(), 1u);
}

TEST_F(FrameLoopTest, FailingStepDoesNotKeepTheLaterStepsFromRunning) {
    // Assigning pollEvents replaces the fixture's hook, which is why "events" is absent below. The
    // failing timer is added beside the fixture's own, which still ticks.
    platform.loop.pollEvents = [] { throw std::runtime_error("bad event"); };
    platform.completions.post([] { throw std::runtime_error("bad completion"); });
    platform.timers.start(16, [] { throw std::runtime_error("bad timer"); });
    platform.frame(16);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "frame", "render"}));
}

TEST_F(FrameLoopTest, ThrowingFrameListenerLeavesTheLaterOnesTheirFrameAndIsReportedAsUncaught) {
    std::vector<std::string> uncaught;
    Dispatch::SetUncaughtHandler(
        [&](std::exception_ptr e) { uncaught.push_back(Dispatch::MessageOf(e)); });
    platform.loop.frame.connect([] { throw std::runtime_error("bad listener"); });
    // Connected after the throwing listener, so it shows that the emit goes on past the exception.
    platform.loop.frame.connect([this] { order.push_back("later frame"); });
    platform.frame(16);
    EXPECT_EQ(order,
              (std::vector<std::string>{"events", "timer", "frame", "later frame", "render"}));
    EXPECT_EQ(uncaught, (std::vector<std::string>{"bad listener"}));
    // The handler holds a reference to the local list, so it is removed before that list goes out
    // of scope.
    Dispatch::SetUncaughtHandler(nullptr);
}

TEST_F(FrameLoopTest, CompletionPostedByAFrameRunsInTheNextTurn) {
    platform.loop.frame.connect(
        [this] { platform.completions.post([this] { order.push_back("completion"); }); });
    // This turn's completions were drained before the frame listener posts, so the work waits. In
    // the next turn it runs right after the events, at index 1.
    platform.frame(1);
    EXPECT_EQ(order, (std::vector<std::string>{"events", "frame", "render"}));
    order.clear();
    platform.frame(1);
    EXPECT_EQ(order.at(1), "completion");
}

}  // namespace
