/*
 * Checks which skin a button shows in each state and which touches count as a tap. The fixture
 * puts one button at (100, 100) without skins and counts its triggers; each test adds the skins it
 * needs, and these also give the button the area that takes touches. Tests feed single touch
 * phases when the state in the middle of a press matters, and use a whole tap otherwise. Skins
 * carry names, so the one shown can be told by its name.
 */
#include <gtest/gtest.h>

#include "KitWorld.h"
#include "platform/controls/TapButton.h"

using namespace tulvane::platform;
using namespace tulvane::platform::controls;
using State = TapButton::State;

namespace {

class TapButtonTest : public KitTest {
protected:
    TapButtonTest() {
        button->setPosition(100, 100);
        root->addChild(button);
        button->triggered.connect([this] { ++triggered; });
    }
    // A button may show no skin at all; the empty name stands for that.
    std::string shown() const { return button->shownSkin() ? button->shownSkin()->name() : ""; }

    std::shared_ptr<TapButton> button = std::make_shared<TapButton>();
    int triggered = 0;
};

}  // namespace

// Which skin each state shows, from whichever skins the button was given.
TEST_F(TapButtonTest, AStateWithoutASkinShowsTheNearestOneItHas) {
    struct Case {
        const char* skins;  // u d h x (disabled), U D H (selected), f (fallback)
        bool selected;
        State state;
        const char* shows;
    };
    // A selected button prefers its selected skins: pressed with "udU" it shows U, not d, and
    // falls back to d only when it has no selected skin, as with "ud". When disabled, x wins over
    // U. The fallback skin comes in only where no other fits, so "uf" shows u.
    const Case cases[] = {
        {"udhx", false, State::Down, "d"},   {"udhx", false, State::Hover, "h"},
        {"u", false, State::Down, "u"},      {"u", false, State::Disabled, "u"},
        {"f", false, State::Down, "f"},      {"uf", false, State::Up, "u"},
        {"udU", true, State::Up, "U"},       {"udU", true, State::Down, "U"},
        {"udUD", true, State::Down, "D"},    {"ud", true, State::Down, "d"},
        {"uxU", true, State::Disabled, "x"}, {"", false, State::Up, ""},
    };
    for (const Case& c : cases) {
        auto b = std::make_shared<TapButton>();
        for (const char* k = c.skins; *k; ++k) {
            // Each skin is named by its own letter, which lets the shown name be compared with the
            // table directly.
            auto skin = Box(10, 10, 0xFFFFFF, std::string(1, *k));
            switch (*k) {
                case 'u':
                    b->setSkin(State::Up, skin);
                    break;
                case 'd':
                    b->setSkin(State::Down, skin);
                    break;
                case 'h':
                    b->setSkin(State::Hover, skin);
                    break;
                case 'x':
                    b->setSkin(State::Disabled, skin);
                    break;
                case 'U':
                    b->setSelectedSkin(State::Up, skin);
                    break;
                case 'D':
                    b->setSelectedSkin(State::Down, skin);
                    break;
                case 'H':
                    b->setSelectedSkin(State::Hover, skin);
                    break;
                case 'f':
                    b->setFallbackSkin(skin);
                    break;
            }
        }
        b->setSelected(c.selected);
        // The skins are 10 x 10, so the touches at (305, 305) fall inside this button and well
        // away from the fixture's own.
        root->addChild(b)->setPosition(300, 300);
        if (c.state == State::Disabled) b->setEnabled(false);
        // The press is left open, because the Down skin shows only while it lasts. A button
        // without a skin has nothing to press.
        if (c.state == State::Down && b->shownSkin()) feed(Phase::Began, 305, 305);
        if (c.state == State::Hover) feed(Phase::Hover, 305, 305);
        const std::string shows = b->shownSkin() ? b->shownSkin()->name() : "";
        EXPECT_EQ(shows, c.shows) << c.skins << " selected " << c.selected;
        // Ends the open press away from the button, so that the next case starts without a touch
        // in progress.
        if (c.state == State::Down && b->shownSkin()) feed(Phase::Ended, 0, 0);
        b->removeFromParent(true);
    }
}

TEST_F(TapButtonTest, APressThatEndsOverTheButtonTriggersIt) {
    button->setSkin(State::Up, Box(40, 20, 0xFFFFFF, "up"));
    button->setSkin(State::Down, Box(40, 20, 0xFFFFFF, "down"));
    // The skins cover x 100 to 140 and y 100 to 120, which decides below what is on the button and
    // what is off it.
    feed(Phase::Began, 110, 110);
    EXPECT_EQ(shown(), "down");
    // Leaving the button changes its look but does not give up the press: coming back shows the
    // Down skin again, and a release there still triggers.
    feed(Phase::Moved, 200, 200);  // off the button
    EXPECT_EQ(shown(), "up");
    feed(Phase::Moved, 120, 115);  // back on it
    EXPECT_EQ(shown(), "down");
    feed(Phase::Ended, 120, 115);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(shown(), "up");

    feed(Phase::Began, 110, 110);
    feed(Phase::Ended, 200, 200);
    EXPECT_EQ(triggered, 1) << "released elsewhere";

    // A press belongs to what it began on, so ending over the button is not enough.
    feed(Phase::Began, 200, 200);  // begins elsewhere, ends on the button
    feed(Phase::Ended, 110, 110);
    EXPECT_EQ(triggered, 1);

    // Something over the button takes the touch where it lies.
    root->addChild(Box(10, 10))->setPosition(100, 100);
    tap(105, 105);
    EXPECT_EQ(triggered, 1);
    // Past the 10 px box but still on the 40 px skin, so the button gets this one.
    tap(130, 110);
    EXPECT_EQ(triggered, 2);
}

TEST_F(TapButtonTest, OverlaysLieOverTheSkinAndTakeNoTouches) {
    auto label = Box(30, 10, 0xFF0000, "label");
    button->setSkin(State::Down, Box(40, 20, 0xFFFFFF, "down"));
    button->addOverlay(label);
    // The label now has two roles but must remain a single child, still untouchable.
    button->setFallbackSkin(label);  // an overlay that is also the skin keeps its place
    EXPECT_FALSE(label->touchable());
    EXPECT_EQ(shown(), "label");
    EXPECT_EQ(button->numChildren(), 1);
    // Over the label only the skin below takes touches; a touch on the label alone
    // misses the button.
    feed(Phase::Began, 105, 105);
    EXPECT_EQ(button->state(), State::Up) << "nothing under the touch but the untouchable label";
    feed(Phase::Ended, 105, 105);
    // A real skin goes in below the label and gives the button an area to touch, so the same press
    // at (105, 105) now works through the label.
    button->setSkin(State::Up, Box(40, 20, 0xFFFFFF, "up"));
    EXPECT_EQ(button->childAt(0)->name(), "up");
    EXPECT_EQ(button->childAt(1)->name(), "label");
    feed(Phase::Began, 105, 105);
    EXPECT_EQ(shown(), "down");
    // Changing the skin swaps the child at the bottom; the overlay must stay above it.
    EXPECT_EQ(button->childAt(0)->name(), "down");
    EXPECT_EQ(button->childAt(1)->name(), "label");
    feed(Phase::Ended, 105, 105);
    // Only the second press counts, as the first one missed the button.
    EXPECT_EQ(triggered, 1);
}

TEST_F(TapButtonTest, ALatchingButtonFlipsOnEachTapAndADisabledOneIgnoresTouches) {
    button->setSkin(State::Up, Box(40, 20, 0xFFFFFF, "up"));
    button->setSkin(State::Disabled, Box(40, 20, 0xFFFFFF, "off"));
    button->setSelectedSkin(State::Up, Box(40, 20, 0xFFFFFF, "on"));
    // From here on a tap flips the selection as well as triggering, so two taps give two flips,
    // two triggers and the unselected look again.
    button->setLatching(true);
    int flips = 0;
    button->selectionChanged.connect([&] { ++flips; });
    tap(110, 110);
    EXPECT_TRUE(button->selected());
    EXPECT_EQ(shown(), "on");
    tap(110, 110);
    EXPECT_FALSE(button->selected());
    EXPECT_EQ(flips, 2);
    EXPECT_EQ(triggered, 2);

    button->setEnabled(false);
    EXPECT_EQ(shown(), "off");
    // Neither the trigger count nor the selection moves, so enabling the button brings back "up"
    // and not "on".
    tap(110, 110);
    EXPECT_EQ(triggered, 2);
    button->setEnabled(true);
    EXPECT_EQ(shown(), "up");
}

TEST_F(TapButtonTest, HoverShowsItsSkinAndTheHandUntilThePointerMovesOff) {
    button->setSkin(State::Up, Box(40, 20, 0xFFFFFF, "up"));
    button->setSkin(State::Hover, Box(40, 20, 0xFFFFFF, "hover"));
    button->setHandPointer(true);
    root->addChild(Box(640, 960))->removeFromParent();
    // A floor over the whole stage gives the pointer something else to move onto. It goes in at
    // index 0, since on top it would take the hover meant for the button.
    root->addChildAt(Box(640, 960, 0, "floor"), 0);
    feed(Phase::Hover, 110, 110);
    EXPECT_EQ(shown(), "hover");
    EXPECT_TRUE(platform.stage.handPointer());
    // Leaving the button must undo both effects, the skin and the hand, which the stage holds for
    // the pointer.
    feed(Phase::Hover, 300, 300);
    EXPECT_EQ(shown(), "up");
    EXPECT_FALSE(platform.stage.handPointer());
}

TEST_F(TapButtonTest, ATouchClaimedByAnotherControlIsNoTap) {
    button->setSkin(State::Up, Box(40, 20, 0xFFFFFF, "up"));
    feed(Phase::Began, 110, 110);
    // The test plays the other control and claims touch 0 in the middle of the press. The release
    // still falls on the button, but the touch is no longer its own.
    TouchClaim::Claim(0, this);
    feed(Phase::Moved, 111, 110);
    feed(Phase::Ended, 111, 110);
    // The claim has to be given back, or the tap below, which must trigger again, would meet it
    // too.
    TouchClaim::Release(0, this);
    EXPECT_EQ(triggered, 0);
    tap(110, 110);
    EXPECT_EQ(triggered, 1);
}
