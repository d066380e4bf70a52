/*
 * Checks the timer service on a virtual clock. Nothing ticks by itself: a test moves the clock,
 * then fireDue ticks each due timer once, in the order they were started, however late it is.
 * Callbacks may start and stop timers during that pass, and one that throws is traced without
 * holding up the others.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "platform/runtime/Timers.h"

using tulvane::platform::FakePlatform;
using tulvane::platform::RepeatingTimer;
using tulvane::platform::TimerService;

namespace {

class TimerServiceTest : public ::testing::Test {
protected:
    // Moves the clock and runs one turn's timer pass.
    void turn(std::int64_t ms) {
        platform.advance(ms);
        timers.fireDue();
    }

    FakePlatform platform;  // catches what failing ticks trace
    // Refers to a member of platform, so platform must stay declared above it.
    TimerService& timers = platform.timers;
};

TEST_F(TimerServiceTest, FiresOncePerTurnWhenDueWithoutCatchingUp) {
    int fired = 0;
    timers.start(100, [&] { ++fired; });

    struct Step {
        std::int64_t advance;
        int firedAfter;
    };
    // A late turn fires once, and the next fire is one interval after it.
    const std::vector<Step> steps = {{99, 0}, {1, 1}, {0, 1}, {350, 2}, {99, 2}, {1, 3}};
    // With an interval of 100, the turns fall at 99, 100, 100, 450, 549 and 550 ms. The one at 450
    // is late by more than two intervals yet adds a single fire, and the next is due at 550, not
    // at 500.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        turn(steps[i].advance);
        EXPECT_EQ(fired, steps[i].firedAfter) << "step " << i;
    }
}

TEST_F(TimerServiceTest, RepeatCountEndsTheTimer) {
    int fired = 0;
    // The last argument is the number of ticks, after which the timer ends without a stop.
    auto id = timers.start(
        10, [&] { ++fired; }, 2);
    for (int i = 0; i < 5; ++i) turn(10);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timers.running(id));
}

TEST_F(TimerServiceTest, RepeatsUntilStopped) {
    int fired = 0;
    auto id = timers.start(10, [&] { ++fired; });
    for (int i = 0; i < 5; ++i) turn(10);
    EXPECT_EQ(fired, 5);
    EXPECT_TRUE(timers.running(id));
    timers.stop(id);
    turn(10);
    EXPECT_EQ(fired, 5);
}

TEST_F(TimerServiceTest, TimerMayStopItselfAndOthersInItsTick) {
    std::vector<char> order;
    // Both are captured by reference because the ids are assigned only after the callbacks are
    // made; they are read when the first timer ticks.
    TimerService::Id self = 0, later = 0;
    self = timers.start(10, [&] {
        order.push_back('a');
        timers.stop(self);
        timers.stop(later);
    });
    later = timers.start(10, [&] { order.push_back('b'); });
    timers.start(10, [&] { order.push_back('c'); });
    turn(10);
    turn(10);
    // In the first turn a stops itself and b, which was due in the same pass, and c still ticks.
    // The second turn has only c left.
    EXPECT_EQ(order, (std::vector<char>{'a', 'c', 'c'}));
}

TEST_F(TimerServiceTest, TimerStartedInATickWaitsAFullInterval) {
    int inner = 0;
    timers.start(
        10,
        [&] {
            // Started during the pass at 10 ms, so it is first due at 20.
            timers.start(
                10, [&] { ++inner; }, 1);
        },
        1);
    turn(10);
    EXPECT_EQ(inner, 0);
    turn(10);
    EXPECT_EQ(inner, 1);
}

TEST_F(TimerServiceTest, ThrowingTickDoesNotStopTheOthers) {
    int fired = 0;
    timers.start(10, [] { throw std::runtime_error("tick failed"); });
    timers.start(10, [&] { ++fired; });
    turn(10);
    turn(10);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(platform.diagnostics.contains("tick failed"));
}

TEST_F(TimerServiceTest, KeepsFiringAcrossTheWrapOfTheRunTimer) {
    // Puts the clock 5 ms below the largest unsigned 32-bit value, so the first 10 ms interval
    // already crosses the wrap.
    platform.clock.setRunTimer(0xFFFFFFFFll - 5);
    TimerService wrapped(platform.clock);
    int fired = 0;
    wrapped.start(10, [&] { ++fired; });
    for (int i = 0; i < 3; ++i) {
        platform.advance(10);
        wrapped.fireDue();
    }
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerServiceTest, MsUntilNextCountsDownToTheEarliestTimer) {
    // The largest value means that no timer is running.
    EXPECT_EQ(timers.msUntilNext(), std::numeric_limits<std::int64_t>::max());
    timers.start(50, [] {});
    timers.start(30, [] {});
    platform.advance(10);
    EXPECT_EQ(timers.msUntilNext(), 20);
    platform.advance(40);
    // At 50 ms the 30 ms timer is 20 ms overdue, and the answer is 0 rather than a negative wait.
    EXPECT_EQ(timers.msUntilNext(), 0);
}

TEST_F(TimerServiceTest, RepeatingTimerStopsWhenItGoesAway) {
    int fired = 0;
    {
        RepeatingTimer timer(timers, 10, [&] { ++fired; });
        timer.start();
        timer.start();  // already running: still one timer
        turn(10);
        EXPECT_TRUE(timer.running());
    }
    turn(10);
    // Leaving the block destroyed the timer, so the second interval adds no tick and the service
    // has nothing left to wait for.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timers.msUntilNext(), std::numeric_limits<std::int64_t>::max());
}

}  // namespace
