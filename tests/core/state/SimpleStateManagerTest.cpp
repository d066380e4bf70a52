/*
 * Checks the state machine that keeps functions under labels and runs exit, enter and update for
 * the current one. Requests made while a transition is running are held back until it is finished,
 * whereas other requests run at once. The states write to a shared log, and comparing the whole
 * log shows both the order of the calls and the absence of further ones. Warnings about unknown
 * labels are read from the fake platform's diagnostics.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/state/SimpleStateManager.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

// A machine whose states write what runs into one log, with hooks for the cases
// that request transitions from inside a state function.
class SimpleStateManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        Singleton::ResetForTests();
        Debug::ResetForTests();
    }

    // The two lines around onEnter show whether a transition requested inside it ran nested,
    // between enter and entered, or waited until the function had returned.
    void addLogged(SimpleStateManager& sm, const std::string& label,
                   std::function<void()> onEnter = nullptr,
                   std::function<void()> onExit = nullptr) {
        sm.addState(
            label,
            [this, label, onEnter] {
                log.push_back("enter " + label);
                // The hooks are optional, and calling an empty std::function would throw.
                if (onEnter) onEnter();
                log.push_back("entered " + label);
            },
            [this, label](double dt) {
                log.push_back("update " + label + " " + std::to_string(dt));
            },
            [this, label, onExit] {
                log.push_back("exit " + label);
                if (onExit) onExit();
            });
    }

    int warnings(const std::string& text) const {
        int count = 0;
        // The comparison counts as 0 or 1, so this gives the number of matching lines, not of
        // occurrences within them.
        for (const auto& line : platform.diagnostics.lines)
            count += line.find(text) != std::string::npos;
        return count;
    }

    platform::FakePlatform platform;
    std::vector<std::string> log;
};

// One run of requests against a machine that knows the states a and b; another label, such as zzz,
// is unknown to it.
struct RequestCase {
    const char* name;
    bool alwaysTransition;
    std::vector<const char*> requests;
    std::vector<std::string> expectedLog;
    const char* expectedState;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// RequestCase. It makes a failure show the case's name and not the bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class Requests : public SimpleStateManagerTest,
                 public ::testing::WithParamInterface<RequestCase> {};

TEST_P(Requests, RunExitAndEnterInOrder) {
    const RequestCase& c = GetParam();
    SimpleStateManager sm(c.alwaysTransition);
    addLogged(sm, "a");
    addLogged(sm, "b");
    for (const char* label : c.requests) sm.setState(label);
    EXPECT_EQ(log, c.expectedLog);
    EXPECT_EQ(sm.state().asText(), c.expectedState);
}

// The function at the end turns the case's name into part of the test's name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SimpleStateManager, Requests,
    ::testing::Values(
        RequestCase{"FirstTransitionCallsNoExit", false, {"a"}, {"enter a", "entered a"}, "a"},
        RequestCase{"OtherLabelExitsThenEnters",
                    false,
                    {"a", "b"},
                    {"enter a", "entered a", "exit a", "enter b", "entered b"},
                    "b"},
        RequestCase{"SameLabelDoesNothing", false, {"a", "a"}, {"enter a", "entered a"}, "a"},
        RequestCase{"AlwaysFlagReentersSameLabel",
                    true,
                    {"a", "a"},
                    {"enter a", "entered a", "exit a", "enter a", "entered a"},
                    "a"},
        RequestCase{
            "UnknownLabelKeepsCurrent", false, {"a", "zzz"}, {"enter a", "entered a"}, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimpleStateManagerTest, NoStateBeforeTheFirstTransition) {
    SimpleStateManager sm;
    addLogged(sm, "a");
    EXPECT_TRUE(sm.state().isUnset());
    // Without a current state there is no function to call, so an update this early passes without
    // effect.
    sm.update(0.5);
    EXPECT_TRUE(log.empty());
}

TEST_F(SimpleStateManagerTest, UnknownLabelIsWarned) {
    SimpleStateManager sm;
    sm.setState("ghost");
    EXPECT_EQ(warnings("state not found: ghost"), 1);
    EXPECT_TRUE(sm.state().isUnset());
}

TEST_F(SimpleStateManagerTest, EnterRequestingTwoStatesEndsInTheLast) {
    SimpleStateManager sm;
    // There is room for one waiting request. c takes the place of b before a's enter has returned,
    // so b is neither entered nor left.
    addLogged(sm, "a", [&] {
        sm.setState("b");
        sm.setState("c");
    });
    addLogged(sm, "b");
    addLogged(sm, "c");
    sm.setState("a");
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter a", "entered a", "exit a", "enter c", "entered c"}));
    EXPECT_EQ(sm.state().asText(), "c");
}

TEST_F(SimpleStateManagerTest, ExitRequestRunsAfterTheRunningTransition) {
    SimpleStateManager sm;
    // This request arrives while the change from a to b is under way. That change is completed
    // first, b's enter included, so c is reached from b and b's exit runs too.
    addLogged(sm, "a", nullptr, [&] { sm.setState("c"); });
    addLogged(sm, "b");
    addLogged(sm, "c");
    sm.setState("a");
    sm.setState("b");
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "entered a", "exit a", "enter b",
                                             "entered b", "exit b", "enter c", "entered c"}));
    EXPECT_EQ(sm.state().asText(), "c");
}

TEST_F(SimpleStateManagerTest, UnknownLabelDuringTransitionKeepsTheWaitingOne) {
    SimpleStateManager sm;
    addLogged(sm, "a", [&] {
        sm.setState("b");
        // The label is looked up when the request is made. An unknown one is turned down there and
        // then, and so can't displace the waiting b.
        sm.setState("ghost");
        log.push_back("after ghost");
    });
    addLogged(sm, "b");
    sm.setState("a");
    // The warning comes at once, while a's enter still runs.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "after ghost", "entered a", "exit a",
                                             "enter b", "entered b"}));
    EXPECT_EQ(warnings("state not found: ghost"), 1);
}

TEST_F(SimpleStateManagerTest, WaitingLabelEqualToTheNewCurrentIsIgnored) {
    SimpleStateManager sm;
    // By the time the request is taken up, a is already current, so it counts as a request for the
    // same label. Carrying it out would enter a again, which would request a again, without end.
    addLogged(sm, "a", [&] { sm.setState("a"); });
    sm.setState("a");
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "entered a"}));
}

TEST_F(SimpleStateManagerTest, UpdateGetsDtAndItsRequestRunsAtOnce) {
    SimpleStateManager sm;
    addLogged(sm, "b");
    sm.addState("a", nullptr, [&](double dt) {
        log.push_back("update a " + std::to_string(dt));
        // No transition is running during an update, so this one takes place inside the call: b is
        // entered before the next line writes its entry, and the rest of a's update still runs
        // afterwards.
        sm.setState("b");
        log.push_back("update a done");
    });
    sm.setState("a");
    sm.update(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"update a " + std::to_string(0.25), "enter b",
                                             "entered b", "update a done"}));
    // The update after the change goes to b, which shows that the switch made inside a's update
    // has lasted.
    sm.update(0.5);
    EXPECT_EQ(log.back(), "update b " + std::to_string(0.5));
}

TEST_F(SimpleStateManagerTest, NumberLabelIsItsDecimalText) {
    SimpleStateManager sm;
    // Labels are compared as text, so the number 0 finds the state added as "0", and "1" finds the
    // one added under the number 1.
    addLogged(sm, "0");
    sm.addState(1, [&] { log.push_back("enter 1"); });
    sm.setState(0);
    sm.setState("1");
    EXPECT_EQ(log, (std::vector<std::string>{"enter 0", "entered 0", "exit 0", "enter 1"}));
    EXPECT_TRUE(sm.state().same(Value("1")));
}

TEST_F(SimpleStateManagerTest, ResetForgetsEveryState) {
    SimpleStateManager sm;
    addLogged(sm, "a");
    sm.setState("a");
    // Reset drops the added states as well as the current one, which is why the next request for a
    // is met with a warning until a has been added again.
    sm.reset();
    EXPECT_TRUE(sm.state().isUnset());
    sm.setState("a");
    EXPECT_EQ(warnings("state not found: a"), 1);
    addLogged(sm, "a");
    sm.setState("a");
    // A new first transition: no exit of the state that was current before the reset.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "entered a", "enter a", "entered a"}));
}

TEST_F(SimpleStateManagerTest, ReplacingTheCurrentStateUsesItsNewFunctions) {
    SimpleStateManager sm;
    addLogged(sm, "a");
    addLogged(sm, "b");
    sm.setState("a");
    // Replacing the state that is current neither leaves nor enters it. The new update and exit
    // apply from the next call on, and the old exit no longer runs.
    sm.addState(
        "a", nullptr, [&] { log.push_back("new update a"); }, [&] { log.push_back("new exit a"); });
    sm.update(1);
    sm.setState("b");
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "entered a", "new update a", "new exit a",
                                             "enter b", "entered b"}));
}

TEST_F(SimpleStateManagerTest, ThrowingEnterDoesNotBlockLaterTransitions) {
    SimpleStateManager sm;
    addLogged(sm, "b");
    addLogged(sm, "c");
    // Leaves a request waiting and then fails, which is the case where a machine could stay stuck
    // in its transition or carry out c later on.
    sm.addState("a", [&] {
        sm.setState("c");
        throw std::runtime_error("boom");
    });
    EXPECT_THROW(sm.setState("a"), std::runtime_error);
    // The label changes before enter runs, so a is current even though its enter threw.
    EXPECT_EQ(sm.state().asText(), "a");
    // No exit appears in the log because a was added without one.
    sm.setState("b");
    // The request left waiting by the failed enter is not carried into this one.
    EXPECT_EQ(log, (std::vector<std::string>{"enter b", "entered b"}));
    EXPECT_EQ(sm.state().asText(), "b");
}

}  // namespace
