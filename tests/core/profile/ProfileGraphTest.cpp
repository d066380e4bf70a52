/*
 * Drives a scrolling graph with known values and checks its scale, bars, texts and roll-over key.
 * The fixture supplies the value source and counts the self-measurement callbacks; each test fills
 * values first, then calls update once per frame. The window has as many samples as the graph is
 * wide and starts out full of zeros, which count in the averages. Samples are listed newest first,
 * columns newest last.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "framework/profile/ProfileGraph.h"

using namespace tulvane;

namespace {

// A graph fed from a list of values, one per sample.
class ProfileGraphTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, so a graph must not outlive it. Reading with at() makes a
    // test throw if the graph samples more often than values has entries.
    ProfileGraph makeGraph(int width, int height, int xScale, bool autoCeil, bool autoFloor,
                           bool highWater) {
        return ProfileGraph([this] { return values.at(next++); }, width, height, xScale, 1,
                            autoCeil, autoFloor, highWater, [this] { ++selfStarts; },
                            [this] { ++selfStops; });
    }

    std::vector<double> values;
    std::size_t next = 0;
    int selfStarts = 0;
    int selfStops = 0;
};

TEST_F(ProfileGraphTest, SamplesEveryXScaleFramesInsideTheOwnersSelfMeasurement) {
    values = {7, 9};
    ProfileGraph graph = makeGraph(3, 30, 10, false, false, false);
    for (int frame = 1; frame <= 9; ++frame) graph.update();
    EXPECT_EQ(next, 0u) << "nothing sampled before the tenth frame";
    EXPECT_EQ(graph.samples(), (std::deque<double>{0, 0, 0}));
    graph.update();
    EXPECT_EQ(graph.samples(), (std::deque<double>{7, 0, 0}));
    for (int frame = 11; frame <= 20; ++frame) graph.update();
    EXPECT_EQ(graph.samples(), (std::deque<double>{9, 7, 0}));
    // The callbacks run on every update, also on the 18 frames that take no sample.
    EXPECT_EQ(selfStarts, 20);
    EXPECT_EQ(selfStops, 20);
}

TEST_F(ProfileGraphTest, AdaptiveCeilingFollowsTheWindowAndTheMarkKeepsDroppedPeaks) {
    // Window of two samples, 100 pixels high, ceiling 100 at first, floor fixed at 0.
    values = {50, 200, 10, 10};
    ProfileGraph graph = makeGraph(2, 100, 1, true, false, true);
    struct Step {
        double ceiling, mark, average;
        std::string curVal, avgVal;
        double lastBar;
    };
    // A rescale sets the ceiling to 1.25 times the window's largest sample: 50 gives 62.5 and 10
    // gives 12.5. A bar is value / ceiling x 100 pixels, so 10 of 62.5 is 16, and it is capped at
    // the height, so 200 fills the column.
    const std::vector<Step> steps = {
        {100, 50, 25, "50", "25", 50},
        // Above the ceiling: rescaled to the window before the sample joins it.
        {62.5, 200, 125, "200", "125", 100},
        // 50 leaves the window; not above ceiling / 1.25, so no rescale.
        {62.5, 200, 105, "10", "105", 16},
        // 200 leaves: rescaled to the remaining 10; the mark keeps the dropped peak.
        {12.5, 200, 10, "10", "10", 80},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        graph.update();
        const Step& s = steps[i];
        EXPECT_DOUBLE_EQ(graph.ceiling(), s.ceiling) << "sample " << i;
        EXPECT_EQ(graph.floor(), 0) << "sample " << i;
        EXPECT_DOUBLE_EQ(graph.highWaterMark(), s.mark) << "sample " << i;
        EXPECT_DOUBLE_EQ(graph.average(), s.average) << "sample " << i;
        EXPECT_EQ(graph.curVal.text, s.curVal) << "sample " << i;
        EXPECT_EQ(graph.avgVal.text, s.avgVal) << "sample " << i;
        ASSERT_EQ(graph.columns().size(), 2u);
        EXPECT_DOUBLE_EQ(graph.columns().back().bar, s.lastBar) << "sample " << i;
    }
    // The redraw drew the window again at the new scale: 10 of 12.5 is 80 pixels, and
    // the mark of 200 lies above the bitmap.
    EXPECT_DOUBLE_EQ(graph.columns().front().bar, 80);
    // A mark above the bitmap has no row at all, rather than one at the edge.
    EXPECT_FALSE(graph.columns().front().markRow.has_value());
}

TEST_F(ProfileGraphTest, AdaptiveFloorStartsFromTheWindowAndMarkRowIsDrawn) {
    values = {40, 40};
    ProfileGraph graph = makeGraph(2, 100, 1, true, true, true);
    // Before the first sample the floor is the largest double, so the window's values can pull it
    // down.
    EXPECT_EQ(graph.floor(), std::numeric_limits<double>::max());
    graph.update();
    EXPECT_EQ(graph.floor(), 0) << "the window's zeros";
    graph.update();
    EXPECT_DOUBLE_EQ(graph.ceiling(), 50);
    // 40 of 50: an 80-pixel bar, and the mark at 40 on row 100 - 80.
    EXPECT_DOUBLE_EQ(graph.columns().back().bar, 80);
    ASSERT_TRUE(graph.columns().back().markRow.has_value());
    EXPECT_DOUBLE_EQ(*graph.columns().back().markRow, 20);
}

TEST_F(ProfileGraphTest, GraphWithoutMarkDrawsNone) {
    values = {5};
    ProfileGraph graph = makeGraph(4, 75, 1, false, false, false);
    graph.update();
    EXPECT_EQ(graph.highWaterMark(), std::numeric_limits<double>::max());
    // The ceiling starts at the graph's height, so a value of 5 is a bar of 5 pixels.
    EXPECT_DOUBLE_EQ(graph.columns().back().bar, 5);
    EXPECT_FALSE(graph.columns().back().markRow.has_value());
    // One sample was taken, so the oldest of the four columns is still untouched.
    EXPECT_FALSE(graph.columns().front().drawn);
}

// The form is chosen before rounding: 999.5 is below 1000 and prints as 1000, without a k. Halves
// round up, so -3.5 gives -3. Thousands keep three decimals and millions six, so whole units stay
// readable.
TEST_F(ProfileGraphTest, ValueTexts) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {999.4, "999"},
        {999.5, "1000"},
        {-3.5, "-3"},
        {1000, "1.000k"},
        {123456, "123.456k"},
        {999999, "999.999k"},
        {1000000, "1.000000M"},
        {2500000, "2.500000M"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ProfileGraph::FormatValue(value), text) << value;
    }
}

// The key's text is built when the pointer enters and stays frozen while shown, even though the
// second sample changes the ceiling and the highest value. Leaving and entering again builds it
// anew from the current state.
TEST_F(ProfileGraphTest, KeyIsRebuiltOnlyWhileHidden) {
    values = {50, 200};
    ProfileGraph graph = makeGraph(2, 100, 1, true, false, true);
    graph.x = 12;
    graph.y = 34;
    graph.rollOverKey = true;
    graph.update();
    graph.pointerOver();
    ASSERT_TRUE(graph.keyShown());
    const ProfileGraph::Key& key = graph.key();
    EXPECT_EQ(key.x, 12);
    EXPECT_EQ(key.y, 34);
    EXPECT_EQ(key.text.x, 10);
    EXPECT_EQ(key.text.y, 10);
    EXPECT_EQ(key.text.width, 2);
    EXPECT_EQ(key.text.height, 60);
    EXPECT_EQ(key.text.colour, 0xFFFFFFu);
    EXPECT_EQ(key.text.text, "y_max: 100\ny_min: 0\nhighest: 50");

    graph.update();
    EXPECT_EQ(graph.key().text.text, "y_max: 100\ny_min: 0\nhighest: 50") << "shown: kept";
    graph.pointerOut();
    graph.pointerOver();
    // The ceiling is now 62.5, which the key rounds to 63.
    EXPECT_EQ(graph.key().text.text, "y_max: 63\ny_min: 0\nhighest: 200");
}

// rollOverKey is left at its default here, so the pointer brings up no key.
TEST_F(ProfileGraphTest, GraphWithoutRollOverKeyShowsNone) {
    values = {1};
    ProfileGraph graph = makeGraph(2, 10, 1, false, false, false);
    graph.pointerOver();
    EXPECT_FALSE(graph.keyShown());
}

}  // namespace
