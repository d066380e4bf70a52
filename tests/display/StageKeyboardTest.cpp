/*
 * Feeds pointer and text input events into a fake platform and checks what the display stage makes
 * of them. A press on an input field gives it the focus and switches the native text input on;
 * typed text and editing keys then change the field, and key events reach first the field and then
 * its group. A press elsewhere ends this. A second test follows the hand pointer as the pointer
 * moves over objects with and without button mode.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplaySprite.h"
#include "platform/display/DisplayStage.h"
#include "platform/display/TextBox.h"
#include "platform/fake/FakePlatform.h"

namespace tulvane::platform::display {
namespace {

using Kind = TextInputEvent::Kind;

// An input field at (10, 10) inside a group, and a plain box beside it at (200, 10).
class StageKeyboardTest : public ::testing::Test {
protected:
    // The field sits inside a group so that a key event has a parent to travel on to, while the
    // box is a direct child of the stage with no tie to the field.
    StageKeyboardTest() {
        group->addChild(field);
        field->setType("input");
        field->setPosition(10, 10);
        field->setWidth(120);
        field->setHeight(24);
        box->graphics().beginFill(0x00FF00);
        box->graphics().drawRect(200, 10, 50, 50);
        stage.addChild(group);
        stage.addChild(box);
        // The two pointers have different types, so both are cast to the shared base to let the
        // loop deduce one type. The prefix in the record tells which of the two heard the key.
        for (auto* node : {static_cast<InteractiveNode*>(field.get()),
                           static_cast<InteractiveNode*>(group.get())})
            node->keyDown.connect([this, node](const DisplayKeyEvent& e) {
                keys.push_back((node == field.get() ? "field " : "group ") +
                               std::to_string(e.keyCode));
            });
    }
    void press(double x, double y) {
        platform.stage.pointer.emit({0, PointerEvent::Phase::Began, x, y});
        platform.stage.pointer.emit({0, PointerEvent::Phase::Ended, x, y});
    }
    // Kinds that only move the caret or delete carry no text, hence the empty default.
    void type(Kind kind, const std::string& text = {}) {
        platform.stage.textInput.emit(TextInputEvent{kind, text});
    }

    // Declared before the stage reference, because members are initialised in this order and the
    // platform has to exist when the stage is asked for.
    FakePlatform platform;
    DisplayStage& stage = DisplayStage::Get();
    std::shared_ptr<DisplaySprite> group = std::make_shared<DisplaySprite>();
    std::shared_ptr<TextBox> field = std::make_shared<TextBox>();
    std::shared_ptr<DisplaySprite> box = std::make_shared<DisplaySprite>();
    std::vector<std::string> keys;
};

TEST_F(StageKeyboardTest, APressedInputFieldTakesTheNativeKeyboardUntilAPressElsewhere) {
    type(Kind::Text, "lost");
    EXPECT_EQ(field->text(), "") << "no text input asked for yet";
    int changes = 0;
    field->change.connect([&] { ++changes; });

    // The point (20, 20) lies in the field, which covers 10 to 130 across and 10 to 34 down.
    press(20, 20);
    EXPECT_EQ(stage.focus(), field.get());
    EXPECT_TRUE(platform.stage.textInputActive());
    struct Step {
        Kind kind;
        const char* text;
        const char* after;
    };
    // The caret's path: after "125", Left puts it before the 5, so Backspace removes the 2 and
    // leaves "15". Home and Delete remove the 1, and End puts ".5" after the 5.
    const std::vector<Step> steps = {
        {Kind::Text, "12", "12"},    {Kind::Text, "5", "125"},  {Kind::Left, "", "125"},
        {Kind::Backspace, "", "15"}, {Kind::Home, "", "15"},    {Kind::Delete, "", "5"},
        {Kind::End, "", "5"},        {Kind::Text, ".5", "5.5"},
    };
    for (const Step& s : steps) {
        type(s.kind, s.text);
        EXPECT_EQ(field->text(), s.after) << s.text;
    }
    // Three texts, one Backspace and one Delete make five; Left, Home and End move the caret and
    // do not count.
    EXPECT_EQ(changes, 5) << "every edit that changed the text";
    type(Kind::Enter);
    // The Text steps leave no key events. The other kinds arrive as key codes: Left 37, Backspace
    // 8, Home 36, Delete 46, End 35 and Enter 13, each at the field before its group.
    EXPECT_EQ(keys, (std::vector<std::string>{"field 37", "group 37", "field 8", "group 8",
                                              "field 36", "group 36", "field 46", "group 46",
                                              "field 35", "group 35", "field 13", "group 13"}));

    // This point is in the box, which covers 200 to 250 across, so the field loses the keyboard
    // and the "x" goes nowhere.
    press(220, 20);
    EXPECT_FALSE(platform.stage.textInputActive());
    type(Kind::Text, "x");
    EXPECT_EQ(field->text(), "5.5");
}

TEST_F(StageKeyboardTest, TheHandShowsOverObjectsInButtonModeOnly) {
    box->setButtonMode(true);
    platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, 220, 20});
    EXPECT_TRUE(platform.stage.handPointer());
    // The field is not in button mode, so moving onto it takes the hand away again.
    platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, 20, 20});
    EXPECT_FALSE(platform.stage.handPointer());
    platform.stage.setHandPointer(true);  // another display list's hand
    // Nothing lies at (400, 400). The stage had already taken back its own hand, so the one set
    // from outside must stay.
    platform.stage.pointer.emit({0, PointerEvent::Phase::Hover, 400, 400});
    EXPECT_TRUE(platform.stage.handPointer()) << "this stage leaves what it did not ask for";
}

}  // namespace
}  // namespace tulvane::platform::display
