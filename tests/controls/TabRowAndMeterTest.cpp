/*
 * Checks a row of tabs that a maker function supplies one by one, and a meter whose fill is
 * stretched to a share of its track. The tab fixture counts the tabs made and records each
 * selection the row signals, so a test can tell a new layout from new tabs and a real change from
 * a repeated one. The meter test sets values inside and outside 0 to 1 and reads the fill's width
 * back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KitWorld.h"
#include "platform/controls/ProgressMeter.h"
#include "platform/controls/TabRow.h"

using namespace tulvane::platform;
using namespace tulvane::platform::controls;

namespace {

class TabRowTest : public KitTest {
protected:
    // A row of `count` items whose maker hands out `available` tabs, 50 wide each.
    std::shared_ptr<TabRow> makeRow(int count, int available) {
        auto row = std::make_shared<TabRow>();
        // Returning null tells the row that no more tabs can be had. The count in the fixture also
        // numbers the names, so they show the order of making.
        row->setTabMaker([this, available]() -> std::shared_ptr<TapButton> {
            if (made >= available) return nullptr;
            auto tab = std::make_shared<TapButton>();
            tab->setName("tab" + std::to_string(made++));
            tab->setSkin(TapButton::State::Up, Box(50, 20));
            return tab;
        });
        // Connected before the items are set, so that the first selection is recorded too. The row
        // is captured as a raw pointer because a shared one, held by the row's own signal, would
        // keep the row alive for good.
        row->change.connect([this, r = row.get()] { changes.push_back(r->selected()); });
        row->setItems(
            std::make_shared<ItemSeries>(std::vector<ListItem>(static_cast<std::size_t>(count))));
        root->addChild(row);
        return row;
    }
    int made = 0;
    std::vector<int> changes;
};

}  // namespace

TEST_F(TabRowTest, TabsAreMadeOnceInItemOrderAndTheFirstIsSelected) {
    auto row = makeRow(3, 3);
    ASSERT_EQ(row->tabs().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row->tabs()[static_cast<std::size_t>(i)]->name(), "tab" + std::to_string(i));
        EXPECT_EQ(row->tabs()[static_cast<std::size_t>(i)]->x(), 50.0 * i);
    }
    EXPECT_EQ(row->selected(), 0);
    EXPECT_TRUE(row->tabs()[0]->selected());
    EXPECT_EQ(changes, std::vector<int>{0});
    row->validate();
    // The third tab moves from 100 to 2 * (50 + 5) = 110.
    row->setGap(5);
    EXPECT_EQ(made, 3) << "laying out again makes no tabs";
    EXPECT_EQ(row->tabs()[2]->x(), 110);
}

TEST_F(TabRowTest, ATapSelectsItsTabAndSelectingTheSameAgainChangesNothing) {
    auto row = makeRow(3, 3);
    tap(120, 10);  // the third tab
    EXPECT_EQ(row->selected(), 2);
    EXPECT_TRUE(row->tabs()[2]->selected());
    EXPECT_FALSE(row->tabs()[0]->selected());
    // Of these four calls only the last selects another tab that exists, so it alone adds to the
    // changes.
    tap(120, 10);
    row->setSelected(2);
    row->setSelected(7);  // no such tab
    row->setSelected(1);
    EXPECT_EQ(changes, (std::vector<int>{0, 2, 1}));
    ASSERT_NE(row->selectedItem(), nullptr);
    EXPECT_TRUE(row->selectedItem()->empty());
}

TEST_F(TabRowTest, AMakerThatRunsOutLeavesTheLastItemsWithoutTabs) {
    auto row = makeRow(4, 2);
    EXPECT_EQ(row->tabs().size(), 2u);
    // Item 3 exists but has no tab, so it can't be selected and the first stays.
    row->setSelected(3);
    EXPECT_EQ(row->selected(), 0);
    // A new item makes the row no luckier: the maker has run out, and both counts stay at 2.
    row->items()->append(ListItem());
    EXPECT_EQ(row->tabs().size(), 2u);
    EXPECT_EQ(made, 2);
}

TEST_F(KitTest, AMetersFillCoversTheValuesShareOfTheTrack) {
    auto meter = std::make_shared<ProgressMeter>();
    auto track = Box(200, 10, 0x333333, "track");
    auto fill = Box(20, 10, 0x00FF00, "fill");
    fill->setPosition(4, 0);
    // The fill is given first, yet the track must end up below it, or it would cover the fill.
    meter->setFill(fill);
    meter->setTrack(track);
    EXPECT_EQ(meter->childAt(0), track);
    EXPECT_EQ(meter->childAt(1), fill);
    struct Case {
        double value, kept, fillWidth;
    };
    // The width is the kept value times the track's 200, whatever the fill's own 20, and values
    // outside 0 to 1 are held at the nearer end.
    for (const Case c : {Case{0.5, 0.5, 100}, Case{0, 0, 0}, Case{1.5, 1, 200}, Case{-1, 0, 0},
                         Case{0.25, 0.25, 50}}) {
        meter->setValue(c.value);
        EXPECT_EQ(meter->value(), c.kept) << c.value;
        EXPECT_NEAR(fill->width(), c.fillWidth, 1e-9) << c.value;
        EXPECT_EQ(fill->x(), 4);
    }
    // Without a track the fill's own width is the whole.
    auto bare = std::make_shared<ProgressMeter>();
    auto alone = Box(80, 10);
    bare->setFill(alone);
    // The whole is 80 here, so 0.75 gives 60.
    bare->setValue(0.75);
    EXPECT_NEAR(alone->width(), 60, 1e-9);
}
