/*
 * Builds a row of page symbols and a value slider from plain boxes, then works them with simulated
 * taps and drags. Each test checks positions together with the value kept, since a touch changes
 * the value through the place it lands on.
 */
#include <gtest/gtest.h>

#include "KitWorld.h"
#include "platform/controls/PageDots.h"
#include "platform/controls/ValueSlider.h"

using namespace tulvane::platform;
using namespace tulvane::platform::controls;

TEST_F(KitTest, PageDotsShowOneSymbolAPageAndTheCurrentOneApart) {
    auto dots = std::make_shared<PageDots>();
    int made = 0;
    dots->setSymbolMakers(
        [&] {
            ++made;
            return Box(10, 10, 0xFFFFFF, "on");
        },
        [&] {
            ++made;
            return Box(6, 6, 0x808080, "off");
        });
    dots->setGap(8);
    // The current symbol is 10 wide and the others 6, so with gaps of 8 they start at 0, 10 + 8 =
    // 18 and 18 + 6 + 8 = 32.
    dots->setPageCount(3);
    root->addChild(dots);
    ASSERT_EQ(dots->symbols().size(), 3u);
    EXPECT_EQ(dots->symbols()[0]->name(), "on");
    EXPECT_EQ(dots->symbols()[1]->x(), 18);
    EXPECT_EQ(dots->symbols()[2]->x(), 32);
    int changes = 0;
    dots->change.connect([&] { ++changes; });
    dots->setEnabled(false);
    tap(34, 2);
    EXPECT_EQ(dots->page(), 0) << "switched off, taps do nothing";
    dots->setEnabled(true);
    tap(34, 2);
    EXPECT_EQ(dots->page(), 2);
    EXPECT_EQ(dots->symbols()[2]->name(), "on");
    // A page beyond the three leaves the last one current and signals nothing, so the tap's change
    // stays the only one.
    dots->setPage(9);
    EXPECT_EQ(dots->page(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(KitTest, ASliderKeepsItsValueOnStepsAndMovesItsThumb) {
    auto slider = std::make_shared<ValueSlider>();
    slider->setTrack(Box(110, 4, 0x808080, "track"));
    slider->setThumb(Box(10, 10, 0xFFFFFF, "thumb"));
    auto low = Box(10, 10, 0, "low");
    low->setPosition(-20, 0);
    slider->setLowEnd(low);
    slider->setRange(0, 100);
    slider->setStep(1);
    slider->setValue(50.4);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->thumb()->x(), 50);
    root->addChild(slider)->setPosition(100, 100);
    // The thumb travels 110 - 10 = 100 px for the range 0 to 100, so 20 px to the right adds 20.
    drag(155, 105, 175, 105, 4, 1.0 / 60);
    EXPECT_EQ(slider->value(), 70);
    EXPECT_EQ(slider->thumb()->x(), 70);
    // This lands on the low end, which spans x 80 to 90 on the stage, and takes one step off.
    tap(85, 105);
    EXPECT_EQ(slider->value(), 69);
    slider->setValue(500);
    EXPECT_EQ(slider->value(), 100);
}
