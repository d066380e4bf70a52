/*
 * Exercises the time slice graph by itself, without profiler, clock or stage, by calling its frame
 * hooks directly and passing milliseconds to add. Between frameBegan and frameEnded bookings pile
 * up per name; the end of the frame turns them into one row of stacked bars, clears the times and
 * drops slices that had no booking. The last test follows the key, which is sorted and rebuilt on
 * a countdown that runs while the key is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/profile/TimeSliceGraph.h"

using namespace tulvane;

namespace {

// Keeps the graph's own order, which is how the tests tell whether a sort took place.
std::vector<std::string> Names(const TimeSliceGraph& graph) {
    std::vector<std::string> names;
    for (const auto& s : graph.slices()) names.push_back(s.name);
    return names;
}

// A frame without bookings, which makes the graph drop the slices it still holds.
void Frame(TimeSliceGraph& graph) {
    graph.frameBegan();
    graph.frameEnded();
}

TEST(TimeSliceGraphTest, FrameDrawsStackedBarsAndDropsSlicesNotBooked) {
    TimeSliceGraph graph(200, 4, nullptr, nullptr);
    graph.frameBegan();
    graph.add("walk", 2);
    graph.add("seat", 5);
    // Adds to the first booking: 2 + 1 = 3 ms make 9 pixels at 3 pixels a millisecond. seat is
    // stacked behind it at 9 with 5 * 3 = 15 pixels.
    graph.add("walk", 1);
    graph.frameEnded();

    ASSERT_EQ(graph.rows().size(), 4u);
    const TimeSliceGraph::Row& row = graph.rows().back();
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].start, 0);
    EXPECT_EQ(row[0].length, 9);
    EXPECT_EQ(row[0].colour, TimeSliceGraph::kColours[0]);
    EXPECT_EQ(row[1].start, 9);
    EXPECT_EQ(row[1].length, 15);
    EXPECT_EQ(row[1].colour, TimeSliceGraph::kColours[1]);
    EXPECT_TRUE(graph.rows().front().empty());
    // Drawing clears the times but keeps the slices booked in this frame, so their places and
    // colours carry over.
    for (const auto& s : graph.slices()) EXPECT_EQ(s.time, 0u) << s.name;

    graph.frameBegan();
    graph.add("seat", 1);
    graph.frameEnded();
    EXPECT_EQ(Names(graph), std::vector<std::string>{"seat"});
    EXPECT_EQ(graph.rows().back().size(), 1u);
    // The newest row is at the back, so the row with two bars has moved from index 3 to index 2.
    EXPECT_EQ(graph.rows()[2].size(), 2u) << "the previous row scrolled up";

    Frame(graph);
    EXPECT_TRUE(graph.slices().empty());
}

TEST(TimeSliceGraphTest, FrameEndWithoutItsBeginDrawsNothing) {
    TimeSliceGraph graph(200, 2, nullptr, nullptr);
    graph.add("walk", 3);
    // Without frameBegan this is not a whole frame: no bar is drawn, and the 3 ms are neither
    // cleared nor lost.
    graph.frameEnded();
    EXPECT_TRUE(graph.rows().back().empty());
    EXPECT_EQ(graph.slices().at(0).time, 3u) << "kept for the next frame";
}

TEST(TimeSliceGraphTest, FourteenthSliceGetsColourZeroAndShowsNoBars) {
    TimeSliceGraph graph(200, 2, nullptr, nullptr);
    graph.frameBegan();
    // Fourteen bars of 3 pixels take 42 of the 200 available, so the width cuts none of them off.
    for (int i = 0; i < 14; ++i) graph.add("slice" + std::to_string(i), 1);
    graph.frameEnded();
    // Thirteen colours are followed by 0. The last slice still gets its place in the row, but with
    // alpha 0 its bar can't be seen.
    const std::vector<std::uint32_t> expected = {
        0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF,
        0xFF88FF00, 0xFF8800FF, 0xFFFF8800, 0xFF0088FF, 0xFFFF0088, 0xFF00FF88, 0x00000000};
    const TimeSliceGraph::Row& row = graph.rows().back();
    ASSERT_EQ(row.size(), 14u);
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(graph.slices()[i].colour, expected[i]) << i;
        EXPECT_EQ(row[i].colour, expected[i]) << i;
    }
    EXPECT_EQ(row[13].colour >> 24, 0u) << "fully transparent";
}

TEST(TimeSliceGraphTest, NewSliceTakesTheColourOfTheCurrentCount) {
    TimeSliceGraph graph(200, 2, nullptr, nullptr);
    graph.add("a", 1);
    graph.add("b", 1);
    // A new slice's colour index is the number of slices at that moment. b was added as the second
    // and got index 1; with a gone one slice is left, so c gets index 1 too and shares b's colour.
    graph.remove("a");
    graph.add("c", 1);
    EXPECT_EQ(Names(graph), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(graph.slices()[0].colour, graph.slices()[1].colour);
}

TEST(TimeSliceGraphTest, ShownKeySortsAndRebuildsEveryThirtyFirstFrame) {
    TimeSliceGraph graph(200, 2, nullptr, nullptr);
    graph.x = 440;
    graph.rollOverKey = true;
    // Books in the fixed order a, b, c, so another order in the list can come from a sort alone. A
    // booking of 0 still counts as one, which keeps c in the list further down.
    auto book = [&](unsigned a, unsigned b, unsigned c) {
        graph.frameBegan();
        graph.add("a", a);
        graph.add("b", b);
        graph.add("c", c);
        graph.frameEnded();
    };
    book(1, 5, 3);
    EXPECT_EQ(Names(graph), (std::vector<std::string>{"a", "b", "c"})) << "hidden: no sort";
    EXPECT_EQ(graph.sortCountdown(), 0) << "stands still while hidden";

    graph.pointerOver();
    book(1, 5, 3);
    EXPECT_EQ(Names(graph), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(graph.sortCountdown(), TimeSliceGraph::SORT_PERIOD);
    const TimeSliceGraph::Key& key = graph.key();
    EXPECT_EQ(key.x, 440);
    EXPECT_EQ(key.background.width, 200);
    EXPECT_EQ(key.background.height, 75);
    EXPECT_EQ(key.background.colour, 0xFFFFFFu);
    EXPECT_EQ(key.background.alpha, 0.5);
    ASSERT_EQ(key.entries.size(), 3u);
    struct Place {
        double frameY, swatchY, textY;
    };
    // Entries are 25 pixels apart, so three of them make the background 75 high. The frame is 22
    // wide and starts one pixel before the 20 pixel swatch, which leaves a border of one pixel on
    // either side.
    const std::vector<Place> places = {{4, 5, 5}, {29, 30, 30}, {54, 55, 55}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto& e = key.entries[i];
        EXPECT_EQ(e.frame.x, 4);
        EXPECT_EQ(e.frame.y, places[i].frameY) << i;
        EXPECT_EQ(e.frame.width, 22);
        EXPECT_EQ(e.frame.alpha, 0.5);
        EXPECT_EQ(e.swatch.x, 5);
        EXPECT_EQ(e.swatch.y, places[i].swatchY) << i;
        EXPECT_EQ(e.swatch.width, 20);
        EXPECT_EQ(e.swatch.alpha, 1);
        EXPECT_EQ(e.name.x, 30);
        EXPECT_EQ(e.name.y, places[i].textY) << i;
        EXPECT_EQ(e.name.height, 20);
        EXPECT_EQ(e.name.width, 200);
    }
    EXPECT_EQ(key.entries[0].name.text, "b");
    // b keeps the colour it was added with although it now stands first. The mask drops the alpha,
    // which the swatch holds in a field of its own.
    EXPECT_EQ(key.entries[0].swatch.colour, TimeSliceGraph::kColours[1] & 0xFFFFFFu);

    // These frames use up the countdown while the old order stands, although a now leads with 9
    // ms. The sort comes with the frame that finds the count at 0.
    for (int frame = 0; frame < TimeSliceGraph::SORT_PERIOD; ++frame) book(9, 1, 0);
    EXPECT_EQ(Names(graph), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(graph.sortCountdown(), 0);
    book(9, 1, 0);
    EXPECT_EQ(Names(graph), (std::vector<std::string>{"a", "b", "c"})) << "the 31st frame";

    graph.pointerOut();
    auto bookOnlyB = [&] {
        graph.frameBegan();
        graph.add("b", 4);
        graph.frameEnded();
    };
    for (int frame = 0; frame < 40; ++frame) bookOnlyB();
    EXPECT_EQ(graph.sortCountdown(), TimeSliceGraph::SORT_PERIOD) << "stands still while hidden";
    graph.pointerOver();
    for (int frame = 0; frame < TimeSliceGraph::SORT_PERIOD; ++frame) bookOnlyB();
    // The slices a and c went during the hidden frames, but their entries stay in the key until
    // the countdown allows a rebuild.
    EXPECT_EQ(graph.key().entries.size(), 3u);
    bookOnlyB();
    EXPECT_EQ(graph.key().entries.size(), 1u) << "entries of gone slices removed";
    EXPECT_EQ(graph.key().background.height, 25);
}

}  // namespace
