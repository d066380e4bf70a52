/*
 * Checks a manager that runs functions later: delayed ones, counted down by group, and queued
 * ones, run in order while the frame has time left. Most tests call its update directly with a
 * number of seconds; a few let the game loop drive it through platform frames. A shared log of
 * names shows what ran and in which order. Much of the file is about what happens when a called
 * function changes the manager, throws, or uses up the frame's time, and about pausing and
 * resetting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/Singleton.h"
#include "framework/core/StageManager.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/debug/ErrorManager.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

class AsyncManagerTest : public tulvane::testing::CoreTest {
protected:
    AsyncManager& async() { return AsyncManager::Get(); }
    // Delayed calls counted by the frame loop, as in the game.
    void startFrameLoop() {
        GameLoop::Get().setupAutoUpdate(platform::Runtime::loop().frame);
        async().addToGameLoop();
    }
    // A function that logs its name.
    Callback logs(const std::string& name) {
        // The name is copied into the callback, which outlives this call and often the string
        // passed in.
        return Callback([this, name] { log.push_back(name); });
    }

    std::vector<std::string> log;
};

TEST_F(AsyncManagerTest, ThreeSecondDelayCountsClampedFrameTime) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> frameMs;  // repeated
        int earliest, latest;
    };
    // A frame counts for at most 100 ms, so frames of 250 ms also need 30 for three seconds;
    // counted in full they would need 12. Frames of 17, 17 and 16 ms make 50 ms, so 180 of them
    // are needed. One frame more is allowed for rounding in the sum.
    const Case cases[] = {
        {"100 ms frames", {100}, 30, 31},
        {"slow frames are clamped", {250}, 30, 31},
        {"60 frames a second", {17, 17, 16}, 180, 181},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own start, or time and registrations of the case before would count.
        // This drops the session data and the loop's ticks as well, so both are set up again
        // before anything is registered.
        tulvane::testing::ResetProcessState();
        Singleton::Init<SessionData>();
        ErrorManager::Get().setDevMode(false);
        startFrameLoop();
        bool called = false;
        async().registerDelayedFunction(Callback([&] { called = true; }), Value(), 3.0);
        int frames = 0;
        // The limit ends the loop if the function is not called at all; the check of the latest
        // frame then fails.
        while (!called && frames < 1000) {
            platform.frame(c.frameMs[static_cast<std::size_t>(frames) % c.frameMs.size()]);
            ++frames;
        }
        EXPECT_GE(frames, c.earliest);
        EXPECT_LE(frames, c.latest);
    }
}

TEST_F(AsyncManagerTest, CallsOnceWithItsContextAndDropsTheDueEntry) {
    std::vector<double> contexts;
    // The context is given as an int and arrives as the double the function takes. The next
    // function takes no argument, so its context is dropped.
    async().registerDelayedFunction(Callback([&](double ctx) { contexts.push_back(ctx); }), 3, 0.5);
    async().registerDelayedFunction(logs("no context"), 4, 0.5);
    async().update(0.4);
    EXPECT_TRUE(contexts.empty());
    // A delay that is used up exactly counts as due: 0.4 + 0.1 reaches 0.5.
    async().update(0.1);
    EXPECT_THAT(contexts, ElementsAre(3.0));
    EXPECT_THAT(log, ElementsAre("no context"));
    EXPECT_EQ(async().pendingCount(), 0u);
    async().update(1.0);
    EXPECT_EQ(contexts.size(), 1u);
}

TEST_F(AsyncManagerTest, DelayOfZeroOrLessRunsAtTheNextPass) {
    async().registerDelayedFunction(logs("zero"), Value(), 0);
    async().registerDelayedFunction(logs("negative"), Value(), -2);
    // Any pass will do, however short, and functions due together run in the order they were
    // registered.
    async().update(0.01);
    EXPECT_THAT(log, ElementsAre("zero", "negative"));
}

TEST_F(AsyncManagerTest, MeasuresTheRunTimerWhenNoTimeIsGiven) {
    // This first update gives the timer a starting point, so the next ones measure 600 and 400 ms,
    // together the full second.
    async().update();
    async().registerDelayedFunction(logs("due"), Value(), 1.0);
    platform.advance(600);
    async().update();
    EXPECT_THAT(log, IsEmpty());
    platform.advance(400);
    async().update();
    EXPECT_THAT(log, ElementsAre("due"));
}

TEST_F(AsyncManagerTest, DelayedFunctionThatEndsItsGroupOrTheManagerLeavesItConsistent) {
    struct Case {
        const char* name;
        std::function<void(AsyncManager&)> act;
        std::vector<std::string> expected;
    };
    // Dropping the group while it is being run also stops "same group, due", which was due in that
    // very pass, but leaves other groups and the queue alone. A reset stops everything that had
    // not yet run, the queued function included.
    const Case cases[] = {
        {"drops its own group",
         [](AsyncManager& a) { a.unregisterDelayedOfType(""); },
         {"dropper", "other group", "queued"}},
        {"resets the manager", [](AsyncManager& a) { a.reset(); }, {"dropper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        async().reset();
        log.clear();
        async().registerDelayedFunction(Callback([&] {
                                            log.push_back("dropper");
                                            c.act(async());
                                        }),
                                        Value(), 0.1);
        async().registerDelayedFunction(logs("same group, due"), Value(), 0.1);
        async().registerDelayedFunction(logs("same group, later"), Value(), 5);
        // Groups run in no fixed order; this one sorts after "".
        async().registerDelayedFunction(logs("other group"), Value(), 0.1, "zzz");
        async().registerFunction(logs("queued"), Value());

        async().update(0.1);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(async().pendingCount(), 0u);
        EXPECT_EQ(async().pendingCount("zzz"), 0u);

        log.clear();
        // Long enough for the entry with a delay of 5 to run, had it survived.
        async().update(10);
        EXPECT_THAT(log, IsEmpty());
        // The manager must still accept and run functions after being changed in the middle of a
        // pass.
        async().registerDelayedFunction(logs("fresh"), Value(), 0.1);
        async().update(0.1);
        EXPECT_THAT(log, ElementsAre("fresh"));
    }
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(AsyncManagerTest, UnregisterRemovesEveryMatchOfTheGroup) {
    // Logs its context, so the log tells which registrations of the same function were left.
    Callback fn([&](std::string ctx) { log.push_back(ctx); });
    async().registerDelayedFunction(fn, "a", 1);
    async().registerDelayedFunction(fn, "a", 2);
    async().registerDelayedFunction(fn, "b", 1);
    async().registerDelayedFunction(fn, "a", 3);
    async().registerDelayedFunction(fn, "a", 1, "other");
    // Only the function and the context have to match, not the delay, so the entries of 1, 2 and 3
    // seconds all go. "b" has another context and the last "a" another group, and both stay.
    async().unregisterDelayedFunction(fn, "a");
    // Without a name this counts the unnamed group only, so the entry in "other" is not part of
    // the 1.
    EXPECT_EQ(async().pendingCount(), 1u);
    async().update(5);
    EXPECT_THAT(log, ElementsAre("b", "a"));
}

TEST_F(AsyncManagerTest, UnregisteredDuringAPassIsNotCalled) {
    // Kept in a variable because the same callback is needed twice, once to register it and once
    // to find it again.
    Callback victim = logs("victim");
    async().registerDelayedFunction(
        Callback([&] { async().unregisterDelayedFunction(victim, Value()); }), Value(), 0);
    async().registerDelayedFunction(victim, Value(), 0);
    async().registerDelayedFunction(logs("next"), Value(), 0);
    // All three are due in this pass. The first removes the second before its turn, and the third
    // must not be skipped because of the gap.
    async().update(0.1);
    EXPECT_THAT(log, ElementsAre("next"));
}

TEST_F(AsyncManagerTest, PausedGroupKeepsItsTimeLeft) {
    async().registerDelayedFunction(logs("paused group"), Value(), 1.0, "g");
    async().registerDelayedFunction(logs("default group"), Value(), 1.0);
    async().update(0.5);
    async().setPauseFunctionType("g", true);
    EXPECT_TRUE(async().getPauseFunctionType("g"));
    EXPECT_FALSE(async().getPauseFunctionType("never paused"));
    // The unpaused group runs, while "g" keeps the 0.5 seconds it had left, however long the pass.
    async().update(5);
    EXPECT_THAT(log, ElementsAre("default group"));

    async().setPauseFunctionType("g", false);
    // Leaves 0.1 of the remaining 0.5, which shows that the count went on from where it stopped.
    async().update(0.4);
    EXPECT_EQ(log.size(), 1u);
    async().update(0.1);
    EXPECT_THAT(log, ElementsAre("default group", "paused group"));
}

TEST_F(AsyncManagerTest, PausedManagerCountsNothing) {
    async().registerDelayedFunction(logs("delayed"), Value(), 1.0);
    async().registerFunction(logs("queued"), Value());
    async().setPause(true);
    // A paused manager holds back the queue too, not only the delays.
    async().update(5);
    EXPECT_THAT(log, IsEmpty());
    async().setPause(false);
    // The queued function runs at once, but the delayed one has used only half its second: the 5
    // paused seconds do not count.
    async().update(0.5);
    EXPECT_THAT(log, ElementsAre("queued"));
    async().update(0.5);
    EXPECT_THAT(log, ElementsAre("queued", "delayed"));
}

TEST_F(AsyncManagerTest, ResetDropsGroupPausesButKeepsTheManagerPause) {
    async().setPauseFunctionType("g", true);
    async().setPause(true);
    async().reset();
    EXPECT_FALSE(async().getPauseFunctionType("g"));
    async().registerDelayedFunction(logs("delayed"), Value(), 0);
    // A delay of zero would be due here, so the empty log shows that the manager's own pause
    // outlasted the reset.
    async().update(1);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(AsyncManagerTest, PriorityQueueRunsWhileTheFrameHasTimeLeft) {
    async().update();
    for (const char* name : {"a", "b", "c"}) async().registerFunction(logs(name), Value());
    // The clock stands still while these run, so none of the frame's time is used and one update
    // empties the queue.
    async().update(0);
    EXPECT_THAT(log, ElementsAre("a", "b", "c"));
}

TEST_F(AsyncManagerTest, PriorityQueueRunsAtLeastOneFunctionPerUpdate) {
    async().update();
    // Each function below takes 60 ms, more than the 50 ms wished for a frame, so one uses up the
    // whole frame.
    async().setDesiredFrametime(0.05);
    for (const char* name : {"a", "b", "c"}) {
        async().registerFunction(Callback([this, name] {
                                     log.push_back(name);
                                     platform.advance(60);
                                 }),
                                 Value());
    }
    // The queue still moves on by one function at each update; otherwise slow frames could hold it
    // up for good.
    async().update(0);
    EXPECT_THAT(log, ElementsAre("a"));
    // Already a long time since the last update: still one.
    platform.advance(1000);
    async().update(0);
    EXPECT_THAT(log, ElementsAre("a", "b"));
    async().update(0);
    EXPECT_THAT(log, ElementsAre("a", "b", "c"));
}

TEST_F(AsyncManagerTest, PriorityQueueStopsOnceTheDesiredFrameTimeIsUsed) {
    // Sets the time from which the frame is measured. No frame time is set here, so the default of
    // 1/24 s, about 41.7 ms, applies.
    async().update();
    for (const char* name : {"a", "b", "c", "d"}) {
        async().registerFunction(Callback([this, name] {
                                     log.push_back(name);
                                     platform.advance(20);
                                 }),
                                 Value());
    }
    // 1/24 s: the third function starts at 40 ms, the fourth would at 60 ms.
    async().update(0);
    EXPECT_THAT(log, ElementsAre("a", "b", "c"));
}

TEST_F(AsyncManagerTest, ThrowingDelayedFunctionEndsTheTickPassAndIsNotCalledAgain) {
    startFrameLoop();
    int throws = 0;
    // The exception leaves the manager's update and ends the loop's pass for this frame. So
    // neither the next delayed function nor the tick registered after the manager's runs, and the
    // error is reported once.
    async().registerDelayedFunction(Callback([&] {
                                        ++throws;
                                        throw std::runtime_error("delayed broke");
                                    }),
                                    Value(), 0);
    async().registerDelayedFunction(logs("same pass"), Value(), 0);
    GameLoop::Get().registerUpdate(logs("tick after"));

    platform.frame(16);
    EXPECT_EQ(throws, 1);
    EXPECT_THAT(log, IsEmpty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], StartsWith(" error delayed broke"));

    // The entry that threw was already removed, so it does not throw again. What it held up is
    // still there and runs now, the manager's tick before the later one.
    platform.frame(16);
    EXPECT_EQ(throws, 1);
    EXPECT_THAT(log, ElementsAre("same pass", "tick after"));
}

TEST_F(AsyncManagerTest, AddToGameLoopRegistersOnce) {
    startFrameLoop();
    // A second tick would count each frame's time twice and halve the delays.
    async().addToGameLoop();
    EXPECT_EQ(GameLoop::Get().tickCount(), 1u);
}

}  // namespace
