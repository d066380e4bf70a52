#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/config/Config.h"
#include "framework/widget/Button.h"
#include "framework/widget/ToolTip.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

// Tooltips follow the pointer tracker: a frame in which the pointer moved hides a shown
// tip unless it was shown since the frame before.
class ToolTipTest : public DisplayUiTest {
protected:
    // The pointer moved to (x, y) and a frame ran.
    void moveAndTurn(double x, double y) {
        hover(x, y);
        platform.frame();
    }
};

TEST_F(ToolTipTest, AShownTipLastsUntilThePointerMovesAgain) {
    ToolTip tip(nullptr, "Hello");
    tip.on();
    tip.show(10, 10);
    struct Step {
        const char* what;
        double x, y;
        bool visible;
    };
    const std::vector<Step> steps = {
        {"the move that showed it", 20, 20, true},
        {"no move", 20, 20, true},
        {"a later move", 30, 20, false},
    };
    for (const Step& s : steps) {
        moveAndTurn(s.x, s.y);
        EXPECT_EQ(tip.visible(), s.visible) << s.what;
    }
    tip.show(0, 0);
    tip.off();
    moveAndTurn(40, 20);
    moveAndTurn(50, 20);
    EXPECT_TRUE(tip.visible()) << "off: the pointer no longer reaches it";
}

TEST_F(ToolTipTest, AButtonsTipIsOnWhileItIsEnabledAndNeverOnAPhone) {
    auto clip = ButtonSkin();
    ui().addToLayer(1, clip);
    Button button(clip, "Go", Callback(), std::string("Go on"));
    ASSERT_NE(button.toolTip(), nullptr);
    EXPECT_TRUE(button.toolTip()->isOn());
    EXPECT_EQ(button.tipText(), "Go on");
    button.setTipText(std::string("Go now"));
    EXPECT_EQ(button.tipText(), "Go now");
    button.setEnabled(false);
    EXPECT_FALSE(button.toolTip()->isOn());
    button.setEnabled(true);
    EXPECT_TRUE(button.toolTip()->isOn());
    // The tip's reaction runs while the pointer moves over the button.
    button.toolTip()->show(10, 10);
    moveAndTurn(10, 10);
    moveAndTurn(20, 10);
    EXPECT_FALSE(button.toolTip()->visible());
    // A tooltip has no display object of its own: shown or not, the stage shows only
    // its button.
    button.toolTip()->show(10, 10);
    ASSERT_TRUE(button.toolTip()->visible());
    Reference reference(kWidth, kHeight);
    reference.box({0, 0, kButtonW, kButtonH, kOver}).text("Go", 4, 4, 72, 22);
    EXPECT_EQ(StageDifferences(reference, 0, "tooltip-shown"), 0);
    button.setTipText(std::nullopt);
    EXPECT_EQ(button.toolTip(), nullptr);

    Config::IsMobile = true;
    Button phone(ButtonSkin(), "Go", Callback(), std::string("Go on"));
    EXPECT_EQ(phone.toolTip(), nullptr);
    EXPECT_FALSE(phone.tipText());
}

}  // namespace
