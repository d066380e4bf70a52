/*
 * Plays labelled animations on clips and checks on which frame they halt and when their end
 * callback runs, first with a controller on the clip itself, then with one that plays child clips
 * of an outer clip. Tests build a clip, start an animation and move time on with advance(),
 * counted in frames of 1/24 second. An animation runs from its label to the frame before the next
 * label that does not begin with "stop", or to the clip's last frame. Callbacks record into
 * vectors or counters, and these are compared with the frame the clip shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ClipWorld.h"
#include "framework/graphics/ui_mobile/animation/AnimatedClipController.h"
#include "framework/graphics/ui_mobile/animation/NestedAnimatedClipController.h"

using namespace tulvane;
using namespace tulvane::orvex;

namespace {

// One frame of time. Tests often add half a step so that the moment of the check lies within a
// frame and not on its border: 9.5 steps from frame 11 are nine changes and reach frame 20.
constexpr double kStep = 1.0 / 24;

class ControllerTest : public ClipTest {
protected:
    // A 20-frame clip with its labels, and the frames of its "stop" labels as stop
    // frames, as clip data gives them.
    ClipPtr labelled(std::vector<ClipLabel> labels, int frames = 20) {
        // Collected before the clip is built, because the labels are moved into it below.
        std::vector<int> stops;
        for (const auto& l : labels)
            if (l.name.rfind("stop", 0) == 0) stops.push_back(l.frame);
        // A single scene covers all frames, so label frames and timeline frames are the same
        // numbers.
        const auto clip = makeClip(frames, {{"main", std::move(labels), frames}});
        for (int f : stops) clip->addStopFrame(f);
        return clip;
    }
    // A callback that counts its calls with the frame the clip showed at each: a frame
    // script runs before its frame is shown.
    Callback counter(const ClipPtr& clip) {
        // A raw pointer, so that the callback does not keep the clip alive; the clip has to
        // outlive each run of it.
        Clip* c = clip.get();
        return Callback::Keyed(&calls, [this, c] { calls.push_back(c->timelineFrame()); });
    }
    std::vector<int> calls;
};

// An example row: with "first" on 1, "stopHalf" on 5 and "second" on 11, playing "first" halts on
// 5 without the callback. Played on from there, it ends on 10 with it.
struct WalkCase {
    const char* what;
    std::vector<ClipLabel> labels;
    const char* anim;
    int haltsOn;       // where the first run halts
    bool calledThere;  // and whether the end callback ran there
    int endsOn;        // where it ends when played on from there (0: not played on)
};

TEST_F(ControllerTest, TheLabelWalkEndsEachAnimationBeforeTheNextLabel) {
    const std::vector<WalkCase> cases = {
        {"an animation ends on the frame before the next label that is no stop label",
         {{"first", 1}, {"stopFirst", 10}, {"third", 11}},
         "first",
         10,
         true,
         0},
        {"the last animation ends on the clip's last frame",
         {{"first", 1}, {"stopFirst", 10}, {"third", 11}},
         "third",
         20,
         true,
         0},
        {"a stop label inside an animation halts it without ending it",
         {{"first", 1}, {"stopHalf", 5}, {"second", 11}},
         "first",
         5,
         false,
         10},
        {"a name that is no label plays from frame 1",
         {{"first", 1}, {"second", 11}},
         "missing",
         10,
         true,
         0},
        {"a clip without labels is one animation to its end", {}, "any", 20, true, 0},
    };
    for (const WalkCase& c : cases) {
        calls.clear();
        const auto clip = labelled(c.labels);
        AnimatedClipController controller(clip);
        // The constructor alone must have stopped the clip and switched off its loop, before an
        // animation is asked for.
        EXPECT_FALSE(clip->isPlaying()) << c.what;
        EXPECT_FALSE(clip->loop()) << c.what;
        controller.playAnim(c.anim, counter(clip));
        EXPECT_EQ(controller.currentAnim(), std::optional<std::string>(c.anim));
        // 30 steps are more than the 20 frames of the clip, so the frame read afterwards is where
        // it halted, not one it was passing.
        advance(30 * kStep);
        EXPECT_EQ(clip->timelineFrame(), c.haltsOn) << c.what;
        EXPECT_FALSE(clip->isPlaying()) << c.what;
        EXPECT_EQ(calls.size(), c.calledThere ? 1u : 0u) << c.what;
        if (c.endsOn) {
            // Started on the clip, not through the controller: the end that playAnim set must
            // still hold after a halt on the way.
            clip->play();
            advance(30 * kStep);
            EXPECT_EQ(calls.size(), 1u) << c.what;
            EXPECT_EQ(clip->timelineFrame(), c.endsOn) << c.what;
        }
        clip->dispose();
    }
}

TEST_F(ControllerTest, AOneFrameAnimationCallsBackBeforePlayAnimReturns) {
    // "blink" covers frame 5 only, since "after" starts on 6. Its first frame is its last, so no
    // later frame change could announce the end.
    const auto clip = labelled({{"first", 1}, {"blink", 5}, {"after", 6}});
    AnimatedClipController controller(clip);
    controller.playAnim("blink", counter(clip));
    // Checked before time has moved at all, which is what shows that the callback ran inside
    // playAnim.
    EXPECT_EQ(calls, std::vector<int>{5});
    EXPECT_EQ(clip->timelineFrame(), 5);
    EXPECT_FALSE(clip->isPlaying());
    advance(1.0);
    EXPECT_EQ(calls.size(), 1u);

    // Looping it is refused with one warning.
    controller.playAnim("blink", counter(clip), true);
    EXPECT_EQ(logCount("you should not try to loop a 1 frame animation"), 1);
    // The refused loop still plays the animation once, so its callback brings the count to two,
    // where it stays for the next second.
    EXPECT_EQ(calls.size(), 2u);
    advance(1.0);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(clip->timelineFrame(), 5);
    clip->dispose();
}

TEST_F(ControllerTest, ALoopingAnimationCallsBackAtEveryEndAndKeepsItsCallback) {
    // "walk" runs from frame 11 to 20, the end of the clip.
    const auto clip = labelled({{"idle", 1}, {"walk", 11}});
    AnimatedClipController controller(clip);
    controller.playAnim("walk", counter(clip), true);
    advance(9.5 * kStep);                    // onto frame 20, its end
    EXPECT_EQ(calls, std::vector<int>{11});  // already back on its label
    EXPECT_TRUE(clip->isPlaying());
    advance(10 * kStep);
    EXPECT_EQ(calls, (std::vector<int>{11, 11}));

    // stop: no callback, no loop, the clip stopped where it is.
    controller.stop();
    EXPECT_FALSE(clip->isPlaying());
    // Plays the clip on without the controller. It passes what was the end of the loop, stays on
    // 20 instead of going back to 11, and calls nothing.
    clip->play();
    advance(30 * kStep);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(clip->timelineFrame(), 20);
    clip->dispose();
}

TEST_F(ControllerTest, TheEndCallbackCanStartTheNextAnimation) {
    // "in" covers frames 1 to 4 and "idle" 5 to 9.
    const auto clip = labelled({{"in", 1}, {"idle", 5}, {"out", 10}});
    AnimatedClipController controller(clip);
    std::vector<std::string> ended;
    AnimatedClipController* c = &controller;
    controller.playAnim("in", Callback::Keyed(&ended, [&ended, c] {
                            ended.push_back("in");
                            c->playAnim("idle", Callback([&ended] { ended.push_back("idle"); }));
                        }));
    // Three changes lead from frame 1 to 4, the end of "in". Its callback starts "idle" at once,
    // so the clip already shows 5.
    advance(3.5 * kStep);
    EXPECT_EQ(ended, std::vector<std::string>{"in"});
    EXPECT_EQ(clip->timelineFrame(), 5);
    // Ending "in" must not stop the clip after its callback has run, or the animation started
    // there would be halted too.
    EXPECT_TRUE(clip->isPlaying());
    advance(4.5 * kStep);
    EXPECT_EQ(ended, (std::vector<std::string>{"in", "idle"}));
    EXPECT_EQ(clip->timelineFrame(), 9);
    clip->dispose();
}

TEST_F(ControllerTest, TwoControllersOnOneClipBothEndTheirAnimationsInTurn) {
    const auto clip = labelled({{"a", 1}, {"b", 6}});
    AnimatedClipController first(clip);
    AnimatedClipController second(clip);
    std::vector<std::string> order;
    first.playAnim("a", Callback::Keyed(&first, [&order] { order.push_back("first"); }));
    // The second controller never calls playAnim here; its callback comes at the end of the
    // animation that the first one started.
    second.setAnimDetails(Callback::Keyed(&second, [&order] { order.push_back("second"); }));
    advance(10 * kStep);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    // A stopped controller's handler only stops the clip.
    second.stop();
    first.stop();
    // No callback is given this time, so the order stays at two entries while "b" runs to frame
    // 20.
    first.playAnim("b");
    advance(20.5 * kStep);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(clip->timelineFrame(), 20);
    clip->dispose();
}

TEST_F(ControllerTest, ScriptsOfAControllerThatIsGoneDoNothingOnACachedClip) {
    const auto clip = labelled({{"a", 1}, {"b", 6}});
    auto gone = std::make_unique<AnimatedClipController>(clip);
    gone->playAnim("a", counter(clip));
    // Destroyed in the middle of its animation, while the clip lives on and plays.
    gone.reset();
    advance(10.5 * kStep);  // over the old end of "a": nothing stops it there
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(clip->timelineFrame(), 11);

    // A new controller on the same clip works alone.
    AnimatedClipController fresh(clip);
    fresh.playAnim("a", counter(clip));
    advance(10.5 * kStep);
    // One call, made by the new controller; the callback given to the old one would have written
    // to the same vector.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(clip->timelineFrame(), 5);
    clip->dispose();
}

// ---- nested animations ----

class NestedTest : public ClipTest {
protected:
    // Labels "idle" (frame 1) and "walk" (frame 2) of an outer clip; each frame shows its
    // own "mcBody" clip, of 3 and of 2 frames. Frame 3 ("empty") shows none.
    NestedTest() {
        idle->setName("mcBody");
        walk->setName("mcBody");
        auto data = std::make_shared<FrameData>(3);
        ObjectFrameData e;
        e.name = "mcBody";
        e.gpuObject = idle;
        data->setFrame(1, {e});
        // Each {e} copies the entry into its frame, so changing the child here leaves frame 1 with
        // "idle".
        e.gpuObject = walk;
        data->setFrame(2, {e});
        outer->setFrameData(data);
        outer->setSceneData(std::make_shared<const Clip::SceneList>(
            Clip::SceneList{{"s", {{"idle", 1}, {"walk", 2}, {"empty", 3}}, 3}}));
        // Comes last, when the frame data and the scenes are both set.
        outer->initFrame();
    }
    ~NestedTest() override { outer->dispose(); }

    // These initializers run before the constructor's body, which already names the clips and
    // places them on frames.
    ClipPtr idle = makeClip(3);
    ClipPtr walk = makeClip(2);
    ClipPtr outer = std::make_shared<Clip>();
};

TEST_F(NestedTest, EachLabelPlaysItsChildClipToItsLastFrame) {
    NestedAnimatedClipController controller(outer, "mcBody");
    // The constructor visits the labels one after another, which leaves the outer clip on frame 3
    // and logs the one label without a child.
    EXPECT_EQ(outer->timelineFrame(), 3);  // the walk ends on the last label
    EXPECT_EQ(logCount("No clip named mcBody on the label empty"), 1);
    EXPECT_FALSE(walk->loop());

    int ended = 0;
    controller.playAnim("walk", Callback([&ended] { ++ended; }));
    EXPECT_EQ(outer->timelineFrame(), 2);
    EXPECT_FALSE(outer->isPlaying());
    // The outer clip only chooses the frame and stands still; the child's own frames are the
    // animation.
    EXPECT_TRUE(walk->isPlaying());
    advance(1.5 * kStep);
    EXPECT_EQ(ended, 1);  // after its second frame
    EXPECT_EQ(walk->timelineFrame(), 2);
    EXPECT_FALSE(walk->isPlaying());

    // A label without the child shows its frame and plays nothing.
    controller.playAnim("empty", Callback([&ended] { ++ended; }));
    advance(1.0);
    // Without a child there is no last frame to reach, so the callback never runs and the count
    // stays at one.
    EXPECT_EQ(ended, 1);
}

TEST_F(NestedTest, StopHaltsTheOuterClipOnlyAndTheChildEndsSilently) {
    NestedAnimatedClipController controller(outer, "mcBody");
    int ended = 0;
    controller.playAnim("idle", Callback([&ended] { ++ended; }));
    // Sets the outer clip going, so that stop() has something to halt.
    outer->play();
    controller.stop();
    EXPECT_FALSE(outer->isPlaying());
    EXPECT_TRUE(idle->isPlaying());
    advance(5 * kStep);
    EXPECT_EQ(idle->timelineFrame(), 3);
    EXPECT_FALSE(idle->isPlaying());
    // The child still runs to its last frame and halts there, but stop() has dropped the callback.
    EXPECT_EQ(ended, 0);
}

TEST_F(NestedTest, ALoopingNestedAnimationStartsItsChildAgain) {
    NestedAnimatedClipController controller(outer, "mcBody");
    int ended = 0;
    controller.playAnim("idle", Callback([&ended] { ++ended; }), true);
    // Two changes bring the child from frame 1 to 3, its end. It calls back and is on frame 1
    // again.
    advance(2.5 * kStep);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(idle->timelineFrame(), 1);
    EXPECT_TRUE(idle->isPlaying());
    // Three more steps hold exactly one further end.
    advance(3 * kStep);
    EXPECT_EQ(ended, 2);
}

}  // namespace
