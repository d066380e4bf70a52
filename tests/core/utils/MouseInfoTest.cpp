/*
 * Drives the mouse tracker with pointer events on a fake stage and checks what it derives from
 * them. A hover supplies a position, and the next update turns it into difference, velocity,
 * acceleration and a smoothed average, then calls the edge and move handlers. Presses, releases
 * and leaving the stage call their handlers straight from the event, with no update between.
 * Readings are therefore checked after an update, button handlers right after the event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "framework/core/GameLoop.h"
#include "framework/core/utils/MouseInfo.h"
#include "platform/display/DisplayStage.h"

using namespace tulvane;
using platform::PointerEvent;

namespace {

// The tracker on the fake stage (640 x 960); the pointer is moved through the native
// stage's events, as the host delivers them.
class MouseInfoTest : public tulvane::testing::CoreTest {
protected:
    MouseInfo& mouse() { return MouseInfo::Get(); }
    void hover(double x, double y) {
        platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, x, y});
    }
    void press(double x, double y) {
        platform.stage.pointer.emit({0, PointerEvent::Phase::Began, x, y});
    }
    void release(double x, double y) {
        platform.stage.pointer.emit({0, PointerEvent::Phase::Ended, x, y});
    }
    // A handler that writes its event's name into `seen`.
    Callback recorder(const std::string& name) {
        // The name is copied into the handler because the argument is often a temporary. `this` is
        // captured too, so the handler must not run after the fixture is gone. Handlers share
        // `seen`, which makes their relative order visible.
        return Callback([this, name] { seen.push_back(name); });
    }
    std::vector<std::string> seen;
};

TEST_F(MouseInfoTest, FirstUpdateMeasuresFromTheOrigin) {
    mouse();
    hover(100, 50);
    mouse().update(0.02);
    // Starting from (0, 0), 100 / 0.02 = 5000. The velocity before that was 0, so the acceleration
    // is 5000 / 0.02 = 250000.
    EXPECT_DOUBLE_EQ(mouse().velocity().x, 5000);
    EXPECT_DOUBLE_EQ(mouse().velocity().y, 2500);
    EXPECT_DOUBLE_EQ(mouse().acceleration().x, 250000);
    EXPECT_DOUBLE_EQ(mouse().acceleration().y, 125000);
    // The share of the gap to close depends on elapsed time: 0.9999 of it in a full second, about
    // 0.168 in 0.02 s. That puts the average near 841 after this first step.
    const double f = 1 - std::pow(1 - 0.9999, 0.02);
    EXPECT_DOUBLE_EQ(mouse().averageVelocity().x, 5000 * f);
    EXPECT_DOUBLE_EQ(mouse().speedSq(), 5000.0 * 5000 + 2500.0 * 2500);
    EXPECT_DOUBLE_EQ(mouse().speed(), std::sqrt(5000.0 * 5000 + 2500.0 * 2500));
    EXPECT_EQ(mouse().position(), Point(100, 50));
    EXPECT_EQ(mouse().diff(), Point(100, 50));
    EXPECT_TRUE(mouse().moved());

    // The second update measures from the first position.
    hover(110, 50);
    mouse().update(0.01);
    EXPECT_DOUBLE_EQ(mouse().velocity().x, 1000);
    EXPECT_DOUBLE_EQ(mouse().velocity().y, 0);
    // The change is taken from the previous velocity and divided by this frame's own time: -4000 /
    // 0.01 = -400000.
    EXPECT_DOUBLE_EQ(mouse().acceleration().x, (1000.0 - 5000) / 0.01);
}

TEST_F(MouseInfoTest, AnUpdateWithoutElapsedTimeCountsAsStill) {
    mouse();
    hover(100, 50);
    mouse().update(0.02);
    hover(300, 400);
    int moves = 0;
    mouse().registerEvent(MouseInfo::EVENT_MOVE, Callback([&] { ++moves; }));
    // Elapsed time is the divisor for velocity and acceleration, so 0 has to be handled apart or
    // the results stop being finite. The new position is still taken over, but no move is raised
    // for it.
    mouse().update(0);
    EXPECT_EQ(mouse().speed(), 0);
    EXPECT_EQ(mouse().acceleration(), Point(0, 0));
    EXPECT_TRUE(std::isfinite(mouse().averageVelocity().x));
    EXPECT_FALSE(mouse().moved());
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(mouse().position(), Point(300, 400));
}

TEST_F(MouseInfoTest, EdgesAndZones) {
    struct Case {
        double x, y;
        bool atEdge;
        unsigned zone;
    };
    // The tolerance of 5 is inclusive: 635 is 5 away from the right side of 640 and counts, 634
    // does not. Ties between zones have fixed answers: the centre is left, the corner (640, 0) is
    // top and (0, 960) is left.
    const Case cases[] = {
        {5, 480, true, MouseInfo::ZONE_LEFT},      {635, 480, true, MouseInfo::ZONE_RIGHT},
        {6, 480, false, MouseInfo::ZONE_LEFT},     {634, 480, false, MouseInfo::ZONE_RIGHT},
        {320, 5, true, MouseInfo::ZONE_TOP},       {320, 955, true, MouseInfo::ZONE_BOTTOM},
        {320, 6, false, MouseInfo::ZONE_TOP},      {320, 480, false, MouseInfo::ZONE_LEFT},
        {640, 0, true, MouseInfo::ZONE_TOP},       {640, 96, true, MouseInfo::ZONE_RIGHT},
        {320, 954, false, MouseInfo::ZONE_BOTTOM}, {0, 960, true, MouseInfo::ZONE_LEFT},
    };
    int edges = 0;
    mouse().registerEvent(MouseInfo::EVENT_AT_EDGE, Callback([&] { ++edges; }));
    for (const Case& c : cases) {
        // The handler stays registered for the whole table, so its count starts again for each
        // row. A corner touches two edges and still raises the event once.
        edges = 0;
        hover(c.x, c.y);
        mouse().update(0.02);
        EXPECT_EQ(edges, c.atEdge ? 1 : 0) << c.x << ", " << c.y;
        EXPECT_EQ(mouse().zone(), c.zone) << c.x << ", " << c.y;
    }
}

TEST_F(MouseInfoTest, ARestingPointerRaisesNoMoveButTheEdgeEveryFrame) {
    mouse().registerEvent(MouseInfo::EVENT_MOVE, recorder("move"));
    mouse().registerEvent(MouseInfo::EVENT_AT_EDGE, recorder("edge"));
    hover(2, 480);
    mouse().update(0.02);
    mouse().update(0.02);
    mouse().update(0.02);
    // Within one update the edge handler runs before the move handler, although the move handler
    // was registered first.
    EXPECT_EQ(seen, (std::vector<std::string>{"edge", "move", "edge", "edge"}));
}

TEST_F(MouseInfoTest, HandlersAreListedOncePerRegistration) {
    int calls = 0;
    const Callback handler([&] { ++calls; });
    mouse().registerEvent(MouseInfo::EVENT_DOWN, handler);
    mouse().registerEvent(MouseInfo::EVENT_DOWN, handler);
    press(10, 10);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(mouse().buttonDown());
    // One call removes one of the two equal registrations, so the next press adds a single call: 2
    // + 1 = 3. That press is delivered even though no release came between.
    mouse().unregisterEvent(MouseInfo::EVENT_DOWN, handler);
    press(10, 10);
    EXPECT_EQ(calls, 3);
}

TEST_F(MouseInfoTest, HandlersGetTheirContext) {
    std::vector<std::string> contexts;
    const Callback handler([&](Value context) { contexts.push_back(context.asText()); });
    mouse().registerEvent(MouseInfo::EVENT_UP, handler, Value("a"));
    mouse().registerEvent(MouseInfo::EVENT_UP, handler, Value("b"));
    // Handler and context together identify a registration. Removing with "a" leaves the entry for
    // "b", although both use the same handler.
    mouse().unregisterEvent(MouseInfo::EVENT_UP, handler, Value("a"));
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(contexts, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(mouse().buttonDown());
}

TEST_F(MouseInfoTest, LeavingTheStageCallsLeaveThenEdge) {
    mouse().registerEvent(MouseInfo::EVENT_AT_EDGE, recorder("edge"));
    mouse().registerEvent(MouseInfo::EVENT_LEAVE, recorder("leave"));
    // Both handlers run without an update, and leave comes first although edge was registered
    // first.
    platform.stage.pointerLeft.emit();
    EXPECT_EQ(seen, (std::vector<std::string>{"leave", "edge"}));
}

TEST_F(MouseInfoTest, UnregisteringAllKeepsTheStageAndTheRing) {
    mouse().registerEvent(MouseInfo::EVENT_DOWN, recorder("old"));
    mouse().setHistoryLength(3);
    mouse().setEdgeTolerance(50);
    hover(100, 50);
    mouse().update(0.02);
    press(10, 10);
    // This drops the handlers and resets button, motion and edge tolerance, but keeps the ring
    // length of 3. The tracker goes on listening to the stage, which the later press that reaches
    // "new" depends on.
    mouse().unRegisterAllEvents();
    EXPECT_FALSE(mouse().buttonDown());
    EXPECT_EQ(mouse().velocity(), Point(0, 0));
    EXPECT_EQ(mouse().historyLength(), 3);
    EXPECT_TRUE(mouse().history().size() <= 1);

    mouse().registerEvent(MouseInfo::EVENT_DOWN, recorder("new"));
    int edges = 0;
    mouse().registerEvent(MouseInfo::EVENT_AT_EDGE, Callback([&] { ++edges; }));
    press(10, 10);
    // x = 20 lies within the tolerance of 50 set earlier but outside 5, so an edge event here
    // would mean that the old tolerance survived.
    hover(20, 480);
    mouse().update(0.02);
    EXPECT_EQ(seen, (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(edges, 0) << "the tolerance is back at 5";
}

TEST_F(MouseInfoTest, HistoryLength) {
    // Three slots: the ring fills as the index reaches each.
    mouse().setHistoryLength(3);
    // Writing starts at slot 1: 10 goes to slot 1, 20 to slot 2, 30 wraps to slot 0, and 40
    // overwrites the 10. The velocity uses the two latest points, (40 - 30) / 0.1 = 100.
    for (double x : {10.0, 20.0, 30.0, 40.0}) {
        hover(x, 100);
        mouse().update(0.1);
    }
    ASSERT_EQ(mouse().history().size(), 3u);
    EXPECT_EQ(mouse().history()[0], Point(30, 100));
    EXPECT_EQ(mouse().history()[1], Point(40, 100));
    EXPECT_EQ(mouse().history()[2], Point(20, 100));
    EXPECT_DOUBLE_EQ(mouse().velocity().x, 100);

    // One slot: previous and current share it, so the pointer never moves.
    mouse().setHistoryLength(1);
    hover(200, 100);
    mouse().update(0.1);
    hover(300, 100);
    mouse().update(0.1);
    EXPECT_EQ(mouse().velocity(), Point(0, 0));
    EXPECT_EQ(mouse().position(), Point(300, 100));
    EXPECT_EQ(mouse().history().size(), 3u) << "slots beyond a shorter ring stay";
}

TEST_F(MouseInfoTest, TheSmoothingCanBeReplaced) {
    // The function writes its result into `average` by reference. Copying the velocity makes the
    // outcome plain: 30 / 0.5 = 60 and 60 / 0.5 = 120.
    mouse().setCalculateAverageVelocityFunction(
        [](Point& average, const Point& velocity, double) { average = velocity; });
    hover(30, 60);
    mouse().update(0.5);
    EXPECT_EQ(mouse().averageVelocity(), Point(60, 120));
    // Null brings the built-in smoothing back. The pointer rests, so the velocity is 0, and a full
    // second closes 0.9999 of the gap: 60 falls to about 0.006.
    mouse().setCalculateAverageVelocityFunction(nullptr);
    hover(30, 60);
    mouse().update(1);
    EXPECT_DOUBLE_EQ(mouse().averageVelocity().x, 60 + (0 - 60) * 0.9999);
}

TEST_F(MouseInfoTest, AChangedPositionIsReported) {
    hover(100, 50);
    mouse().update(0.02);
    // position() hands out a reference to the tracker's own point, so this write changes its
    // stored state. The next update finds the point altered and reports one error.
    const_cast<Point&>(mouse().position()).x = 7;
    mouse().update(0.02);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("someone fucked up the point"), std::string::npos);
}

TEST_F(MouseInfoTest, RunsOnTheFrameLoop) {
    mouse();
    hover(100, 50);
    // No direct update call is made: 100 / 0.02 = 5000 shows that the loop reaches the tracker
    // with the frame's time.
    GameLoop::Get().update(0.02);
    EXPECT_DOUBLE_EQ(mouse().velocity().x, 5000);
}

}  // namespace
