/*
 * Checks how text fields take and lose the focus and how they edit what is typed. Two fields stand
 * on a floor that fills the stage, so a tap can reach either field or neither. Typed input goes to
 * the stage and not to a field, so the field that has the focus decides where the text ends up.
 */
#include <gtest/gtest.h>

#include "KitWorld.h"
#include "platform/controls/TypingField.h"

using namespace tulvane::platform;
using namespace tulvane::platform::controls;
using Kind = TextInputEvent::Kind;

namespace {

class TypingFieldTest : public KitTest {
protected:
    TypingFieldTest() {
        // Added first, so it lies under both fields and takes the taps that miss them.
        root->addChild(Box(640, 960, 0, "floor"));
        for (auto* f : {first.get(), second.get()}) {
            f->setBackground(TypingField::State::Normal, Box(120, 20, 0xFFFFFF, "normal"));
            f->setBackground(TypingField::State::Focused, Box(120, 20, 0xFFFF00, "focused"));
            // The maker builds a new editor at each call, so the two fields do not share one.
            f->setEditorMaker([] {
                auto editor = std::make_shared<TypingEditor>();
                TextFormat format;
                format.font = "Kit10";
                format.size = 10;
                editor->setTextFormat(format);
                return editor;
            });
        }
        root->addChild(first)->setPosition(10, 10);
        root->addChild(second)->setPosition(10, 50);
        first->change.connect([this] { ++changes; });
        first->entered.connect([this] { ++enters; });
    }
    void type(Kind kind, std::string text = "") {
        platform.stage.textInput.emit(TextInputEvent{kind, std::move(text)});
    }

    std::shared_ptr<TypingField> first = std::make_shared<TypingField>();
    std::shared_ptr<TypingField> second = std::make_shared<TypingField>();
    int changes = 0, enters = 0;
};

}  // namespace

TEST_F(TypingFieldTest, ATapGivesTheFocusAndTheStageTakesTextForIt) {
    EXPECT_FALSE(platform.stage.textInputActive());
    tap(20, 15);
    EXPECT_TRUE(first->focused());
    EXPECT_TRUE(platform.stage.textInputActive());
    EXPECT_EQ(first->childAt(0)->name(), "focused");
    EXPECT_TRUE(first->editor()->caretShown());

    // The accented letter is two bytes but one step for the caret. Two steps left from the end put
    // it between the two l's, and Backspace takes the first.
    type(Kind::Text, "h\xC3\xA9llo");
    type(Kind::Left);
    type(Kind::Left);
    type(Kind::Backspace);  // the "l" before the caret
    EXPECT_EQ(first->text(), "h\xC3\xA9lo");
    type(Kind::Home);
    type(Kind::Right);
    type(Kind::Delete);  // the accented letter, whole
    EXPECT_EQ(first->text(), "hlo");
    EXPECT_EQ(first->editor()->caret(), 1u);
    EXPECT_EQ(first->editor()->caretX(), 8);
    type(Kind::End);
    // The field keeps a single line: the break is dropped from the text and does not count as
    // Enter.
    type(Kind::Text, "!\n");
    EXPECT_EQ(first->text(), "hlo!");
    type(Kind::Enter);
    EXPECT_EQ(enters, 1);
    // Two insertions, one Backspace and one Delete; moving the caret and Enter change no text.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(first->editor()->label()->text(), "hlo!");
}

TEST_F(TypingFieldTest, TheFocusGoesWithATouchElsewhereOrToAnotherField) {
    tap(20, 15);
    // The second field starts at y 50. One tap both takes the focus from the first field and gives
    // it to the second.
    tap(20, 55);
    EXPECT_FALSE(first->focused());
    EXPECT_TRUE(second->focused());
    EXPECT_EQ(TypingField::Focused(), second.get());
    type(Kind::Text, "x");
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(second->text(), "x");

    tap(400, 400);  // on the floor
    EXPECT_EQ(TypingField::Focused(), nullptr);
    EXPECT_FALSE(platform.stage.textInputActive());
    EXPECT_FALSE(second->editor()->caretShown());
    // With no field focused the text is lost, not kept for the field that had the focus last.
    type(Kind::Text, "y");
    EXPECT_EQ(second->text(), "x");

    first->focus();
    // Disabling a field takes away a focus it already has, and the tap below shows that it can't
    // gain one either.
    first->setEnabled(false);
    EXPECT_FALSE(first->focused());
    tap(20, 15);
    EXPECT_FALSE(first->focused());
}
