/*
 * Checks the arithmetic of a tile grid without any stage or nodes: how many columns, rows and
 * pages fit, where a tile lies, and which items are in view at a scroll position. A table of cases
 * covers the ways of paging, and a second test places items inside their tiles. Options are set
 * before measuring, because the measured results are what the checks read.
 */
#include <gtest/gtest.h>

#include "platform/controls/TileGridLayout.h"

using namespace tulvane::platform::controls;
using Paging = TileGridLayout::Paging;
using Align = TileGridLayout::Align;

namespace {

// One layout with its results. Rows and pages are 0 where paging is off, and the items in view run
// from `first` up to but not including `end`.
struct Case {
    const char* what;
    Paging paging;
    double hGap, vGap;
    Align boxH;
    int count;
    // expected
    int columns, rows, pages;
    double contentW, contentH;
    int probe;
    double probeX, probeY;  // the probe item's tile
    double scrollX, scrollY;
    int first, end;  // in view at that scroll
};

// A view of 200 x 100 and items of 60 x 30.
const Case kCases[] = {
    {"rows without paging", Paging::None, 0, 0, Align::Start, 20, 3, 0, 0, 180, 210, 4, 60, 30, 0,
     0, 0, 12},
    {"rows scrolled part way", Paging::None, 0, 0, Align::Start, 20, 3, 0, 0, 180, 210, 19, 60, 180,
     0, 45, 3, 15},
    {"gaps take room from the columns", Paging::None, 20, 10, Align::Start, 10, 2, 0, 0, 140, 190,
     3, 80, 40, 0, 0, 0, 6},
    {"the grid centred in the view", Paging::None, 0, 0, Align::Center, 3, 3, 0, 0, 180, 30, 1, 70,
     0, 0, 0, 0, 3},
    {"vertical pages", Paging::Vertical, 0, 0, Align::Start, 20, 3, 3, 3, 200, 300, 10, 60, 100, 0,
     100, 9, 18},
    {"vertical pages between two", Paging::Vertical, 0, 0, Align::Start, 20, 3, 3, 3, 200, 300, 9,
     0, 100, 0, 50, 3, 15},
    {"horizontal pages", Paging::Horizontal, 0, 0, Align::Start, 20, 3, 3, 3, 600, 100, 10, 260, 0,
     0, 0, 0, 9},
    {"horizontal pages between two", Paging::Horizontal, 0, 0, Align::Start, 20, 3, 3, 3, 600, 100,
     19, 460, 0, 300, 0, 9, 20},
    {"no items", Paging::Vertical, 0, 0, Align::Start, 0, 3, 3, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0},
};

}  // namespace

TEST(TileGridLayout, PlacesTilesAndFindsThoseInView) {
    for (const Case& c : kCases) {
        TileGridLayout grid;
        TileGridLayout::Options options;
        options.paging = c.paging;
        options.hGap = c.hGap;
        options.vGap = c.vGap;
        options.boxH = c.boxH;
        grid.setOptions(options);
        grid.measure(200, 100, 60, 30, c.count);
        EXPECT_EQ(grid.columns(), c.columns) << c.what;
        EXPECT_EQ(grid.rows(), c.rows) << c.what;
        EXPECT_EQ(grid.pages(), c.pages) << c.what;
        EXPECT_EQ(grid.contentWidth(), c.contentW) << c.what;
        EXPECT_EQ(grid.contentHeight(), c.contentH) << c.what;
        const auto tile = grid.tileAt(c.probe);
        EXPECT_EQ(tile.x, c.probeX) << c.what;
        EXPECT_EQ(tile.y, c.probeY) << c.what;
        EXPECT_EQ(grid.inView(c.scrollX, c.scrollY), std::make_pair(c.first, c.end)) << c.what;
    }
}

TEST(TileGridLayout, ItemsSitInTheirTilesByTheTileAlignment) {
    TileGridLayout grid;
    grid.measure(200, 100, 60, 30, 4);
    // The spare room is halved: 60 + (60 - 40) / 2 = 70 across and (30 - 10) / 2 = 10 down.
    auto at = grid.place(1, 40, 10);  // centred both ways in the tile at (60, 0)
    EXPECT_EQ(at.x, 70);
    EXPECT_EQ(at.y, 10);
    TileGridLayout::Options options;
    options.tileH = Align::End;
    options.tileV = Align::Start;
    options.squareTiles = true;
    grid.setOptions(options);
    // Measured again with the same sizes, so that the new options take effect. The square tile
    // takes the item's larger side, 60, as its height.
    grid.measure(200, 100, 60, 30, 4);
    EXPECT_EQ(grid.tileHeight(), 60);
    at = grid.place(1, 40, 10);
    // At the end of its tile the item starts at 60 + 60 - 40 = 80.
    EXPECT_EQ(at.x, 80);
    EXPECT_EQ(at.y, 0);
}
