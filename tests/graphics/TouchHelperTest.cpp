/*
 * Plays scripted finger reports against a small stage and compares the complete, ordered list of
 * calls a listener gets from TouchHelper. A report goes from Stage::feed through the touch input
 * to the quad's `touched` event, where the handler that TouchHelper attached turns it into
 * listener calls, and a recorder writes those down as short strings. The first tests pin down when
 * a press becomes a click, a drag or a pinch. The later ones deal with lifetime: setting up twice,
 * removal, and a listener or target that goes away first, even in the middle of a call. Drag state
 * and start point belong to the listener, not to a touch, which explains the less obvious expected
 * lists.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/renderer/touch/TouchHelper.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuRoot.h"
#include "platform/gpu/GpuTouchInput.h"

using namespace tulvane;
using platform::gpu::GpuPoint;
using platform::gpu::GpuTouch;
using Phase = platform::gpu::GpuTouch::Phase;

namespace {

// Keeps the id and leaves out the position, so an expected list tells which touch was reported but
// not where it was.
std::string At(const std::string& what, const GpuTouch& t) {
    return what + "(" + std::to_string(t.id) + ")";
}

// %g drops trailing zeros, so 50.0 reads "50" and 0.001 stays "0.001"; std::to_string would give
// "50.000000" and the expected strings would not match.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Writes down every call; `onCall` lets a test act from inside one.
template <class Base>
class Recording : public Base {
public:
    std::vector<std::string> calls;
    std::function<void(const std::string&)> onCall;

    void onMouseOver(const GpuTouch& t) override { note(At("over", t)); }
    void onMouseOff() override { note("off"); }
    void onDown(const GpuTouch& t) override { note(At("down", t)); }
    void onMove(const GpuTouch& t) override { note(At("move", t)); }
    void onClick(const GpuTouch& t) override { note(At("click", t)); }
    void startDrag(const GpuTouch& t) override { note(At("startDrag", t)); }
    void stopDrag(const GpuTouch& t) override { note(At("stopDrag", t)); }

protected:
    // The call is stored before `onCall` runs, so a callback that looks at `calls` already finds
    // the current one at the end.
    void note(const std::string& call) {
        calls.push_back(call);
        if (onCall) onCall(call);
    }
};

using TouchRecorder = Recording<ITouchListener>;

// Pinch and plain calls go through the same note() into one list, so a test also checks how the
// two kinds interleave.
class PinchRecorder : public Recording<IPinchListener> {
public:
    void onPinchMove(const std::vector<GpuTouch>& touches, double distance) override {
        note("pinchMove " + std::to_string(touches.size()) + " " + Num(distance));
    }
    // The touches are left out of the text; the distance and the midpoint between them are what
    // the tests compare.
    void startPinch(const std::vector<GpuTouch>&, double distance, const GpuPoint& mid) override {
        note("startPinch " + Num(distance) + " at " + Num(mid.x) + "," + Num(mid.y));
    }
    void stopPinch() override { note("stopPinch"); }
};

struct Report {
    int id;
    Phase phase;
    double x, y;
};

// A stage with one 200 x 200 object at its top left, fed touch reports.
struct Stage {
    std::shared_ptr<platform::gpu::GpuRoot> root = std::make_shared<platform::gpu::GpuRoot>();
    std::shared_ptr<platform::gpu::GpuQuad> target =
        std::make_shared<platform::gpu::GpuQuad>(200, 200);
    platform::gpu::GpuTouchInput input;

    Stage() {
        root->setWidth(640);
        root->setHeight(960);
        root->addChild(target);
        input.setRoot(root);
    }
    // Reports go in one at a time, so two fingers never change in the same step. The input object
    // lives as long as the stage, so a touch begun in one feed() can be moved or ended in a later
    // one.
    void feed(const std::vector<Report>& reports) {
        for (const auto& r : reports) input.feed(r.id, r.phase, GpuPoint{r.x, r.y});
    }
};

// `expected` is the whole list of calls, so a surplus call fails a case just as a missing one
// does; `what` names the case in the failure message.
struct TouchCase {
    const char* what;
    std::vector<Report> reports;
    std::vector<std::string> expected;
};

// A drag needs more than 5 pixels on one axis from the start point: 10 to 15 stays a click, 10 to
// 16 gives startDrag and then move for the same report. In the last case touch 1 sets the start
// point to 100,100, so its own 3 pixels give nothing. Touch 0 still reports a move without a
// second startDrag, since the drag is on. The first end, touch 1's, stops that drag, which leaves
// touch 0 with a click.
TEST(TouchHelper, PlainListenerByTouchSequence) {
    const TouchCase cases[] = {
        {"a tap", {{0, Phase::Began, 10, 10}, {0, Phase::Ended, 10, 10}}, {"down(0)", "click(0)"}},
        {"exactly 5 pixels on each axis is not a move",
         {{0, Phase::Began, 10, 10},
          {0, Phase::Moved, 15, 15},
          {0, Phase::Moved, 5, 5},
          {0, Phase::Ended, 15, 15}},
         {"down(0)", "click(0)"}},
        {"6 pixels on one axis drags",
         {{0, Phase::Began, 10, 10},
          {0, Phase::Moved, 16, 10},
          {0, Phase::Moved, 17, 10},
          {0, Phase::Ended, 17, 10}},
         {"down(0)", "startDrag(0)", "move(0)", "move(0)", "stopDrag(0)"}},
        {"6 pixels back on the other axis drags",
         {{0, Phase::Began, 50, 50}, {0, Phase::Moved, 50, 44}, {0, Phase::Ended, 50, 44}},
         {"down(0)", "startDrag(0)", "move(0)", "stopDrag(0)"}},
        {"once moving, every move counts",
         {{0, Phase::Began, 10, 10},
          {0, Phase::Moved, 30, 10},
          {0, Phase::Moved, 30, 11},
          {0, Phase::Moved, 10, 10}},
         {"down(0)", "startDrag(0)", "move(0)", "move(0)", "move(0)"}},
        {"a new touch after a drag starts afresh",
         {{0, Phase::Began, 10, 10},
          {0, Phase::Moved, 30, 10},
          {0, Phase::Ended, 30, 10},
          {0, Phase::Began, 40, 40},
          {0, Phase::Moved, 42, 42},
          {0, Phase::Ended, 42, 42}},
         {"down(0)", "startDrag(0)", "move(0)", "stopDrag(0)", "down(0)", "click(0)"}},
        {"hovering calls over once",
         {{0, Phase::Hover, 10, 10}, {0, Phase::Hover, 20, 20}},
         {"over(0)"}},
        {"a second touch resets the start point; dragging lasts until an end",
         {{0, Phase::Began, 10, 10},
          {0, Phase::Moved, 30, 10},
          {1, Phase::Began, 100, 100},
          {1, Phase::Moved, 103, 100},
          {0, Phase::Moved, 31, 10},
          {1, Phase::Ended, 103, 100},
          {0, Phase::Ended, 31, 10}},
         {"down(0)", "startDrag(0)", "move(0)", "down(1)", "move(0)", "stopDrag(1)", "click(0)"}},
    };
    for (const auto& c : cases) {
        // A new stage and listener for each case keep drag state from leaking into the next. The
        // listener is declared second and so is destroyed first, while the target still exists.
        Stage stage;
        TouchRecorder listener;
        TouchHelper::setupTouchListeners(stage.target, &listener);
        stage.feed(c.reports);
        EXPECT_EQ(listener.calls, c.expected) << c.what;
    }
}

// The second finger lands 30,40 from the first, which makes a distance of 50 and a midpoint of
// 15,20; moving it to 60,80 doubles the distance to 100. Pinch calls come before the plain call of
// the same report, except stopPinch, which follows stopDrag. The end of a finger still gives one
// last pinchMove. Two fingers on one point report 0.001 and not 0, so a scale taken as a ratio to
// the start distance stays finite.
TEST(TouchHelper, PinchWithTwoTouches) {
    const TouchCase cases[] = {
        {"start, move, stop once; the plain calls too",
         {{0, Phase::Began, 0, 0},
          {1, Phase::Began, 30, 40},
          {1, Phase::Moved, 60, 80},
          {1, Phase::Ended, 60, 80},
          {0, Phase::Moved, 1, 1},
          {0, Phase::Ended, 1, 1}},
         {"down(0)", "startPinch 50 at 15,20", "down(1)", "pinchMove 2 100", "startDrag(1)",
          "move(1)", "pinchMove 2 100", "stopDrag(1)", "stopPinch",
          // The start point is the listener's: touch 1 moved it far from touch 0.
          "startDrag(0)", "move(0)", "stopDrag(0)"}},
        {"two touches at one point",
         {{0, Phase::Began, 10, 10}, {1, Phase::Began, 10, 10}},
         {"down(0)", "startPinch 0.001 at 10,10", "down(1)"}},
    };
    for (const auto& c : cases) {
        Stage stage;
        PinchRecorder listener;
        TouchHelper::setupTouchListeners(stage.target, &listener);
        stage.feed(c.reports);
        EXPECT_EQ(listener.calls, c.expected) << c.what;
    }
}

TEST(TouchHelper, AMoveWithoutABeginOnlyTakesItsStartPoint) {
    Stage stage;
    TouchRecorder listener;
    TouchHelper::setupTouchListeners(stage.target, &listener);
    // Emits straight on the target, past the touch input, to deliver a move that no begin came
    // before. The id keeps its default, which shows as 0 in the expected calls.
    auto moved = [&](double x) {
        GpuTouch t;
        t.phase = Phase::Moved;
        t.global = {x, 0};
        stage.target->touched.emit(platform::gpu::GpuTouchEvent({t}));
    };
    // This first move becomes the start point. Measured from 0 it would be 100 pixels away and
    // drag at once; instead 104 is 4 away and silent, and 110 is 10 away and drags.
    moved(100);
    EXPECT_TRUE(listener.calls.empty());
    moved(104);
    EXPECT_TRUE(listener.calls.empty());
    moved(110);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"startDrag(0)", "move(0)"}));
}

TEST(TouchHelper, SettingUpAgainReplacesTheHandler) {
    Stage stage;
    auto other = std::make_shared<platform::gpu::GpuQuad>(50, 50);
    // At 300,300 and 50 wide, this quad does not overlap the 200 x 200 target, so a tap hits one
    // or the other.
    other->setPosition(300, 300);
    stage.root->addChild(other);
    TouchRecorder listener;
    TouchHelper::setupTouchListeners(stage.target, &listener);
    TouchHelper::setupTouchListeners(stage.target, &listener);
    EXPECT_EQ(stage.target->touched.listenerCount(), 1u);
    stage.feed({{0, Phase::Began, 10, 10}, {0, Phase::Ended, 10, 10}});
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"down(0)", "click(0)"})) << "once each";

    // A listener has one target at a time: setting it up on another object takes its handler off
    // the first.
    TouchHelper::setupTouchListeners(other, &listener);
    EXPECT_EQ(stage.target->touched.listenerCount(), 0u);
    listener.calls.clear();
    stage.feed({{0, Phase::Began, 10, 10}, {0, Phase::Ended, 10, 10}});
    // The tap on the old target must go unheard and this one must be heard. Both would record the
    // same text, so a handler left behind would show as a second down and click.
    stage.feed({{0, Phase::Began, 310, 310}, {0, Phase::Ended, 310, 310}});
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"down(0)", "click(0)"}));
}

TEST(TouchHelper, ListenersLeaveTheTablesWhenRemovedOrGone) {
    Stage stage;
    {
        TouchRecorder listener;
        TouchHelper::setupTouchListeners(stage.target, &listener);
        EXPECT_TRUE(TouchHelper::isSetUp(&listener));
        TouchHelper::removeTouchListeners(&listener);
        EXPECT_FALSE(TouchHelper::isSetUp(&listener));
        EXPECT_EQ(stage.target->touched.listenerCount(), 0u);
        TouchHelper::removeTouchListeners(&listener);  // not set up: nothing
        // Set up once more so that the end of this scope destroys a listener that is still
        // attached.
        TouchHelper::setupTouchListeners(stage.target, &listener);
    }
    EXPECT_EQ(stage.target->touched.listenerCount(), 0u) << "its handler went with it";
    // Nothing is compared here: a handler still attached would call into the destroyed listener.
    stage.feed({{0, Phase::Began, 10, 10}, {0, Phase::Ended, 10, 10}});

    // A target that goes first leaves nothing behind to detach.
    TouchRecorder survivor;
    {
        auto gone = std::make_shared<platform::gpu::GpuQuad>(5, 5);
        TouchHelper::setupTouchListeners(gone, &survivor);
    }
    // The target is already destroyed, so removal has to cope with having no event left to detach
    // from.
    TouchHelper::removeTouchListeners(&survivor);
    EXPECT_FALSE(TouchHelper::isSetUp(&survivor));
}

TEST(TouchHelper, AListenerMayGoFromInsideItsOwnCall) {
    Stage stage;
    auto listener = std::make_unique<PinchRecorder>();
    // Kept outside the listener, whose own `calls` is destroyed along with it.
    std::vector<std::string> seen;
    listener->onCall = [&](const std::string& call) {
        seen.push_back(call);
        if (call.rfind("startPinch", 0) == 0) listener.reset();
    };
    TouchHelper::setupTouchListeners(stage.target, listener.get());
    // Touch 1's begin would normally give startPinch and then down(1), as in the pinch test. The
    // listener goes during startPinch, so neither down(1) nor the later pinchMove may follow.
    stage.feed({{0, Phase::Began, 0, 0}, {1, Phase::Began, 30, 40}, {1, Phase::Moved, 60, 80}});
    EXPECT_EQ(seen, (std::vector<std::string>{"down(0)", "startPinch 50 at 15,20"}));
    EXPECT_EQ(stage.target->touched.listenerCount(), 0u);

    TouchRecorder removing;
    removing.onCall = [&](const std::string& call) {
        if (call == "down(1)") TouchHelper::removeTouchListeners(&removing);
    };
    TouchHelper::setupTouchListeners(stage.target, &removing);
    // Touches 0 and 1 are still down from the feed above, so the first three reports finish them
    // before touch 1 begins anew.
    stage.feed({{1, Phase::Moved, 61, 81},
                {0, Phase::Ended, 0, 0},
                {1, Phase::Ended, 61, 81},
                {1, Phase::Began, 10, 10},
                {1, Phase::Ended, 10, 10}});
    // Looks at the last call alone, since the leftover touches make calls of their own first. A
    // handler that outlived the removal would have added click(1) after it.
    EXPECT_EQ(removing.calls.back(), "down(1)");
}

}  // namespace
