// The product strip inside the product list: its scroll arrows, repeated taps, the
// whole catalogue without a list, the marks of the running game on its cells; and the
// product popup's round trip through the vendor popup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/ui/ItemDetailPopup.h"
#include "play/ui/ItemListRenderer.h"
#include "play/ui/ProductListWidget.h"
#include "play/ui/VendorDetailPopup.h"
#include "play_ui/PanelWorld.h"

namespace tulvane::testing {
namespace {

class ProductStrip : public PanelWorld {
protected:
    using Item = ProductListWidget::Item;

    // Copied in catalogue order. The tests compare cell 0 with cakes()[0], so they rely on the
    // strip keeping that order.
    std::vector<Item> cakes() {
        const auto& all = ItemStaticDataObject::GetAllForCategory("cake");
        return {all.begin(), all.end()};
    }
    ProductListWidget& showList(std::vector<Item> items, bool confirm) {
        auto& list = ProductListWidget::Get();
        // Picks land in the fixture's `picked`. With `confirm` false a tap on a cell reports at
        // once; with true it opens the product popup, and the pick waits for its confirm button.
        list.setup(
            "cake", items, [this](const Item& item) { picked.push_back(item->id()); }, confirm);
        ProductListWidget::Show();
        frames(12);
        return list;
    }
    // Null when there is no such cell or it is of another type. The tests dereference the result
    // unchecked, so ask only for cells that exist.
    std::shared_ptr<ItemListRenderer> cell(int index) {
        return std::dynamic_pointer_cast<ItemListRenderer>(
            ProductListWidget::Get().itemList().list()->cellAt(index));
    }

    std::vector<std::string> picked;
};

TEST_F(ProductStrip, ArrowsShowWhileFortyOrMoreRemainToScroll) {
    auto& list = showList(cakes(), false);
    auto& strip = *list.itemList().list();
    const auto& up = list.layout()->mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcArrowUp;
    const auto& down =
        list.layout()->mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcArrowDown;
    const double max = strip.maxVerticalScrollPosition();
    // Leaves room between the two thresholds: at position 40 more than 60 remain below, so both
    // arrows are due there.
    ASSERT_GT(max, 100);
    struct Case {
        double position;
        bool up, down;
    };
    // Each arrow needs at least 40 to scroll on its side. At 39 the up arrow is still hidden and
    // at 40 it shows; at max - 40 the down arrow still shows, and at max - 39 only 39 remain, so
    // it goes.
    const Case cases[] = {{0, false, true},       {39, false, true},       {40, true, true},
                          {max - 40, true, true}, {max - 39, true, false}, {max, true, false}};
    for (const Case& c : cases) {
        strip.scrollToPosition(0, c.position);
        frames(1);
        EXPECT_EQ(up->visible(), c.up) << c.position;
        EXPECT_EQ(down->visible(), c.down) << c.position;
    }
    // A list that fits its view shows neither.
    list.setup("cake", {cakes().front()}, nullptr, false);
    frames(1);
    EXPECT_FALSE(up->visible());
    EXPECT_FALSE(down->visible());
}

TEST_F(ProductStrip, EveryTapIsAPickAndNoCellStaysPicked) {
    auto& list = showList(cakes(), false);
    tapNode(*cell(0));
    tapNode(*cell(0));
    EXPECT_EQ(picked, (std::vector<std::string>{cakes()[0]->id(), cakes()[0]->id()}));
    // -1 means no selection. A cell left selected would make a second tap on it no change of
    // selection, and the repeated pick could be lost.
    EXPECT_EQ(list.itemList().list()->selectedIndex(), -1);
    // Once the list leaves, a tap is no pick.
    ProductListWidget::Hide();
    tapNode(*cell(1));
    EXPECT_EQ(picked.size(), 2u);
}

TEST_F(ProductStrip, TheListFollowsTheBottomMarkersWhileShown) {
    auto& list = showList(cakes(), false);
    const auto& l = *list.layout();
    auto& strip = *l.mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcScrollList;
    auto& arrow = *l.mc0_ProductListTopCenterGroup_mcContent_mcProducts_mcArrowDown;
    // Measured before the resize as the base for the checks below. A missing height reads as 0
    // both times and so fails the comparison with 176 added.
    const double height = strip.boxHeight().value_or(0), arrowY = arrow.y();
    // A taller stage: the markers keep to its bottom, and the list reaches down to them.
    l.mc0_BottomHudTopLocatorGroup->forceResize(640, 1136);
    platform.stage.resize(640, 1136);
    // The stage grows from 960 to 1136, which is 176 more, and all of it goes to the list's height
    // and the arrow's position.
    EXPECT_NEAR(strip.boxHeight().value_or(0), height + 176, 0.5);
    EXPECT_NEAR(arrow.y(), arrowY + 176, 0.5);
    // Hidden, it no longer follows.
    ProductListWidget::Hide();
    frames(12);
    l.mc0_BottomHudTopLocatorGroup->forceResize(640, 960);
    platform.stage.resize(640, 960);
    // The stage is back at 960, yet the height keeps its 176 extra, because a hidden list ignores
    // the markers.
    EXPECT_NEAR(strip.boxHeight().value_or(0), height + 176, 0.5);
}

TEST_F(ProductStrip, WithoutAListTheWholeCatalogue) {
    auto& strip = ProductListWidget::Get().itemList();
    // Called on the strip directly with no items, bypassing the widget's setup, so it falls back
    // to every product of all categories.
    strip.setupData();
    EXPECT_EQ(strip.listData().size(), ItemStaticDataObject::GetAll().size());
}

TEST_F(ProductStrip, TheProductPopupComesBackFromTheVendorPopupAndProposesToItsCaller) {
    showList(cakes(), true);
    tapNode(*cell(0));
    auto& popup = ItemDetailPopup::Get();
    ASSERT_TRUE(popup.visible());
    // With confirmation on, the tap has only opened the popup; nothing is reported to the caller
    // yet.
    EXPECT_TRUE(picked.empty());
    frames(12);
    const auto& l = *popup.layout();
    EXPECT_EQ(
        l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnConfirm_txtLabel->text(),
        "Propose");
    EXPECT_EQ(l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_txtProductName->text(),
              cakes()[0]->name());
    tapNode(*l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnMoreInfo);
    frames(12);
    EXPECT_FALSE(popup.visible());
    auto& vendor = VendorDetailPopup::Get();
    ASSERT_TRUE(vendor.visible());
    EXPECT_EQ(vendor.vendor()->id(), cakes()[0]->vendorId());
    tapNode(*vendor.layout()->mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_btnClose);
    // The product popup is back as soon as Close is tapped, while the vendor popup is given twelve
    // frames to leave before it is checked.
    EXPECT_TRUE(popup.visible());
    frames(12);
    EXPECT_FALSE(vendor.visible());
    tapNode(*l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnConfirm);
    // One pick in all, made by the confirm button: neither opening the popup nor the trip to the
    // vendor added another.
    EXPECT_EQ(picked, std::vector<std::string>{cakes()[0]->id()});
    frames(12);
    EXPECT_FALSE(popup.visible());

    // Hiding the list closes the popups; the product popup does not come back.
    tapNode(*cell(1));
    frames(12);
    tapNode(*l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnMoreInfo);
    frames(12);
    // Hidden while the vendor popup stands in front. Closing that popup normally brings the
    // product popup back, so both are checked after twelve frames to catch a late return.
    ProductListWidget::Hide();
    frames(12);
    EXPECT_FALSE(vendor.visible());
    EXPECT_FALSE(popup.visible());
}

}  // namespace
}  // namespace tulvane::testing
