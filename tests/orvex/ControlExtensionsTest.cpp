/*
 * Drives a paged list, a nine-slice proxy and a toggle panel, using synthetic touches and a clock
 * that the tests advance by hand, then reads back offsets, sizes and positions. The list tests
 * share a fixture whose 100 x 100 list holds rows 20 high, so five rows make a page and a row's
 * index times 20 is its offset. The other tests build their control themselves and put it on the
 * stage before they act on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportWorld.h"
#include "orvex/controls/PooledList.h"
#include "orvex/controls/Scale9Proxy.h"
#include "orvex/controls/TogglePanel.h"
#include "orvex/controls/UnscaledButton.h"
#include "platform/gpu/GpuNineSlice.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane;
using namespace tulvane::orvex;
using namespace tulvane::platform::gpu;
namespace kit = tulvane::platform::controls;

namespace {

class Row : public kit::ListCell {
public:
    Row() { setBackground(std::make_shared<GpuQuad>(100, 20)); }
};

// Texts count from 0 like the cell indices, so Rows("a", 50) runs from "a0" to "a49".
std::vector<kit::ListItem> Rows(const std::string& prefix, int count) {
    std::vector<kit::ListItem> rows;
    for (int i = 0; i < count; ++i) rows.push_back(kit::ListItem::Text(prefix + std::to_string(i)));
    return rows;
}

class PooledListTest : public ImportTest {
protected:
    // The body can use `list` although it is declared below, because member initialisers run
    // before the constructor's body.
    PooledListTest() {
        list->setSize(100, 100);
        list->setItemRendererType<Row>();
        kit::TileGridLayout::Options options;
        options.paging = kit::TileGridLayout::Paging::Vertical;
        list->setLayoutOptions(options);
        list->setSnapToPages(true);
        stage()->addChild(list);
    }
    std::shared_ptr<PooledList> list = std::make_shared<PooledList>();
};

}  // namespace

TEST_F(PooledListTest, NewDataReplacesEveryRowAndAScreenPutsItsPlaceBack) {
    list->setData(Rows("a", 50));
    list->scrollToPosition(0, 300);
    const double kept = list->verticalScrollPosition();
    // New data sends the list back to offset 0, so a caller that wants the old place must read it
    // first and scroll there again.
    list->setData(Rows("b", 50));
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    EXPECT_EQ(list->cellAt(0)->data().text(), "b0");
    list->scrollToPosition(0, kept);
    EXPECT_EQ(list->verticalScrollPosition(), 300);
    // Offset 300 divided by a row height of 20 makes item 15 the top row.
    EXPECT_EQ(list->cellAt(15)->data().text(), "b15");
    EXPECT_EQ(list->maxVerticalScrollPosition(), 50 * 20 - 100);
}

TEST_F(PooledListTest, TheDataProviderUpdatesAndRemovesRows) {
    auto rows = Rows("r", 10);
    list->setData(rows);
    std::vector<int> added;
    int changes = 0;
    list->rendererAdd.connect([&](kit::ListCell& cell) { added.push_back(cell.index()); });
    list->change.connect([&] { ++changes; });
    EXPECT_EQ(list->dataProvider().length(), 10);

    tap(50, 45);  // row 2
    EXPECT_EQ(list->selectedIndex(), 2);
    ASSERT_NE(list->selectedItem(), nullptr);
    EXPECT_EQ(*list->selectedItem(), rows[2]);
    list->setSelectedIndex(-1);
    // One change came from the tap and one from clearing the selection in code, so both ways
    // signal.
    EXPECT_EQ(changes, 2);

    EXPECT_TRUE(list->dataProvider().removeItem(rows[0]));
    EXPECT_FALSE(list->dataProvider().removeItem(rows[0]));
    EXPECT_EQ(list->dataProvider().length(), 9);
    // Indices count the items that are left: with rows[0] gone, index 0 is rows[1] and index 1 is
    // rows[2].
    EXPECT_EQ(list->cellAt(0)->data(), rows[1]);
    list->dataProvider().updateItemAt(1);
    EXPECT_EQ(list->cellAt(1)->data(), rows[2]);

    list->setHeight(200);  // taller: rows for the four items left are made
    // At 100 high the list had cells 0 to 4. At 200 there is room for ten, but nine items remain,
    // so 5 to 8 are added. The removal and the update added no cell, or its index would be listed
    // too.
    EXPECT_EQ(added, (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(PooledListTest, WithSnappingTurnedOffTheListScrollsFreely) {
    list->setData(Rows("r", 50));
    list->setSnapToPages(false);
    feed(Phase::Began, 50, 90);
    for (int y = 80; y >= 20; y -= 10) {
        advance(0.05);
        feed(Phase::Moved, 50, y);
    }
    // The finger rests for 0.2 s before it lifts, and a second of frames later the list has not
    // glided on. It stands at 60 although the finger travelled 70, and pages start at multiples of
    // 100.
    advance(0.2);
    feed(Phase::Ended, 50, 20);
    for (int i = 0; i < 60; ++i) advance(1.0 / 60);
    EXPECT_EQ(list->verticalScrollPosition(), 60) << "between pages, where it was let go";
}

TEST_F(ImportTest, AScale9ProxyTakesItsScaleIntoItsNineSlice) {
    auto proxy = std::make_shared<Scale9Proxy>();
    stage()->addChild(proxy);
    auto nine = std::make_shared<GpuNineSlice>(GpuTexture::FromBitmap(GpuBitmap(16, 8)),
                                               GpuRect{4, 2, 8, 4});
    nine->setPosition(1, 2);
    proxy->setScaleObject(nine);
    proxy->setTransformationMatrix(GpuMatrix{2, 0, 0, 3, 10, 20});
    EXPECT_EQ(proxy->width(), 32) << "stretched as a whole until refreshed";
    proxy->refreshScaleFromMatrix();
    EXPECT_EQ(proxy->scaleX(), 1);
    EXPECT_EQ(proxy->scaleY(), 1);
    EXPECT_EQ(proxy->x(), 10);
    EXPECT_EQ(proxy->y(), 20);
    EXPECT_EQ(nine->boxWidth(), 32);
    EXPECT_EQ(nine->boxHeight(), 24);
    // The offset inside the proxy is scaled along with the box: (1, 2) becomes (2, 6). Added to
    // the proxy's (10, 20) that gives the (12, 26) of the bounds below.
    EXPECT_EQ(nine->x(), 2);
    EXPECT_EQ(nine->y(), 6);
    EXPECT_EQ(proxy->bounds(stage().get()), (GpuRect{12, 26, 32, 24}));

    proxy->setHeight(50);
    EXPECT_EQ(proxy->height(), 50);
    EXPECT_EQ(nine->boxHeight(), 50);
    proxy->setScaleX(2);  // a width given through a scale lands on the nine-slice
    proxy->setWidth(40);
    // The proxy keeps its scale of 2 here, so a width of 40 needs a box of 40 / 2 = 20.
    EXPECT_EQ(nine->boxWidth(), 20);
    EXPECT_EQ(proxy->width(), 40);
}

TEST_F(ImportTest, ATogglePanelSlidesItsContentAwayAndBack) {
    for (const bool stationary : {true, false}) {
        auto panel = std::make_shared<TogglePanel>();
        auto toggle = std::make_shared<UnscaledButton>();
        toggle->setSkin(kit::TapButton::State::Up, std::make_shared<GpuQuad>(20, 20));
        toggle->setPosition(100, 0);
        auto content = std::make_shared<GpuQuad>(80, 40);
        content->setPosition(10, 0);
        // Being a child and having a role are separate: both nodes are added here and then named
        // as toggle and content below.
        panel->addChild(toggle);
        panel->addChild(content);
        panel->setDirection("left");
        panel->setStationaryToggle(stationary);
        panel->setToggleButton(toggle);
        panel->setContent(content);
        panel->refreshContent();
        stage()->addChild(panel);

        tap(105, 5);
        EXPECT_FALSE(panel->isOpen());
        advance(TogglePanel::SLIDE_SECONDS / 2);
        // Halfway through, the content must lie strictly between its open place, 10, and its
        // closed place, 10 - 80 = -70. No exact value is asked for, so the easing may change.
        EXPECT_LT(content->x(), 10);
        EXPECT_GT(content->x(), -70);
        advance(TogglePanel::SLIDE_SECONDS);
        EXPECT_EQ(content->x(), -70) << "its own width to the left";
        EXPECT_FALSE(content->visible());
        // A toggle that is not stationary travels with the content by the same 80: 100 - 80 = 20.
        EXPECT_EQ(toggle->x(), stationary ? 100 : 20);

        // The tap follows the toggle, which may have moved.
        tap(toggle->x() + 5, 5);
        advance(TogglePanel::SLIDE_SECONDS * 2);
        EXPECT_TRUE(panel->isOpen());
        EXPECT_EQ(content->x(), 10);
        EXPECT_TRUE(content->visible());
        EXPECT_EQ(toggle->x(), 100);
        panel->removeFromParent(true);
    }
}
