/*
 * Drives native alerts on the display stage through a fake platform: alerts go up with Show and
 * are answered by emitted pointer events or by a direct press on a button index. Buttons made by
 * the fixture append their label to a shared list when their action runs, so a test reads from
 * that list which actions ran and in what order. The alert that shows and the number that wait are
 * read through static functions, and the last test checks that an alert left up does not carry
 * over to the next platform.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DisplayStage.h"
#include "platform/display/NativeAlert.h"
#include "platform/display/VectorShape.h"
#include "platform/fake/FakePlatform.h"

namespace tulvane::platform::display {
namespace {

using Texts = std::vector<std::string>;

class NativeAlertTest : public ::testing::Test {
protected:
    // A press and a release of touch 0 at the middle of the rectangle.
    void tapOn(const DisplayRect& area) {
        // The middle keeps the tap clear of the edges: the rectangle {1, 1, 4, 4} is tapped at (3,
        // 3).
        const double x = area.x + area.width / 2, y = area.y + area.height / 2;
        platform.stage.pointer.emit(PointerEvent{0, PointerEvent::Phase::Began, x, y});
        platform.stage.pointer.emit(PointerEvent{0, PointerEvent::Phase::Ended, x, y});
    }
    // The label is copied into the action, which runs long after this call has returned.
    NativeAlert::Button Recorded(const std::string& label) {
        return NativeAlert::Button{label, [this, label] { pressed.push_back(label); }};
    }

    FakePlatform platform;
    // gtest makes a new fixture for each test, so the list starts empty in each one.
    Texts pressed;
};

TEST_F(NativeAlertTest, ATapOnAButtonClosesTheAlertAndThenRunsItsAction) {
    ASSERT_TRUE(NativeAlert::Available());
    NativeAlert::Show("Down For Maintenance", "Come back soon.",
                      {Recorded("Retry"), Recorded("Visit Page")});
    NativeAlert* alert = NativeAlert::Showing();
    // An ASSERT rather than an EXPECT, because the lines below go through the pointer.
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Down For Maintenance");
    EXPECT_EQ(alert->message(), "Come back soon.");
    ASSERT_EQ(alert->buttonCount(), 2u);
    EXPECT_EQ(alert->buttonLabel(1), "Visit Page");
    // Drawn on the native stage, above what was there.
    DisplayStage& stage = DisplayStage::Get();
    EXPECT_EQ(stage.childAt(stage.numChildren() - 1)->name(), "nativeAlert");

    // The bounds are in stage coordinates, since tapOn sends them on as pointer positions. They
    // are copied before the tap, and alert itself is not used after it, because the tap closes the
    // alert.
    const DisplayRect second = alert->buttonBounds(1);
    EXPECT_GT(second.x, alert->buttonBounds(0).right()) << "side by side";
    tapOn(second);
    EXPECT_EQ(pressed, (Texts{"Visit Page"}));
    EXPECT_EQ(NativeAlert::Showing(), nullptr);
    EXPECT_EQ(stage.childByName("nativeAlert"), nullptr);
}

TEST_F(NativeAlertTest, TapsBesideTheButtonsAndFramesChangeNothing) {
    NativeAlert::Show("Error", "Restart.", {Recorded("Restart")});
    NativeAlert* alert = NativeAlert::Showing();
    const DisplayRect button = alert->buttonBounds(0);
    // The first tap lands at (3, 3), away from the button; the second lands 31 past the button's
    // bottom edge and level with its middle.
    tapOn(DisplayRect{1, 1, 4, 4});
    tapOn(DisplayRect{button.x, button.bottom() + 30, button.width, 2});
    // Thirty frames with a step of 100 show that time alone neither closes the alert nor presses a
    // button.
    platform.frames(30, 100);
    EXPECT_TRUE(pressed.empty());
    // The same pointer as before: the alert was not closed and put up anew.
    EXPECT_EQ(NativeAlert::Showing(), alert);

    // Something put on the stage later still lies under the alert.
    DisplayStage& stage = DisplayStage::Get();
    // A new child goes on top of the others, so the order is checked only after a frame has run.
    stage.addChild(std::make_shared<VectorShape>());
    platform.frame();
    EXPECT_EQ(stage.childAt(stage.numChildren() - 1)->name(), "nativeAlert");
    tapOn(alert->buttonBounds(0));
    EXPECT_EQ(pressed, (Texts{"Restart"}));
}

TEST_F(NativeAlertTest, AlertsShowOneAtATimeInTurn) {
    NativeAlert::Show("First", "", {Recorded("A")});
    // This one has to wait because "First" is up. Its third button is there to be cut off.
    NativeAlert::Show("Second", "", {Recorded("B"), Recorded("C"), Recorded("dropped")});
    EXPECT_EQ(NativeAlert::Showing()->title(), "First");
    EXPECT_EQ(NativeAlert::Waiting(), 1u);
    // The press closes "First" and brings up "Second" within the call, with no frame in between.
    NativeAlert::Showing()->press(0);
    ASSERT_NE(NativeAlert::Showing(), nullptr);
    EXPECT_EQ(NativeAlert::Showing()->title(), "Second");
    EXPECT_EQ(NativeAlert::Showing()->buttonCount(), 2u) << "at most two buttons";
    // An index past the last button is ignored: no action runs and the alert stays.
    NativeAlert::Showing()->press(5);
    EXPECT_EQ(NativeAlert::Showing()->title(), "Second") << "no such button";
    tapOn(NativeAlert::Showing()->buttonBounds(1));
    // "C" is button 1 of the second alert. Neither the press on index 5 nor the cut-off button
    // left an entry.
    EXPECT_EQ(pressed, (Texts{"A", "C"}));
    EXPECT_EQ(NativeAlert::Waiting(), 0u);
}

TEST_F(NativeAlertTest, AnActionMayShowTheNextAlertAndAnAlertWithoutButtonsGetsOK) {
    // The action calls Show from inside the press that closes its own alert. The new alert has an
    // empty button list, which is what brings in the "OK" button.
    NativeAlert::Show("Retry?", "",
                      {NativeAlert::Button{"Retry", [] { NativeAlert::Show("Again", "", {}); }}});
    NativeAlert::Showing()->press(0);
    ASSERT_NE(NativeAlert::Showing(), nullptr);
    EXPECT_EQ(NativeAlert::Showing()->title(), "Again");
    ASSERT_EQ(NativeAlert::Showing()->buttonCount(), 1u);
    EXPECT_EQ(NativeAlert::Showing()->buttonLabel(0), "OK");
    // The added button has no action to record; pressing it just closes the alert.
    NativeAlert::Showing()->press(0);
    EXPECT_EQ(NativeAlert::Showing(), nullptr);
}

TEST_F(NativeAlertTest, AResizedStageKeepsTheAlertCentred) {
    NativeAlert::Show("Connection Error", "Tulvane requires an internet connection to play.",
                      {Recorded("Retry")});
    platform.stage.resize(1200, 700);
    // The new size is looked at after a frame, so the alert has had its turn to move.
    platform.frame();
    const DisplayRect button = NativeAlert::Showing()->buttonBounds(0);
    // With a single button, its middle stands for the middle of the alert: half of 1200 is 600.
    EXPECT_NEAR(button.x + button.width / 2, 600, 1);
    EXPECT_LT(button.bottom(), 700);
    // The tap at the new place proves that the touch area moved along with the picture.
    tapOn(button);
    EXPECT_EQ(pressed, (Texts{"Retry"}));
}

// Asked for before any stage was made, an alert still up when its services end goes
// before their stage does, never after it (the sanitized build catches the other order).
TEST(NativeAlertServicesTest, AnAlertLeftShowingGoesBeforeItsStage) {
    {
        // The inner block ends this platform while the alert is still up.
        FakePlatform platform;
        EXPECT_EQ(NativeAlert::Showing(), nullptr);
        NativeAlert::Show("Error", "Left showing.", {});
        ASSERT_NE(NativeAlert::Showing(), nullptr);
    }
    // A second platform in the same process has to begin without the first one's alert.
    FakePlatform next;
    EXPECT_EQ(NativeAlert::Showing(), nullptr);
}

}  // namespace
}  // namespace tulvane::platform::display
