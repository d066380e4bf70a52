/*
 * Drives NewLoadController frame by frame with scripted steps and checks its weighted progress,
 * the order of its callbacks and its rules for reuse. SetUp ties the game loop to the platform's
 * frame signal, so each frame a test runs moves the controller on. A test calls reset, hands over
 * step factories and then calls load; it keeps its own pointers to the steps and can change their
 * progress or completion between frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "framework/comm/load/LoadState.h"
#include "framework/comm/load/NewLoadController.h"
#include "framework/core/GameLoop.h"

using namespace tulvane;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A step whose completion and progress the test sets; it can complete as it starts.
class ScriptedStep : public LoadState {
public:
    // With the default weight of 1 the steps share the bar equally, which the expected fractions
    // in the tests rely on.
    explicit ScriptedStep(std::string name, bool completeAtStart = false, double weight = 1)
        : name_(std::move(name)), completeAtStart_(completeAtStart), weight_(weight) {}

    void complete() { mIsComplete = true; }
    void setProgress(double p) { progress_ = p; }
    std::string status() const override { return name_; }
    double progress() override {
        // Counted so that a test can tell how often the controller polls a step.
        ++reads;
        return progress_;
    }
    double weight() const override { return weight_; }

    int starts = 0;
    int reads = 0;

protected:
    void startLoad() override {
        ++starts;
        // Setting the flag here gives a step that is already complete when startLoad returns, with
        // no frame in between.
        if (completeAtStart_) mIsComplete = true;
    }

private:
    std::string name_;
    bool completeAtStart_;
    double weight_;
    double progress_ = 0;
};

class NewLoadControllerTest : public tulvane::testing::CoreTest {
protected:
    void SetUp() override {
        tulvane::testing::CoreTest::SetUp();
        GameLoop::Get().setupAutoUpdate(platform.loop.frame);
    }

    // Also stores the step in steps, so one made inline as an argument can still be reached and
    // stays alive as long as the fixture.
    std::shared_ptr<ScriptedStep> step(const std::string& name, bool completeAtStart = false) {
        auto made = std::make_shared<ScriptedStep>(name, completeAtStart);
        steps.push_back(made);
        return made;
    }
    // The factory hands out the same object on each call, so the step the controller runs is the
    // very one the test holds and changes.
    static LoadStateFactory Of(const std::shared_ptr<ScriptedStep>& made) {
        return [made] { return made; };
    }
    // One frame; the shown progress after it.
    double frame() {
        platform.frame();
        return controller.progress();
    }
    // Tags each call with the frame it ran in, as in "main@57", so that both order and timing can
    // be compared. Only countedFrame() advances that number; frame() leaves it alone.
    Callback record(const std::string& what) {
        return Callback([this, what] { calls.push_back(what + "@" + std::to_string(frames())); });
    }
    int frames() const { return frameCount_; }
    void countedFrame() {
        // Raised before the frame runs, so a callback fired inside the first counted frame records
        // "@1" and not "@0".
        ++frameCount_;
        platform.frame();
    }

    NewLoadController controller;
    std::vector<std::shared_ptr<ScriptedStep>> steps;
    std::vector<std::string> calls;

private:
    int frameCount_ = 0;
};

TEST_F(NewLoadControllerTest, FourStepsOfWeightOneWithTheSecondHalfDoneAimAtThreeEighths) {
    auto first = step("first", true), second = step("second");
    controller.reset();
    controller.setupStates({Of(first), Of(second), Of(step("third")), Of(step("fourth"))});
    controller.load();
    EXPECT_EQ(controller.currentStatus(), "first");
    // The first step completed as it started; it is left in the next frame, counted once.
    EXPECT_DOUBLE_EQ(frame(), 0.25 * 0.1);
    EXPECT_EQ(controller.currentStatus(), "second");
    EXPECT_EQ(second->starts, 1);
    // The target is now (1 + 0.5) / 4 = 0.375, and a frame closes a tenth of the gap: from 0.025
    // the bar moves to 0.025 + 0.35 * 0.1 = 0.06.
    second->setProgress(0.5);
    const double before = controller.progress();
    EXPECT_DOUBLE_EQ(frame(), before + (0.375 - before) * 0.1);
    EXPECT_EQ(second->reads, 1) << "the current step's progress is read once per frame";
}

TEST_F(NewLoadControllerTest, ShownProgressNeverGoesBack) {
    auto only = step("only");
    controller.reset();
    controller.setupStates({Of(only)});
    controller.load();
    only->setProgress(0.9);
    double last = 0;
    for (int i = 0; i < 20; ++i) last = frame();
    // After 20 frames towards 0.9 the bar stands at about 0.79, so a step falling back to 0.1 puts
    // the target well below what was already shown.
    only->setProgress(0.1);
    for (int i = 0; i < 20; ++i) {
        const double now = frame();
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST_F(NewLoadControllerTest, MainDoneWaitsForAFullBarAndThenTheControllerStops) {
    controller.reset();
    controller.setupStates({Of(step("only", true))});
    controller.load(record("main"));
    controller.registerLazyDoneCallback(record("lazy"));
    // Taken after load(), so the count includes the controller's own tick and must be one lower
    // once it has stopped.
    const std::size_t ticking = GameLoop::Get().tickCount();
    int fullAt = -1;
    for (int i = 0; i < 200 && calls.empty(); ++i) {
        // Sampled before the frame, because the frame that runs main-done has to begin with a bar
        // that is already full.
        const bool fullBefore = controller.isProgessBarFull();
        countedFrame();
        if (!calls.empty()) {
            EXPECT_TRUE(fullBefore) << "main-done ran before the bar was full";
            fullAt = frames();
        }
    }
    ASSERT_GT(fullAt, 1);
    // With no lazy step, the lazy-done callbacks come first in the same frame, and the
    // controller stops ticking in it.
    EXPECT_THAT(calls,
                ElementsAre("lazy@" + std::to_string(fullAt), "main@" + std::to_string(fullAt)));
    EXPECT_EQ(GameLoop::Get().tickCount(), ticking - 1);
    countedFrame();
    EXPECT_EQ(calls.size(), 2u) << "each runs once";
}

TEST_F(NewLoadControllerTest, ALazyStepStillWorkingLetsMainDoneRunFirst) {
    auto lazy = step("lazy");
    controller.reset();
    controller.setupStates({Of(step("main", true))}, {Of(lazy)});
    controller.registerLazyDoneCallback(record("lazy"));
    controller.load(record("main"));
    // The loop ends with the frame of the first callback, so a lazy-done call in that same frame
    // would make the size two and fail the next check.
    for (int i = 0; i < 200 && calls.empty(); ++i) countedFrame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 5), "main@");
    EXPECT_EQ(controller.currentStatus(), "lazy");
    lazy->complete();
    countedFrame();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].substr(0, 5), "lazy@");
}

TEST_F(NewLoadControllerTest, AStepThatNeverCompletesHoldsTheBarAtItsShare) {
    controller.reset();
    controller.setupStates({Of(step("done", true)), Of(step("stuck"))});
    controller.load(record("main"));
    // The gap to one half shrinks by a tenth per frame; after 300 frames about 1e-14 of it is
    // left, far inside the tolerance.
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_NEAR(controller.progress(), 0.5, 1e-6);
    EXPECT_TRUE(calls.empty());
}

TEST_F(NewLoadControllerTest, LoadingAgainWithoutResetIsAnError) {
    controller.reset();
    controller.setupStates({Of(step("a", true)), Of(step("b"))});
    controller.load();
    // This frame moves the controller on to b, so the second load() meets a run that is under way.
    frame();
    controller.load();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0],
                HasSubstr("Attempting to reuse NewLoadController without calling reset() first!"));
}

TEST_F(NewLoadControllerTest, RegisteredStepsServeWhenNoneWereSetUp) {
    auto main = step("registered main", true), lazy = step("registered lazy");
    controller.reset();
    controller.registerMainState(Of(main));
    controller.registerLazyState(Of(lazy));
    controller.load();
    EXPECT_EQ(controller.currentStatus(), "registered main");
    // A lazy step begins as soon as the main steps are done, here after one frame, while the bar
    // is still far from full.
    frame();
    EXPECT_EQ(controller.currentStatus(), "registered lazy");
}

TEST_F(NewLoadControllerTest, ABaseStepWarnsAndNeverCompletes) {
    controller.reset();
    controller.setupStates({LoadState::Factory<LoadState>()});
    controller.load();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_THAT(errors, ElementsAre(HasSubstr("You must override startLoad()!!")));
    EXPECT_EQ(controller.currentStatus(), "Loading...");
    // Each frame leaves nine tenths of the gap to 1, so five frames from 0 give 1 - 0.59049 =
    // 0.40951.
    EXPECT_DOUBLE_EQ(controller.progress(), 1 - std::pow(0.9, 5)) << "its progress is 1";
}

}  // namespace
