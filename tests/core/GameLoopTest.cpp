/*
 * Drives GameLoop through the fake platform's frame event and checks which callbacks run, in what
 * order and with which arguments. Each platform.frame(ms) moves the fake time and fires one frame,
 * in which the loop runs the per-second callbacks when a new second is due and then the tick
 * callbacks. Callbacks write into a log, and the expected log is the order of the pass. The later
 * tests cover callbacks that throw, where the error ends up and what still runs afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreTest.h"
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
using ::testing::StartsWith;

namespace {

class GameLoopTest : public tulvane::testing::CoreTest {
protected:
    GameLoop& loop() { return GameLoop::Get(); }
    // Frame times are kept between 0.01 and 0.1 seconds. With earlyExit a frame below the minimum
    // is skipped instead of being raised to it.
    void start(bool earlyExit = false) {
        loop().setupAutoUpdate(platform::Runtime::loop().frame, 0.01, 0.1, earlyExit);
    }
    // A tick callback that logs its name.
    Callback tick(const std::string& name) {
        // Removal needs the Callback that was registered, so tests that unregister one keep it in
        // a variable.
        return Callback([this, name] { log.push_back(name); });
    }

    std::vector<std::string> log;
};

TEST_F(GameLoopTest, ClampsTheFrameTime) {
    struct Case {
        std::int64_t frameMs;
        double dt;
    };
    // 5 ms is raised to the minimum of 0.01 and 250 ms is cut to the maximum of 0.1; 16 and 50 ms
    // lie between and pass unchanged.
    const Case cases[] = {{5, 0.01}, {16, 0.016}, {50, 0.05}, {250, 0.1}};
    std::vector<double> seen;
    start();
    loop().registerUpdate(Callback([&](double dt) { seen.push_back(dt); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameMs);
        seen.clear();
        platform.frame(c.frameMs);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_DOUBLE_EQ(seen[0], c.dt);
    }
}

TEST_F(GameLoopTest, EarlyExitMeasuresTheNextFrameFromTheSamePoint) {
    std::vector<double> seen;
    start(true);
    loop().registerUpdate(Callback([&](double dt) { seen.push_back(dt); }));
    platform.frame(6);
    EXPECT_TRUE(seen.empty());
    // The first 6 ms were too short for a pass but are not lost: 6 + 6 = 12 ms, which reaches the
    // callback as 0.012.
    platform.frame(6);
    EXPECT_THAT(seen, ElementsAre(0.012));
}

TEST_F(GameLoopTest, HooksTheFrameEventOnlyOnce) {
    start();
    // A second connection to the frame event would log "a" twice for the one frame below.
    start();
    loop().registerUpdate(tick("a"));
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("a"));
}

TEST_F(GameLoopTest, TickCallbacksReceiveWhatTheyDeclare) {
    start();
    loop().registerUpdate(Callback([&](double dt, std::string context) {
                              log.push_back(context + " " + std::to_string(dt));
                          }),
                          "ctx");
    // A callback without parameters is called without the time step or the context.
    loop().registerUpdate(tick("no args"));
    platform.frame(20);
    EXPECT_THAT(log, ElementsAre("ctx 0.020000", "no args"));
}

TEST_F(GameLoopTest, KeepsOneEntryPerFunctionAndContext) {
    Callback withContext([&](double, std::string context) { log.push_back(context); });
    start();
    loop().registerUpdate(withContext, "a");
    // Function and context are the same as in the line above, so no entry is added; "b" below
    // differs in context and gets its own.
    loop().registerUpdate(withContext, "a");
    EXPECT_EQ(loop().tickCount(), 1u);
    loop().registerUpdate(withContext, "b");
    EXPECT_EQ(loop().tickCount(), 2u);
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("a", "b"));

    log.clear();
    // The context is part of the key here too: only the "a" entry goes, and "b" keeps running.
    loop().unregisterUpdate(withContext, "a");
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("b"));
}

TEST_F(GameLoopTest, RunsCallbacksByAscendingOrderThenRegistration) {
    start();
    // The last argument is the order. Lower numbers run first, negative ones included, and the two
    // entries with 5 keep the order in which they were registered.
    loop().registerUpdate(tick("5 first"), Value(), false, 5);
    loop().registerUpdate(tick("0"), Value(), false, 0);
    loop().registerUpdate(tick("5 second"), Value(), false, 5);
    loop().registerUpdate(tick("-1"), Value(), false, -1);
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("-1", "0", "5 first", "5 second"));
}

TEST_F(GameLoopTest, RemovalsDuringAPass) {
    start();
    Callback self;
    // The variable is declared before it is assigned because the lambda captures it by reference
    // to unregister itself.
    self = Callback([&] {
        log.push_back("self");
        loop().unregisterUpdate(self);
    });
    Callback victim = tick("victim");
    loop().registerUpdate(self);
    loop().registerUpdate(Callback([&] {
        log.push_back("remover");
        // The victim stands later in the same pass and must be skipped although the pass has
        // already begun.
        loop().unregisterUpdate(victim);
    }));
    loop().registerUpdate(victim);
    loop().registerUpdate(tick("last"));
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("self", "remover", "last"));
    // The remover and "last" remain.
    EXPECT_EQ(loop().tickCount(), 2u);
}

TEST_F(GameLoopTest, CallbackRegisteredDuringAPassFirstRunsInTheNext) {
    start();
    Callback again;
    again = Callback([&] {
        log.push_back("again");
        loop().unregisterUpdate(again);
        // Registering again puts the entry at the end, behind the adder, and not back into the
        // running pass. The second frame therefore logs adder, again, added.
        loop().registerUpdate(again);
    });
    Callback added = tick("added");
    loop().registerUpdate(again);
    loop().registerUpdate(Callback([&] {
        log.push_back("adder");
        loop().registerUpdate(added);
    }));
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("again", "adder"));
    log.clear();
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("adder", "again", "added"));
}

TEST_F(GameLoopTest, UnregisterAllUpdatesEndsThePass) {
    start();
    // The third argument puts this callback among the per-second ones, so the test can see that
    // unregisterAllUpdates() empties both lists.
    loop().registerUpdate(tick("a"), Value(), true);
    loop().registerUpdate(Callback([&] {
        log.push_back("clearer");
        loop().unregisterAllUpdates();
    }));
    loop().registerUpdate(tick("after"));
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("clearer"));
    EXPECT_EQ(loop().tickCount(), 0u);
    EXPECT_EQ(loop().secondCount(), 0u);
}

TEST_F(GameLoopTest, PerSecondPassRunsOnceHoweverFarTheClockJumps) {
    int passes = 0;
    start();
    loop().registerUpdate(Callback([&] { ++passes; }), Value(), true);
    // The time stands at 999 ms, still in second 0, so no pass is due.
    platform.frame(999);
    EXPECT_EQ(passes, 0);
    // From second 0 to second 5 in one frame.
    platform.frame(4001);
    EXPECT_EQ(passes, 1);
    platform.frame(16);
    EXPECT_EQ(passes, 1);
}

TEST_F(GameLoopTest, PerSecondPassWaitsForABackwardClockToPassTheHighestStamp) {
    auto& session = SessionData::Get();
    int passes = 0;
    session.setCurrentTimeStamp(1000);
    start();
    loop().registerUpdate(Callback([&] { ++passes; }), Value(), true);
    // From here 1005 is the highest stamp that has had a pass. The frames at 900 and the return to
    // 1005 bring none, since only a higher stamp counts; 1006 is the first.
    session.setCurrentTimeStamp(1005);
    platform.frame(16);
    ASSERT_EQ(passes, 1);

    session.setCurrentTimeStamp(900);
    platform.frames(3, 16);
    session.setCurrentTimeStamp(1005);
    platform.frame(16);
    EXPECT_EQ(passes, 1);
    session.setCurrentTimeStamp(1006);
    platform.frame(16);
    EXPECT_EQ(passes, 2);
}

TEST_F(GameLoopTest, PerSecondCallbacksReceiveTheirContext) {
    start();
    loop().registerUpdate(Callback([&](std::string context) { log.push_back(context); }), "second",
                          true);
    // Exactly 1000 ms brings the clock to second 1, which makes the per-second pass due.
    platform.frame(1000);
    EXPECT_THAT(log, ElementsAre("second"));
}

TEST_F(GameLoopTest, ThrowingTickCallbackSkipsTheRestOfThatFrame) {
    bool fail = true;
    start();
    loop().registerUpdate(tick("before"));
    loop().registerUpdate(Callback([&] {
        log.push_back("thrower");
        if (fail) throw std::runtime_error("tick broke");
    }));
    loop().registerUpdate(tick("after"));

    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("before", "thrower"));
    // The loop catches the error and has it logged; the remaining tick callbacks of that frame are
    // dropped, but all three stay registered and run in the next frame.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], StartsWith(" error tick broke"));
    EXPECT_TRUE(ErrorManager::Get().errorOccured());

    fail = false;
    log.clear();
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("before", "thrower", "after"));
}

TEST_F(GameLoopTest, ThrowingPerSecondCallbackGoesToTheUncaughtHookAndRunsAgain) {
    ErrorManager::Get().init();
    bool fail = true;
    start();
    loop().registerUpdate(Callback([&] {
                              log.push_back("second");
                              if (fail) throw std::runtime_error("second broke");
                          }),
                          Value(), true);
    loop().registerUpdate(tick("tick"));

    platform.frame(1000);
    // The per-second pass comes before the ticks, and its error leaves the loop, so "tick" is
    // missing from this frame.
    EXPECT_THAT(log, ElementsAre("second"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], StartsWith("Unhandled Error: error second broke"));

    fail = false;
    log.clear();
    // At 1016 ms no new second has begun. The callback runs again because the failed pass did not
    // count as done for second 1; once it succeeds, the frame after that runs only the tick.
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("second", "tick"));
    log.clear();
    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("tick"));
}

// Records the brackets the loop puts around its callbacks.
class BracketLog final : public GameLoopObserver {
public:
    // The start call carries no name, so a start is matched to its stop by position alone.
    void callbackStarting() override { seen.push_back("start"); }
    void callbackFinished(const std::string& name) override { seen.push_back("stop " + name); }
    void callbackRemoved(const std::string& name) override { seen.push_back("remove " + name); }
    std::vector<std::string> seen;
};

TEST_F(GameLoopTest, TheObserverSeesEveryBracketClosedAlsoWhenACallbackThrows) {
    BracketLog brackets;
    loop().setObserver(&brackets);
    start();
    // Orders 0 and 1 fix the sequence, and the last argument is the name that the observer is
    // given.
    loop().registerUpdate(tick("seat"), Value(), false, 0, "seating");
    Callback thrower([] { throw std::runtime_error("cake fell"); });
    loop().registerUpdate(thrower, Value(), false, 1, "cake");

    platform.frame(16);
    EXPECT_THAT(brackets.seen, ElementsAre("start", "stop seating", "start", "stop cake"));

    brackets.seen.clear();
    loop().unregisterUpdate(thrower);
    loop().unregisterAllUpdates();
    // The thrower is already gone when all entries are removed, so each removal is reported once.
    EXPECT_THAT(brackets.seen, ElementsAre("remove cake", "remove seating"));
    // The loop was handed a pointer to a local object, so it is detached before that object goes
    // out of scope.
    loop().setObserver(nullptr);
}

TEST_F(GameLoopTest, FrameListenerThrowingBeforeTheLoopLeavesItsFrameAndIsReportedAsUncaught) {
    ErrorManager::Get().init();
    // Connected before start(), so this listener comes ahead of the loop in the frame event. Its
    // error must not keep the loop from ticking.
    platform::Runtime::loop().frame.connect([] { throw std::runtime_error("listener broke"); });
    start();
    loop().registerUpdate(tick("tick"));

    platform.frame(16);
    EXPECT_THAT(log, ElementsAre("tick"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], StartsWith("Unhandled Error: error listener broke"));
}

}  // namespace
