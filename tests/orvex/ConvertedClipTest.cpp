/*
 * Exercises frame-based clips on the fixture's clock: how elapsed time turns into frame arrivals,
 * which scripts run, what is displayed, and what seeking, disposing and copying do to all of it.
 * makeClip gives frame f one quad named "q<f>", so comparing shown() with a name checks the
 * display as well as the frame number. Timeline frames count over the whole clip, while the
 * numbers given to a seek count within a scene, and the tables mix both. A clip receives its frame
 * and scene data first and initFrame after them; from then on it can sit on the clock until it is
 * disposed or its parent stops showing it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClipWorld.h"
#include "framework/core/debug/GameError.h"
#include "orvex/ConvertedImage.h"
#include "orvex/PixelMaskDisplayObject.h"
#include "orvex/TiledSprite.h"

using namespace tulvane;
using namespace tulvane::orvex;
using tulvane::platform::gpu::GpuMatrix;
using tulvane::platform::gpu::GpuPicture;
using tulvane::platform::gpu::GpuQuad;

namespace {

// One frame at makeClip's default of 24 frames a second, about 0.0417 s. An advance of 0.03 s is
// too short for a frame, and two of them make one with about 0.0183 s left over.
constexpr double kStep = 1.0 / 24;

// ---- advancing: the timing table ----

struct Scripted {
    ConvertedClip& clip;
    std::vector<std::string>& log;
    // A script that logs "<frame>:<child shown when it runs>".
    Callback logger(int frame) {
        // The callback takes plain pointers instead of `this`, so it does not depend on this
        // helper object. The clip and the log themselves must outlive it.
        ConvertedClip* c = &clip;
        std::vector<std::string>* l = &log;
        return Callback([c, l, frame] {
            l->push_back(std::to_string(frame) + ":" +
                         (c->numChildren() ? c->childAt(0)->name() : ""));
        });
    }
};

struct TimingCase {
    const char* what;
    int frames;
    std::vector<ClipScene> scenes;
    // May be null when a case needs no preparation; the test checks before calling it.
    std::function<void(Scripted&)> setup;
    // Each entry is a separate tick of the clock, so {0.03, 0.03} is not the same test as {0.06}.
    std::vector<double> advances;
    int frame;  // timeline frame afterwards
    bool playing;
    std::vector<std::string> log;
    double accumulated = -1;  // checked when not negative
};

// The table is built on the first call and lives until the program ends.
const std::vector<TimingCase>& TimingCases() {
    static const std::vector<TimingCase> cases = {
        {"0.03 s at 24 fps changes nothing", 10, {}, nullptr, {0.03}, 1, true, {}, 0.03},
        {"0.03 s twice moves one frame, leaving the rest",
         10,
         {},
         nullptr,
         {0.03, 0.03},
         2,
         true,
         {},
         0.06 - kStep},
        {"three and a half steps: every script in order, before display, only the third shown",
         10,
         {},
         [](Scripted& r) {
             // From frame 1, 3.5 steps arrive on 2, 3 and 4. Each script logs q1 because the
             // display changes after the scripts have run, and then goes straight to q4.
             for (int f = 2; f <= 4; ++f) r.clip.addFrameScript(f, r.logger(f));
         },
         {3.5 * kStep},
         4,
         true,
         {"2:q1", "3:q1", "4:q1"}},
        {"a looping clip stays within its scene",
         6,
         {{"a", {}, 3}, {"b", {}, 3}},
         [](Scripted& r) { r.clip.seekAndPlay(3, "b"); },
         {kStep * 1.01},
         4,
         true,
         {}},
        {"the end of a non-looping scene stops it after its scripts ran once",
         3,
         {},
         [](Scripted& r) {
             // Two of the ten steps reach frame 3. The clip stops there and drops the rest of the
             // time, so the accumulated time is 0 and the script has run once.
             r.clip.setLoop(false);
             r.clip.addFrameScript(3, r.logger(3));
         },
         {10 * kStep},
         3,
         false,
         {"3:q1"},
         0},
        {"playing on from the last frame runs its scripts once more and stops",
         3,
         {},
         [](Scripted& r) {
             // The script is added after the seek, so the single log entry can only come from the
             // advance. It shows q3, since frame 3 was already on display.
             r.clip.setLoop(false);
             r.clip.seekAndPlay(3);
             r.clip.addFrameScript(3, r.logger(3));
         },
         {1.5 * kStep},
         3,
         false,
         {"3:q3"},
         0},
        {"a looping scene of one frame runs its script every step",
         1,
         {},
         [](Scripted& r) { r.clip.addFrameScript(1, r.logger(1)); },
         {3.5 * kStep},
         1,
         true,
         {"1:q1", "1:q1", "1:q1"}},
        {"a stop frame with a script: the script runs, then the clip stops there",
         10,
         {},
         [](Scripted& r) {
             // Two steps reach the stop frame, and the 3.5 steps left over are dropped with the
             // stop.
             r.clip.addStopFrame(3);
             r.clip.addFrameScript(3, r.logger(3));
         },
         {5.5 * kStep},
         3,
         false,
         {"3:q1"},
         0},
        {"a script that stops halts on its frame: later frames' scripts do not run",
         10,
         {},
         [](Scripted& r) {
             // The first step arrives on frame 2 and its script stops the clip, so the logger on
             // frame 3 stays silent although there was time to get there.
             ConvertedClip* c = &r.clip;
             r.clip.addFrameScript(2, Callback([c] { c->stop(); }));
             r.clip.addFrameScript(3, r.logger(3));
         },
         {3.5 * kStep},
         2,
         false,
         {},
         0},
        {"a script that seeks: the frame's other scripts run, the target shows, the advance ends",
         10,
         {},
         [](Scripted& r) {
             // The seek changes the display at once, which is why the second script of frame 2
             // logs q7. The advance then ends: the script on frame 3 does not run, and the
             // remaining time is dropped.
             ConvertedClip* c = &r.clip;
             r.clip.addFrameScript(2, Callback([c] { c->seekAndPlay(7); }));
             r.clip.addFrameScript(2, r.logger(2));
             r.clip.addFrameScript(3, r.logger(3));
         },
         {3.5 * kStep},
         7,
         true,
         {"2:q7"},
         0},
        {"a script that seeks back to the frame the advance started on ends the advance there",
         5,
         {},
         [](Scripted& r) {
             // Two steps arrive on frame 3 and the script goes back to 1, where this advance
             // began. A check that only compares the frame before and after would see no seek
             // here. The half step left over is kept, unlike in the case above.
             ConvertedClip* c = &r.clip;
             r.clip.setLoop(false);
             r.clip.addFrameScript(3, Callback([c] { c->seekAndPlay(1); }));
         },
         {2.5 * kStep},
         1,
         true,
         {},
         0.5 * kStep},
        {"a frame rate of 0 never advances",
         10,
         {},
         [](Scripted& r) { r.clip.setFrameRate(0); },
         {100.0},
         1,
         true,
         {}},
        {"a negative frame rate never advances either",
         10,
         {},
         [](Scripted& r) { r.clip.setFrameRate(-24); },
         {1.0},
         1,
         true,
         {}},
        {"a stopped clip does not advance",
         10,
         {},
         [](Scripted& r) { r.clip.stop(); },
         {1.0},
         1,
         false,
         {}},
        {"seekAndPlay of the current frame keeps the accumulated time",
         10,
         {},
         [](Scripted& r) {
             // This advances the clip directly, not through the clock. The 0.03 s survives both
             // the stop and the seek, so a further 0.02 s makes 0.05 s, enough for one frame of
             // about 0.0417 s.
             r.clip.advanceTime(0.03);
             r.clip.stop();
             r.clip.seekAndPlay(1);
         },
         {0.02},
         2,
         true,
         {},
         0.05 - kStep},
        {"seekAndPlay onto a stop frame shows it and stops",
         10,
         {},
         [](Scripted& r) {
             // The stop frame wins over the "play" in the call: the clip is stopped on arrival,
             // and the second that follows does not move it.
             r.clip.addStopFrame(5);
             r.clip.seekAndPlay(5);
         },
         {1.0},
         5,
         false,
         {}},
        {"a label that is not found plays from frame 1",
         10,
         {{"main", {{"a", 4}}, 10}},
         [](Scripted& r) {
             // Moving to frame 4 and stopping first makes the result telling: ending on frame 1
             // and playing must come from the failed lookup, not from the clip's starting state.
             r.clip.seekAndStop("a");
             r.clip.seekAndPlay("missing");
         },
         {},
         1,
         true,
         {}},
        {"the same function added twice runs once per arrival",
         10,
         {},
         [](Scripted& r) {
             // Both calls pass the same Callback, and the second does not add another run. Two
             // separate calls of logger(2) would give two different callbacks.
             const Callback once = r.logger(2);
             r.clip.addFrameScript(2, once);
             r.clip.addFrameScript(2, once);
         },
         {1.5 * kStep},
         2,
         true,
         {"2:q1"}},
        {"a cleared script does not run, clearing one never added changes nothing",
         10,
         {},
         [](Scripted& r) {
             // Clearing needs the very callback that was added. The clear for frame 3 below passes
             // a newly made logger, which matches nothing, so the script added there still runs.
             const Callback gone = r.logger(2);
             r.clip.addFrameScript(2, gone);
             r.clip.addFrameScript(3, r.logger(3));
             r.clip.clearFrameScript(2, gone);
             r.clip.clearFrameScript(3, r.logger(3));
         },
         {2.5 * kStep},
         3,
         true,
         {"3:q1"}},
    };
    return cases;
}

class ClipTiming : public ClipTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ClipTiming, Advances) {
    const TimingCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const auto clip = makeClip(c.frames, c.scenes);
    std::vector<std::string> log;
    Scripted run{*clip, log};
    if (c.setup) c.setup(run);
    for (double seconds : c.advances) advance(seconds);
    EXPECT_EQ(clip->timelineFrame(), c.frame);
    // Checks the display apart from the frame number: exactly one child, the quad of that frame.
    EXPECT_EQ(shown(*clip), "q" + std::to_string(c.frame));
    EXPECT_EQ(clip->isPlaying(), c.playing);
    EXPECT_EQ(log, c.log);
    // A negative value means that the case makes no claim about the leftover time.
    if (c.accumulated >= 0) {
        EXPECT_NEAR(clip->accumulatedTime(), c.accumulated, 1e-9);
    }
    clip->dispose();
}

// Cases are named by index because a test name may not hold the blanks and punctuation of `what`;
// SCOPED_TRACE adds that text to a failure instead.
INSTANTIATE_TEST_SUITE_P(Table, ClipTiming, ::testing::ValuesIn(TimingCases()),
                         [](const ::testing::TestParamInfo<TimingCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// ---- frame arguments ----

struct SeekCase {
    const char* what;
    ClipFrameArg frame;
    // Without a value the frame counts within the scene the clip is in.
    std::optional<std::string> scene;
    int expected;  // timeline frame, when no error
    const char* error = nullptr;
};

// Scenes "a" (frames 1-4, label "la" on 2) and "b" (frames 5-10, labels "lb" on 3 and
// "la" on 5); the clip starts on frame 7 (in "b").
TEST_F(ClipTest, FrameArgumentsResolveWithinTheCurrentOrTheNamedScene) {
    // In "b" frame n is timeline frame 4 + n, so 2 gives 6 and "lb" on 3 gives 7. Failed lookups
    // without an error land on timeline frame 1, the start of the clip, and not on frame 5, the
    // start of "b". The two kinds that throw both name a scene: a number past its end, and a scene
    // that does not exist.
    const std::vector<SeekCase> cases = {
        {"a number counts within the current scene", 2, std::nullopt, 6},
        {"a fraction is cut", 2.7, std::nullopt, 6},
        {"0 is the scene's first frame", 0, std::nullopt, 5},
        {"so is -5", -5, std::nullopt, 5},
        {"past the scene's end is frame 1", 7, std::nullopt, 1},
        {"a number text", "3", std::nullopt, 7},
        {"with blanks around it", " 3 ", std::nullopt, 7},
        {"the empty text is 0", "", std::nullopt, 5},
        {"none is 0", std::nullopt, std::nullopt, 5},
        {"a label of the current scene", "lb", std::nullopt, 7},
        {"the first label of that name", "la", std::nullopt, 9},
        {"a label the scene lacks is frame 1", "nope", std::nullopt, 1},
        {"a number in a named scene", 3, "a", 3},
        {"a label in a named scene", "la", "a", 2},
        {"a label the named scene lacks is frame 1", "lb", "a", 1},
        {"a number past the named scene", 5, "a", 0, "Frame out of range."},
        {"a scene the clip lacks", 1, "c", 0, "Cannot find scene 'c'"},
        {"a hexadecimal text is a label", "0x3", std::nullopt, 1},
    };
    const auto clip = makeClip(10, {{"a", {{"la", 2}}, 4}, {"b", {{"lb", 3}, {"la", 5}}, 6}});
    for (const SeekCase& c : cases) {
        // Puts the clip back on frame 7 before each case, so that no result depends on the case
        // before it.
        clip->seekAndStop(3, "b");
        ASSERT_EQ(clip->timelineFrame(), 7);
        std::optional<std::string_view> scene;
        // The view points into the string held by the case, which lives as long as the table.
        if (c.scene) scene = *c.scene;
        if (c.error) {
            try {
                clip->seekAndStop(c.frame, scene);
                ADD_FAILURE() << c.what << ": no error";
            } catch (const GameError& e) {
                EXPECT_EQ(std::string(e.what()), c.error) << c.what;
            }
            // The arguments must be resolved before anything changes, so a seek that throws leaves
            // the clip where it was.
            EXPECT_EQ(clip->timelineFrame(), 7) << c.what << ": changed before the error";
            continue;
        }
        clip->seekAndStop(c.frame, scene);
        EXPECT_EQ(clip->timelineFrame(), c.expected) << c.what;
        EXPECT_EQ(shown(*clip), "q" + std::to_string(c.expected)) << c.what;
    }
    clip->dispose();
}

TEST_F(ClipTest, StepOperationsStayWithinTheScene) {
    // "a" 1-3, "b" 4-6.
    const auto clip = makeClip(6, {{"a", {}, 3}, {"b", {}, 3}});
    struct Step {
        const char* what;
        int from;
        bool loop;
        void (ConvertedClip::*op)();
        int to;
    };
    // The loop flag matters to nextFrame, which wraps from 6 to 4 with it and stays on 6 without
    // it. prevFrame wraps from 4 to 6 even when looping is off. Neither leaves its scene; the
    // scene steps do, landing on the first frame of the next scene or the last frame of the
    // previous one.
    const Step steps[] = {
        {"next", 4, true, &ConvertedClip::nextFrame, 5},
        {"next past the end, looping", 6, true, &ConvertedClip::nextFrame, 4},
        {"next past the end, not looping", 6, false, &ConvertedClip::nextFrame, 6},
        {"previous", 5, true, &ConvertedClip::prevFrame, 4},
        {"previous before the start", 4, false, &ConvertedClip::prevFrame, 6},
        {"next scene", 2, true, &ConvertedClip::nextScene, 4},
        {"no scene after the last", 5, true, &ConvertedClip::nextScene, 5},
        {"previous scene: its last frame", 5, true, &ConvertedClip::prevScene, 3},
        {"no scene before the first", 2, true, &ConvertedClip::prevScene, 2},
    };
    for (const Step& s : steps) {
        clip->setLoop(s.loop);
        // `from` is a timeline frame but seeks count within a scene, so 5 becomes frame 2 of "b".
        if (s.from <= 3)
            clip->seekAndPlay(s.from, "a");
        else
            clip->seekAndPlay(s.from - 3, "b");
        (clip.get()->*s.op)();
        EXPECT_EQ(clip->timelineFrame(), s.to) << s.what;
        EXPECT_EQ(shown(*clip), "q" + std::to_string(s.to)) << s.what;
    }
    // Frame steps stop the clip; scene steps leave playing as it was.
    clip->seekAndPlay(1, "a");
    clip->nextScene();
    EXPECT_TRUE(clip->isPlaying());
    clip->nextFrame();
    EXPECT_FALSE(clip->isPlaying());
    clip->dispose();
}

TEST_F(ClipTest, LabelsOfTheCurrentFrame) {
    // Labels "x" and "y" on frame 2, "z" on 4, in a second scene "b" with "w" on 1.
    const auto clip = makeClip(8, {{"a", {{"x", 2}, {"y", 2}, {"z", 4}}, 5}, {"b", {{"w", 1}}, 3}});
    struct Expect {
        int frame;
        // frameLabel needs a label on exactly this frame. label also accepts the nearest earlier
        // one in the same scene.
        std::optional<std::string> frameLabel, label;
        const char* scene;
        int inScene;
    };
    // Frame 2 carries both "x" and "y": on the frame itself the first is reported, while from
    // frame 3 on the last one, "y", applies. Frame 6 starts scene "b", and "z" of scene "a" does
    // not carry over into it.
    const Expect expected[] = {
        {1, std::nullopt, std::nullopt, "a", 1},
        {2, "x", "x", "a", 2},
        {3, std::nullopt, "y", "a", 3},
        {5, std::nullopt, "z", "a", 5},
        {6, "w", "w", "b", 1},
        {8, std::nullopt, "w", "b", 3},
    };
    for (const Expect& e : expected) {
        clip->seekAndStop(1);
        clip->seekAndStop(e.inScene, e.scene);
        EXPECT_EQ(clip->timelineFrame(), e.frame);
        EXPECT_EQ(clip->currentFrame(), e.inScene);
        EXPECT_EQ(clip->currentFrameLabel(), e.frameLabel) << e.frame;
        EXPECT_EQ(clip->currentLabel(), e.label) << e.frame;
        ASSERT_NE(clip->currentScene(), nullptr);
        EXPECT_EQ(clip->currentScene()->name, e.scene);
    }
    // The loop ends in scene "b", which has the single label "w", so the list covers the current
    // scene and not the whole clip.
    EXPECT_EQ(clip->currentLabels().size(), 1u);
    clip->dispose();
}

TEST_F(ClipTest, ScenesThatCoverTooFewFramesFail) {
    // The scene covers frames 1 to 3 of a clip of six, so frames 4 to 6 belong to no scene, and
    // nextScene throws instead of staying put.
    const auto clip = makeClip(6, {{"a", {}, 3}});
    try {
        clip->nextScene();
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()), "This shouldn't happen");
    }
    clip->dispose();
}

// ---- frame changes ----

// Frame 1 shows a, b; frame 2 b, a (both stay, in the other order); frame 3 only b.
struct TwoQuads {
    std::shared_ptr<ConvertedClip> clip = std::make_shared<ConvertedClip>();
    std::shared_ptr<GpuPicture> a = std::make_shared<GpuPicture>();
    std::shared_ptr<GpuPicture> b = std::make_shared<GpuPicture>();

    // An entry holds what the frame gives its object on arrival. An alpha left out means 1, not
    // "unchanged".
    static ObjectFrameData Entry(const std::shared_ptr<GpuPicture>& q, const char* name, double x,
                                 double alpha = 1) {
        ObjectFrameData e;
        e.name = name;
        e.gpuObject = q;
        e.transformationMatrix = GpuMatrix::Translation(x, 0);
        e.alpha = alpha;
        return e;
    }

    TwoQuads() {
        // The same two pictures appear in several frames, so the tests can tell whether a frame
        // change keeps an object or makes a new one.
        auto data = std::make_shared<FrameData>(3);
        data->setFrame(1, {Entry(a, "a", 1), Entry(b, "b", 2, 0.5)});
        data->setFrame(2, {Entry(b, "b", 3), Entry(a, "a", 4)});
        data->setFrame(3, {Entry(b, "b", 5)});
        a->setName("a");
        b->setName("b");
        clip->setFrameData(data);
        clip->setSceneData(std::make_shared<const ConvertedClip::SceneList>(
            ConvertedClip::SceneList{{"s", {}, 3}}));
        // Comes last, because it shows frame 1 from the data set above.
        clip->initFrame();
    }
};

TEST_F(ClipTest, FrameChangesKeepObjectsAndResetWhatOtherCodeChanged) {
    TwoQuads s;
    EXPECT_EQ(shown(*s.clip), "a,b");
    EXPECT_DOUBLE_EQ(s.b->alpha(), 0.5);

    s.a->setX(99);  // undone by the next frame
    s.clip->seekAndStop(2);
    EXPECT_EQ(shown(*s.clip), "b,a");
    EXPECT_EQ(s.clip->childAt(0), s.b);  // the same objects
    EXPECT_DOUBLE_EQ(s.a->x(), 4);
    // Frame 1 gave b an alpha of 0.5, and the entry of frame 2 leaves it at 1. The value comes
    // from the new frame's entry and is not carried along.
    EXPECT_DOUBLE_EQ(s.b->alpha(), 1);
    EXPECT_EQ(s.clip->child("a"), s.a);

    s.clip->seekAndStop(3);
    EXPECT_EQ(shown(*s.clip), "b");
    EXPECT_EQ(s.a->parent(), nullptr);
    EXPECT_EQ(s.clip->child("a"), nullptr);  // its name left with it
    EXPECT_EQ(s.clip->child("b"), s.b);

    // A child that other code adds is gone at the next frame change (a rebuild).
    auto extra = std::make_shared<GpuQuad>(1, 1, 0);
    extra->setName("extra");
    s.clip->addChild(extra);
    s.clip->seekAndStop(1);
    EXPECT_EQ(shown(*s.clip), "a,b");
    EXPECT_EQ(extra->parent(), nullptr);
    // The same when other code takes a child away through the child itself.
    s.a->removeFromParent();
    // Frame 2 lists a as well, so the seek must put it back although the clip was not the one that
    // removed it.
    s.clip->seekAndStop(2);
    EXPECT_EQ(shown(*s.clip), "b,a");
    s.clip->dispose();
}

TEST_F(ClipTest, NestedClipsLeaveTheClockAndResumeWhereTheyPaused) {
    // The outer clip shows the inner one on frames 1 and 3, not on 2.
    const auto inner = makeClip(10);
    inner->setName("inner");
    auto outer = std::make_shared<ConvertedClip>();
    auto data = std::make_shared<FrameData>(3);
    ObjectFrameData e;
    e.name = "inner";
    e.gpuObject = inner;
    // Frame 2 gets no entry at all, so it shows nothing, and the inner clip leaves the display
    // there.
    data->setFrame(1, {e});
    data->setFrame(3, {e});
    outer->setFrameData(data);
    outer->setSceneData(
        std::make_shared<const ConvertedClip::SceneList>(ConvertedClip::SceneList{{"s", {}, 3}}));
    outer->initFrame();
    // Stopping the outer clip holds it on its frame but keeps it on the clock, and it does not
    // stop the inner clip.
    outer->stop();
    EXPECT_TRUE(outer->onClock());
    EXPECT_TRUE(inner->onClock());

    advance(2.5 * kStep);  // the inner clip plays
    EXPECT_EQ(inner->timelineFrame(), 3);
    outer->seekAndStop(2);
    EXPECT_FALSE(inner->onClock());
    EXPECT_EQ(inner->parent(), nullptr);
    // One second would be 24 frames for a clip on the clock; the inner clip is off it and must not
    // move.
    advance(1.0);
    EXPECT_EQ(inner->timelineFrame(), 3);  // paused with its frame
    EXPECT_NEAR(inner->accumulatedTime(), 0.5 * kStep, 1e-9);
    outer->seekAndStop(3);
    EXPECT_TRUE(inner->onClock());
    EXPECT_EQ(outer->child("inner"), inner);
    // The half step kept from before the pause plus 0.6 makes 1.1 steps, enough for frame 4.
    // Without the kept half, 0.6 would not be enough.
    advance(0.6 * kStep);  // and its accumulated time
    EXPECT_EQ(inner->timelineFrame(), 4);
    EXPECT_TRUE(inner->isPlaying());  // its parent never restarts it

    outer->dispose();
    EXPECT_FALSE(outer->onClock());
    EXPECT_FALSE(inner->onClock());
    EXPECT_EQ(clock().size(), 0u);
}

TEST_F(ClipTest, DisposalDisposesEveryObjectOfEveryFrameOnce) {
    TwoQuads s;
    // Frame 3 takes a off the display, so its disposal below must come from the frame data and not
    // from the list of children.
    s.clip->seekAndStop(3);  // a is not shown
    s.clip->dispose();
    EXPECT_TRUE(s.a->disposed());
    EXPECT_TRUE(s.b->disposed());
    EXPECT_EQ(s.clip->frameData(), nullptr);
    EXPECT_TRUE(s.clip->scenes().empty());
    EXPECT_FALSE(s.clip->onClock());
    // Nothing to do any more, and no harm in asking.
    s.clip->seekAndPlay(1);
    s.clip->dispose();
}

// ---- scripts that change their own clip ----

TEST_F(ClipTest, AScriptThatDisposesItsClipEndsTheAdvanceAndLeavesTheClockWhole) {
    auto first = makeClip(10);
    const auto second = makeClip(10);
    std::vector<std::string> log;
    // The script holds a plain pointer, because a shared one stored inside the clip would keep the
    // clip alive and `watch` could not expire.
    ConvertedClip* self = first.get();
    first->addFrameScript(2, Callback([self] { self->dispose(); }));
    first->addFrameScript(2, Callback([&log] { log.push_back("later script"); }));
    std::weak_ptr<ConvertedClip> watch = first;
    first.reset();  // only the clock holds it now

    advance(2.5 * kStep);
    EXPECT_TRUE(watch.expired());
    // Disposal ends the frame's scripts at once, unlike a seek, after which the other scripts of
    // the frame still run.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(second->timelineFrame(), 3);  // the clock went on with the others
    EXPECT_EQ(clock().size(), 1u);
    advance(kStep);
    EXPECT_EQ(second->timelineFrame(), 4);
    second->dispose();
}

TEST_F(ClipTest, AScriptThatRemovesItsOwnFrameScriptsOrAddsOthers) {
    const auto clip = makeClip(10);
    int runs = 0;
    ConvertedClip* c = clip.get();
    const Callback later([&runs] { ++runs; });
    // This changes the script list of frame 2 while that list is being run: it removes itself and
    // the script after it, then adds one to a frame that the same advance still reaches.
    clip->addFrameScript(2, Callback::Keyed(this, [c, later] {
                             c->clearAllFrameScripts(2);
                             c->addFrameScript(3, later);
                         }));
    clip->addFrameScript(2, later);  // cleared by the script before it
    advance(2.5 * kStep);
    EXPECT_EQ(runs, 1);  // on frame 3 only
    clip->seekAndPlay(1);
    // From frame 1, 1.5 steps arrive on frame 2 and no further, so an unchanged count shows that
    // its scripts are gone for later passes too.
    advance(1.5 * kStep);
    EXPECT_EQ(runs, 1);
    clip->dispose();
}

// ---- copies ----

TEST_F(ClipTest, ACopySharesScenesAndStopFramesAndCopiesEveryFrame) {
    TwoQuads s;
    s.clip->setName("source");
    s.clip->setFrameRate(12);
    s.clip->setAlpha(0.25);
    s.clip->setStopFrames(std::make_shared<ConvertedClip::StopFrames>());
    s.clip->setLoop(false);
    // Leaves the source stopped on frame 2 with looping off, so that the copy's own starting state
    // can be told apart: frame 1, playing and looping.
    s.clip->seekAndStop(2);
    int scriptRuns = 0;
    s.clip->addFrameScript(3, Callback([&scriptRuns] { ++scriptRuns; }));

    const auto copy = s.clip->clone();
    EXPECT_EQ(copy->name(), "source");
    EXPECT_EQ(copy->frameRate(), 12);
    EXPECT_DOUBLE_EQ(copy->alpha(), 0.25);
    EXPECT_EQ(copy->timelineFrame(), 1);
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_TRUE(copy->loop());
    EXPECT_TRUE(copy->onClock());
    // Compares pointers: the scene list is one object shared by both clips.
    EXPECT_EQ(copy->sceneData(), s.clip->sceneData());
    // Its own objects, one per source object however many frames show it.
    ASSERT_EQ(copy->numChildren(), 2);
    const auto a = copy->childAt(0);
    EXPECT_NE(a, s.a);
    // Frame 2 lists b before a, so index 1 must be the very object that frame 1 shows at index 0.
    // A copy made per frame would give two different objects.
    EXPECT_EQ(copy->frameData()->frame(2)[1].gpuObject, a);
    EXPECT_EQ(copy->frameData()->objects().size(), 2u);

    // A stop frame added to the copy stops the source too.
    copy->addStopFrame(3);
    s.clip->seekAndPlay(2);
    s.clip->setLoop(true);
    // At 12 frames a second this is time for twelve frames, but the shared stop frame halts the
    // copy after two steps and the source after one.
    advance(1.0);  // both play onto frame 3
    EXPECT_EQ(s.clip->timelineFrame(), 3);
    EXPECT_FALSE(s.clip->isPlaying());
    EXPECT_EQ(copy->timelineFrame(), 3);
    EXPECT_EQ(scriptRuns, 1) << "scripts are not copied";

    // Disposing the source leaves the copy's objects.
    s.clip->dispose();
    EXPECT_FALSE(a->disposed());
    copy->dispose();
    EXPECT_TRUE(a->disposed());
}

TEST_F(ClipTest, CopiesOfFrameObjectsByKind) {
    // One frame: a nested clip, a sprite holding a picture and a quad, a tiled sprite,
    // a converted image and a quad of its own.
    auto nested = makeClip(3);
    nested->setName("nested");
    // Moves the source off frame 1, so that finding the nested copy on frame 1 below shows that it
    // starts afresh.
    nested->seekAndStop(2);
    auto sprite = std::make_shared<ConvertedSprite>();
    auto inSprite = std::make_shared<GpuPicture>();
    inSprite->setName("pic");
    sprite->addChild(inSprite);
    sprite->addChild(std::make_shared<GpuQuad>(1, 1, 0));
    sprite->setName("sprite");
    auto tiled = std::make_shared<TiledSprite>();
    tiled->setName("tiled");
    tiled->addChild(std::make_shared<GpuPicture>());
    auto image = std::make_shared<ConvertedImage>(nullptr);
    image->setName("image");
    image->setSmoothing(false);
    // Coordinates and smoothing are set to values of their own here so that the copy can be
    // checked for both.
    image->setTexCoords(GpuPicture::TopRight, {2, 0});
    auto quad = std::make_shared<GpuQuad>(1, 1, 0);

    auto clip = std::make_shared<ConvertedClip>();
    auto data = std::make_shared<FrameData>(1);
    std::vector<ObjectFrameData> entries;
    for (const NodePtr& n : std::vector<NodePtr>{nested, sprite, tiled, image, quad}) {
        ObjectFrameData e;
        e.name = n->name();
        e.gpuObject = n;
        e.alpha = 0.5;
        // The entry's scale of 3 x 2 reaches the tiled sprite as repeats, which is why its copy is
        // expected to have repeatX 3 and scaleX 1.
        if (n == tiled) e.transformationMatrix = GpuMatrix::Scaling(3, 2);
        entries.push_back(e);
    }
    data->setFrame(1, entries);
    clip->setFrameData(data);
    clip->setSceneData(
        std::make_shared<const ConvertedClip::SceneList>(ConvertedClip::SceneList{{"s", {}, 1}}));
    clip->initFrame();

    const auto copy = clip->clone();
    ASSERT_EQ(copy->numChildren(), 4) << "the quad offers no copy and is left out";
    const auto nestedCopy = std::dynamic_pointer_cast<ConvertedClip>(copy->childAt(0));
    ASSERT_NE(nestedCopy, nullptr);
    EXPECT_EQ(nestedCopy->timelineFrame(), 1);
    EXPECT_TRUE(nestedCopy->onClock());
    // A sprite: a new one with copies of its pictures, registered by name.
    const auto spriteCopy = std::dynamic_pointer_cast<ConvertedSprite>(copy->childAt(1));
    ASSERT_NE(spriteCopy, nullptr);
    EXPECT_EQ(spriteCopy->numChildren(), 1);
    // The picture can be found by name in this copy, and it is a new object, not the source's
    // picture.
    EXPECT_NE(spriteCopy->child("pic"), nullptr);
    EXPECT_NE(spriteCopy->child("pic"), inSprite);
    // A tiled sprite stays one, repeating as its source does.
    const auto tiledCopy = std::dynamic_pointer_cast<TiledSprite>(copy->childAt(2));
    ASSERT_NE(tiledCopy, nullptr);
    EXPECT_DOUBLE_EQ(tiledCopy->repeatX(), 3);
    EXPECT_DOUBLE_EQ(tiledCopy->scaleX(), 1);
    // An image becomes a plain picture with the same texture coordinates and sampling.
    const auto imageCopy = std::dynamic_pointer_cast<GpuPicture>(copy->childAt(3));
    ASSERT_NE(imageCopy, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<ConvertedImage>(imageCopy), nullptr);
    EXPECT_FALSE(imageCopy->smoothing());
    EXPECT_EQ(imageCopy->texCoords(GpuPicture::TopRight).x, 2);
    // The alpha of 0.5 comes from the frame entry; the image itself was not given one.
    EXPECT_DOUBLE_EQ(imageCopy->alpha(), 0.5);
    clip->dispose();
    copy->dispose();
}

TEST_F(ClipTest, APixelMaskCopyIsMaskedByItsOwnCopyOfTheMask) {
    auto clip = std::make_shared<PixelMaskDisplayObject>();
    auto content = std::make_shared<GpuQuad>(4, 4, 0xFF0000);
    content->setName("content");
    auto mask = std::make_shared<GpuPicture>();
    mask->setName("mcmask");
    auto data = std::make_shared<FrameData>(1);
    ObjectFrameData c, m;
    c.name = "content";
    c.gpuObject = content;
    m.name = "mcmask";
    m.gpuObject = mask;
    data->setFrame(1, {c, m});
    clip->setFrameData(data);
    clip->setSceneData(
        std::make_shared<const ConvertedClip::SceneList>(ConvertedClip::SceneList{{"s", {}, 1}}));
    clip->initFrame();
    // Hidden after initFrame has shown the frame, so that the copy can be checked for taking over
    // the mask's visibility.
    mask->setVisible(false);
    clip->setMask(mask);

    const auto copy = clip->clone();
    ASSERT_NE(std::dynamic_pointer_cast<PixelMaskDisplayObject>(copy), nullptr);
    ASSERT_NE(copy->mask(), nullptr);
    EXPECT_NE(copy->mask(), mask);
    // The mask must be the copy's own child of that name. Pointing at the source's mask would tie
    // the copy to an object that is disposed with the source.
    EXPECT_EQ(copy->mask(), copy->child("mcmask"));
    EXPECT_FALSE(copy->mask()->visible());
    clip->dispose();
    copy->dispose();
}

}  // namespace
