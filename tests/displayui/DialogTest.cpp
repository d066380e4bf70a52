/*
 * Tests the stack of dialogs by what is drawn, which dialog is current and when the mode callbacks
 * run. Showing a dialog covers the one before it and moves the dimmer to the new top; closing,
 * hiding or killing one takes it off the stack. The callbacks run when the stack gets its first
 * dialog and when it loses its last. Expected pictures are painted separately and compared with
 * the stage.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/ui/DialogComponent.h"
#include "framework/widget/Button.h"
#include "support/WidgetSkins.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

// Two dialogs as a program would have them: a panel in a colour of its own with a close
// button on its top-left corner, placed where the other one does not lie.
template <int X, std::uint32_t Rgb>
class PanelDialog : public DialogComponent {
public:
    // The two dialogs cover 60 to 260 and 340 to 540 across and share 100 to 260 down, so they do
    // not overlap and each can be tapped while both are up.
    static constexpr double kX = X, kY = 100, kW = 200, kH = 160;
    // Panel() runs before the base class is constructed, so it is static and touches no member.
    PanelDialog() : DialogComponent(Panel()) {
        // The lookup gives a general child and is cast without a check; this relies on the
        // button's skin being a timeline clip.
        addCloseButton(std::static_pointer_cast<platform::display::TimelineClip>(
                           clip()->childByName("btnClose")),
                       std::string("X"));
        // Counts the taps that land outside the panel, so a test can tell which dialog of the
        // stack received one.
        setClickAway(Callback([this] { ++clickedAway; }));
    }
    int clickedAway = 0;

private:
    static ClipPtr Panel() {
        // Placed relative to the panel, so on the stage the button of the dialog at x 60 starts at
        // (70, 110).
        auto close = ButtonSkin();
        close->setName("btnClose");
        close->setPosition(10, 10);
        auto panel = FramedClip({{"", {0, 0, kW, kH, Rgb}}}, {close});
        panel->setPosition(kX, kY);
        return panel;
    }
};
using DialogA = PanelDialog<60, 0xF0E0C0>;
using DialogB = PanelDialog<340, 0xC0E0F0>;

// Passes false to the base, which makes it a dialog that is not modal and so has no dimmer.
class Loose : public DialogComponent {
public:
    Loose() : DialogComponent(FramedClip({{"", {0, 0, 50, 50, 0xFF00FF}}}), false) {}
};

class DialogTest : public DisplayUiTest {
protected:
    // The base set-up goes first because ui() is used right after it. Both callbacks write to one
    // list, which also keeps their order.
    void SetUp() override {
        DisplayUiTest::SetUp();
        ui().addDialogModeOnCallback(Callback([this] { modes.push_back("on"); }));
        ui().addDialogModeOffCallback(Callback([this] { modes.push_back("off"); }));
    }
    // The stage as it should look: each shown dialog in turn on its layer, the dimmer
    // under the one whose dimmer shows.
    template <class D>
    static void Paint(Reference& reference, bool dimmed) {
        // The dimmer is half-opaque black over the whole stage. It is painted before its own panel
        // but after the dialogs below, so it darkens those.
        if (dimmed) reference.box({0, 0, double(kWidth), double(kHeight), 0x000000, 0.5});
        // The button sits 10 in from the panel's corner and its label another 4, which makes 14.
        reference.box({D::kX, D::kY, D::kW, D::kH, PanelColour<D>()})
            .box({D::kX + 10, D::kY + 10, kButtonW, kButtonH, kUp})
            .text("X", D::kX + 14, D::kY + 14, 72, 22);
    }
    template <class D>
    static std::uint32_t PanelColour() {
        // Has to repeat the colours given in the two aliases; a change there needs the same change
        // here.
        return std::is_same_v<D, DialogA> ? 0xF0E0C0 : 0xC0E0F0;
    }
    // Paints the expected stage from nothing and requires that not one pixel differs. The name
    // tells the comparisons apart.
    void expectStage(const std::function<void(Reference&)>& paint, const std::string& name) {
        Reference reference(kWidth, kHeight);
        paint(reference);
        EXPECT_EQ(StageDifferences(reference, 1, "dialogs-" + name), 0) << name;
    }

    std::vector<std::string> modes;
};

TEST_F(DialogTest, OnlyTheTopDialogIsDimmedAndTheModeCallbacksFrameTheWholeStack) {
    DialogA& a = ui().show<DialogA>(2);
    EXPECT_EQ(modes, std::vector<std::string>{"on"});
    expectStage([](Reference& r) { Paint<DialogA>(r, true); }, "a");

    // The second dialog covers the first, which stays on the stack without its dimmer. "on" is not
    // reported again, as dialog mode has already begun.
    DialogB& b = ui().show<DialogB>(3);
    EXPECT_EQ(ui().currentDialog(), &b);
    EXPECT_FALSE(a.backgroundVisible());
    EXPECT_EQ(ui().coveredDialogs(), std::vector<DialogComponent*>{&a});
    expectStage(
        [](Reference& r) {
            // A is painted without a dimmer, then B's dimmer goes over it, so A's panel itself
            // must come out darkened.
            Paint<DialogA>(r, false);
            Paint<DialogB>(r, true);
        },
        "a-under-b");

    ui().show<DialogB>(3);
    EXPECT_EQ(ui().coveredDialogs().size(), 1u) << "the current one shown again: no change";
    EXPECT_EQ(modes, std::vector<std::string>{"on"});

    // Both panels end at 260, so 500 is well below them. Just the top dialog hears the tap.
    tap(200, 500);  // on B's dimmer, away from both panels
    EXPECT_EQ(b.clickedAway, 1);
    EXPECT_EQ(a.clickedAway, 0);
    // The point is (360, 120). B's button starts at (350, 110), so this is 10 inside it both ways.
    tap(340 + 20, 100 + 20);  // B's close button
    EXPECT_EQ(ui().currentDialog(), &a);
    EXPECT_TRUE(a.backgroundVisible());
    EXPECT_EQ(modes, std::vector<std::string>{"on"}) << "still in dialog mode";
    expectStage([](Reference& r) { Paint<DialogA>(r, true); }, "a-uncovered");

    // Closing the last dialog empties the stack, and only now does "off" run.
    tap(60 + 20, 100 + 20);  // A's close button
    EXPECT_FALSE(ui().dialogModeOn());
    EXPECT_EQ(modes, (std::vector<std::string>{"on", "off"}));
    // Painting nothing means that the stage must be bare, with no dimmer left behind.
    expectStage([](Reference&) {}, "none");
}

TEST_F(DialogTest, HidingACoveredDialogOnlyTakesItOffTheStack) {
    DialogA& a = ui().show<DialogA>(2);
    DialogB& b = ui().show<DialogB>(3);
    // A lies under B, so nothing comes back into view: B stays current and the mode does not
    // change.
    ui().hide<DialogA>();
    EXPECT_TRUE(ui().coveredDialogs().empty());
    EXPECT_EQ(ui().currentDialog(), &b);
    EXPECT_EQ(modes, std::vector<std::string>{"on"});
    // With A already off the stack, hiding B leaves it empty and ends dialog mode.
    ui().hide<DialogB>();
    EXPECT_EQ(modes, (std::vector<std::string>{"on", "off"}));
    (void)a;
}

TEST_F(DialogTest, HideAllLeavesTheCurrentDialogCurrent) {
    ui().show<DialogA>(2);
    ui().hideAll();
    EXPECT_TRUE(ui().dialogModeOn()) << "no onHide, so the stack is not told";
    EXPECT_EQ(modes, std::vector<std::string>{"on"});
}

TEST_F(DialogTest, AKilledDialogLeavesTheStack) {
    ui().show<DialogA>(2);
    ui().show<DialogB>(3);
    // Killing the top one uncovers the dialog below, just as closing it would.
    ui().kill<DialogB>();
    EXPECT_EQ(ui().currentDialog(), &ui().getComponent<DialogA>());
    // The stack is empty after this, so dialog mode ends too.
    ui().kill<DialogA>();
    EXPECT_FALSE(ui().dialogModeOn());
}

TEST_F(DialogTest, ADialogThatIsNotModalHasNoDimmer) {
    Loose& loose = ui().show<Loose>(2);
    EXPECT_EQ(loose.background(), nullptr);
    EXPECT_FALSE(loose.backgroundVisible());
    // With no dimmer to show, the request has no effect and the dialog still reports it as hidden.
    loose.setBackgroundVisible(true);
    EXPECT_FALSE(loose.backgroundVisible());
    EXPECT_TRUE(ui().dialogModeOn()) << "it is a dialog all the same";
    // Only the magenta square may be on the stage; a dimmer would change the pixels around it.
    expectStage([](Reference& r) { r.box({0, 0, 50, 50, 0xFF00FF}); }, "loose");
}

}  // namespace
