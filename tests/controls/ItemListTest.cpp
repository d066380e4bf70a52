/*
 * Tests a scrolling list that makes cells only for the rows in view and reuses them as it scrolls.
 * The fixture puts a 200 x 300 list on the stage of KitTest and records its signals in two
 * vectors. Each test fills the list, then changes it by direct calls or by fed touches, with time
 * moving only when the test steps the clock. After a change, expectRowsInPlace compares the cells
 * with the range the grid reports, so reuse that leaves a stale item, index or position shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KitWorld.h"
#include "platform/controls/ItemList.h"

using namespace tulvane::platform;
using namespace tulvane::platform::controls;

namespace {

// A row 200 x 30 that counts how often it was given an item.
class Row : public ListCell {
public:
    // The height of 30 must agree with the 30.0 in expectRowsInPlace and with the pixel figures in
    // the tests.
    Row() { setBackground(std::make_shared<gpu::GpuQuad>(200, 30, 0x808080)); }
    int binds = 0;

protected:
    void dataChanged() override { ++binds; }
};

std::shared_ptr<ItemSeries> Numbers(int count) {
    std::vector<ListItem> items;
    // The text is the item's starting index, so a test can tell which item it got even after rows
    // have moved.
    for (int i = 0; i < count; ++i) items.push_back(ListItem::Text(std::to_string(i)));
    return std::make_shared<ItemSeries>(std::move(items));
}

// A list 200 x 300 at (20, 40) of rows 30 high: ten rows in view.
class ItemListTest : public KitTest {
protected:
    ItemListTest() {
        list->setCellMaker([] { return std::make_shared<Row>(); });
        list->setSize(200, 300);
        list->setPosition(20, 40);
        root->addChild(list);
        list->change.connect([this] { picks.push_back(list->pick()); });
        list->rendererAdd.connect([this](ListCell& cell) { added.push_back(cell.index()); });
    }

    // Every row in view shows its own item at its own place, and no other row shows.
    void expectRowsInPlace() {
        // The range is half open: end is the first row past the view, so end - first is the count
        // of rows.
        const auto [first, end] = list->grid().inView(list->scrollX(), list->scrollY());
        EXPECT_EQ(list->cellsShown(), end - first);
        for (int i = first; i < end; ++i) {
            const auto cell = list->cellAt(i);
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_NE(cell, nullptr) << i;
            EXPECT_TRUE(cell->visible());
            EXPECT_EQ(cell->index(), i);
            EXPECT_EQ(cell->data(), list->items()->at(i)) << i;
            EXPECT_EQ(cell->y(), 30.0 * i) << i;
        }
    }

    std::shared_ptr<ItemList> list = std::make_shared<ItemList>();
    std::vector<int> picks, added;
};

}  // namespace

TEST_F(ItemListTest, ALongListMakesRowsOnlyForWhatIsInView) {
    list->setItems(Numbers(10000));
    EXPECT_EQ(list->cellsShown(), 10);
    EXPECT_EQ(list->maxScrollY(), 10000 * 30 - 300);
    expectRowsInPlace();
    const int made = list->cellsMade();
    EXPECT_LE(made, 11);
    // The step exceeds the 300 in view, so no row stays from one stop to the next. The first lands
    // 17 into row 32, which brings rows 32 to 42 into view: eleven, two of them cut.
    for (double y = 0; y <= list->maxScrollY(); y += 977) {
        list->scrollTo(0, y);
        expectRowsInPlace();
    }
    list->scrollTo(0, 1e9);
    EXPECT_EQ(list->scrollY(), list->maxScrollY());
    expectRowsInPlace();
    EXPECT_LE(list->cellsMade(), 12) << "rows out of view come back for the items in view";
    // The signal comes once for a cell made and not again when it is reused.
    EXPECT_EQ(static_cast<int>(added.size()), list->cellsMade());
    EXPECT_EQ(added.front(), 0);
}

TEST_F(ItemListTest, ATapPicksARowAndADragScrollsWithoutPicking) {
    list->setItems(Numbers(100));
    // The list starts at y = 40, so this is 5 px into row 3.
    tap(50, 40 + 3 * 30 + 5);
    EXPECT_EQ(list->pick(), 3);
    EXPECT_TRUE(list->cellAt(3)->selected());
    ASSERT_NE(list->pickedItem(), nullptr);
    EXPECT_EQ(list->pickedItem()->text(), "3");

    // The content follows the finger from where it passed the threshold (the first move
    // of 10); held still, it stays where it is let go.
    drag(50, 300, 50, 200, 10, 0.05, 0.2);
    EXPECT_FALSE(list->moving());
    EXPECT_EQ(list->pick(), 3);
    // Ten moves of 10 px, less the one spent on the threshold, scroll 9 x 10 = 90.
    EXPECT_EQ(list->scrollY(), 90);
    EXPECT_FALSE(TouchClaim::Held(0)) << "the claim ends with the touch";
    expectRowsInPlace();

    list->setPick(-1);
    // The drag adds no entry: 3 is from the tap, -1 from clearing the pick.
    EXPECT_EQ(picks, (std::vector<int>{3, -1}));
}

TEST_F(ItemListTest, AThrowRunsOnTheClockAndSlowsToAStop) {
    list->setItems(Numbers(1000));
    drag(50, 300, 50, 100, 10, 1.0 / 60);  // 200 px in a sixth of a second
    const double released = list->scrollY();
    ASSERT_TRUE(list->moving());
    advance(0.1);
    EXPECT_GT(list->scrollY(), released);
    // 1200 frames are 20 s of clock time; a throw still running then fails the test.
    ASSERT_TRUE(runUntil([&] { return !list->moving(); }, 1200));
    EXPECT_GT(list->scrollY(), released + 500);
    expectRowsInPlace();
    EXPECT_LE(list->cellsMade(), 12);

    // A touch stops a throw at once and is no tap on the row under it.
    drag(50, 300, 50, 100, 10, 1.0 / 60);
    ASSERT_TRUE(list->moving());
    const double at = list->scrollY();
    tap(50, 100);
    EXPECT_FALSE(list->moving());
    EXPECT_EQ(list->scrollY(), at);
    EXPECT_EQ(list->pick(), -1);
}

TEST_F(ItemListTest, WithPageSnappingARelaseGlidesToAPage) {
    TileGridLayout::Options options;
    options.paging = TileGridLayout::Paging::Vertical;
    list->setLayoutOptions(options);
    list->setPageSnap(true);
    list->setItems(Numbers(100));
    // A page holds ten rows of 30, so 100 items fill ten pages.
    EXPECT_EQ(list->grid().pages(), 10);

    drag(50, 300, 50, 200, 10, 0.05, 0.2);  // a third of a page, held: back to page 0
    ASSERT_TRUE(runUntil([&] { return !list->moving(); }));
    EXPECT_EQ(list->scrollY(), 0);

    drag(50, 300, 50, 200, 5, 1.0 / 60);  // as far, fast: on to page 1
    ASSERT_TRUE(runUntil([&] { return !list->moving(); }));
    EXPECT_EQ(list->scrollY(), 300);
    expectRowsInPlace();

    list->setPageSnap(false);
    drag(50, 300, 50, 200, 10, 0.05, 0.2);
    ASSERT_TRUE(runUntil([&] { return !list->moving(); }));
    // The drag starts from page 1, so it ends at 300 + 90.
    EXPECT_EQ(list->scrollY(), 390) << "scrolls freely";
}

TEST_F(ItemListTest, ChangesOfTheItemsReachTheRows) {
    auto items = Numbers(30);
    list->setItems(items);
    list->setPick(5);
    auto row2 = std::dynamic_pointer_cast<Row>(list->cellAt(2));
    // Read after the setup, so that only the bind caused by refreshAt counts.
    const int binds = row2->binds;
    items->refreshAt(2);
    EXPECT_EQ(row2->binds, binds + 1);

    items->eraseAt(0);
    EXPECT_EQ(list->pick(), 4) << "the picked item keeps its pick";
    expectRowsInPlace();
    // This erases the picked item itself, so the pick is cleared and signalled, not moved to a
    // neighbour.
    items->erase(items->at(4));
    EXPECT_EQ(list->pick(), -1);
    items->insertAt(0, ListItem::Text("new"));
    EXPECT_EQ(list->cellAt(0)->data().text(), "new");
    expectRowsInPlace();

    list->scrollTo(0, 200);
    list->setPick(1);
    // One row of 30 is shorter than the view, so the scroll of 200 has to fall back to 0.
    items->replaceAll({ListItem::Text("a")});
    EXPECT_EQ(list->scrollY(), 0);
    EXPECT_EQ(list->pick(), -1);
    EXPECT_EQ(list->cellsShown(), 1);
    // The shift from 5 to 4 is missing here because the same item stayed picked: a new index alone
    // sends no change.
    EXPECT_EQ(picks, (std::vector<int>{5, -1, 1, -1}));

    list->setItems(Numbers(0));
    EXPECT_EQ(list->cellsShown(), 0);
    // Without rows the limit is 0, not 0 - 300.
    EXPECT_EQ(list->maxScrollY(), 0);
}

TEST_F(ItemListTest, ANewHeightShowsMoreRows) {
    list->setItems(Numbers(100));
    list->setHeight(600);
    // 600 / 30 = 20 rows, with no new call to setItems.
    EXPECT_EQ(list->cellsShown(), 20);
    expectRowsInPlace();
}
