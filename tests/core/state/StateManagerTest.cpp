/*
 * Covers the manager that takes state objects in addition to plain functions. The object's enter,
 * exit and update are run as the functions of its label, and stateObject gives the object behind
 * the current state, or null if that state has none. The remaining tests deal with ownership and
 * with states that have no object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/state/State.h"
#include "framework/core/state/StateManager.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

// Log and flag are held by reference and so must outlive the object. Both belong to the fixture,
// which lets a test read the flag after the object is gone.
class RecordingState : public State {
public:
    RecordingState(std::string name, std::vector<std::string>& log, bool& destroyed)
        : name_(std::move(name)), log_(log), destroyed_(destroyed) {}
    ~RecordingState() override { destroyed_ = true; }

    void enter() override {
        log_.push_back("enter " + name_);
        if (onEnter) onEnter();
        // Still reads its own member after onEnter may have replaced its state.
        log_.push_back(destroyed_ ? "destroyed" : "entered " + name_);
    }
    void exit() override { log_.push_back("exit " + name_); }
    void update(double dt) override {
        log_.push_back("update " + name_ + " " + std::to_string(dt));
    }

    std::function<void()> onEnter;

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool& destroyed_;
};

class StateManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        Singleton::ResetForTests();
        Debug::ResetForTests();
    }

    std::shared_ptr<RecordingState> make(const std::string& name, bool& destroyed) {
        return std::make_shared<RecordingState>(name, log, destroyed);
    }

    platform::FakePlatform platform;
    std::vector<std::string> log;
    bool destroyedA = false;
    bool destroyedB = false;
};

TEST_F(StateManagerTest, RunsTheObjectsOperations) {
    StateManager sm;
    auto a = make("a", destroyedA);
    sm.addStateClass(0, a);
    sm.addStateClass(1, make("b", destroyedB));
    // The text "0" finds the state added under the number 0, as labels are compared by their text.
    sm.setState("0");
    sm.update(0.5);
    sm.setState(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter a", "entered a", "update a " + std::to_string(0.5),
                                        "exit a", "enter b", "entered b"}));
}

TEST_F(StateManagerTest, StateObjectIsThatOfTheCurrentState) {
    StateManager sm;
    auto a = make("a", destroyedA);
    sm.addStateClass("a", a);
    sm.addState("plain");
    // Adding states makes none of them current, so there is no object yet.
    EXPECT_EQ(sm.stateObject(), nullptr);
    sm.setState("a");
    EXPECT_EQ(sm.stateObject(), a.get());
    sm.setState("plain");
    EXPECT_EQ(sm.stateObject(), nullptr);
    // Replacing a state object by plain functions forgets the object.
    sm.addState("a");
    sm.setState("a");
    EXPECT_EQ(sm.stateObject(), nullptr);
}

TEST_F(StateManagerTest, ObjectOutlivesReplacingItsOwnState) {
    StateManager sm;
    {
        // The inner scope gives up the test's own pointer, which leaves the manager to keep the
        // object alive.
        auto a = make("a", destroyedA);
        // Replaces the state while its own enter is running. The object has to last until enter
        // returns and is released after that, so the flag is set by the time setState is done. The
        // lambda captures the manager and not the object, since a shared pointer to the object
        // inside its own hook would keep it alive for good.
        a->onEnter = [&] { sm.addState("a"); };
        sm.addStateClass("a", a);
    }
    sm.setState("a");
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "entered a"}));
    EXPECT_TRUE(destroyedA);
    EXPECT_EQ(sm.stateObject(), nullptr);
}

TEST_F(StateManagerTest, NullObjectIsAStateWithoutFunctions) {
    StateManager sm;
    // A null object still makes a valid label: the state can be entered and updated, with no
    // function to run.
    sm.addStateClass("a", nullptr);
    sm.setState("a");
    sm.update(1);
    EXPECT_EQ(sm.state().asText(), "a");
    EXPECT_EQ(sm.stateObject(), nullptr);
}

}  // namespace
