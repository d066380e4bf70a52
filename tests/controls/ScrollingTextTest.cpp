/*
 * Checks how HTML becomes plain text with line breaks, and how a text longer than its box scrolls.
 * The fixture puts a 360 px high text into a 60 px box, which leaves 300 px to scroll. The tests
 * move it by code, by dragging the text or by dragging the bar's thumb, then compare the scroll
 * position with the thumb's place and visibility. Padding, page snapping and the mask that cuts
 * the text to its box are checked on the same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "KitWorld.h"
#include "platform/controls/HtmlText.h"
#include "platform/controls/ScrollingText.h"

using namespace tulvane::platform;
using namespace tulvane::platform::controls;

TEST(HtmlText, KeepsTheTextAndItsLineBreaks) {
    struct Case {
        const char* html;
        const char* plain;
    };
    // Closing a paragraph or list item breaks the line only when more text follows, so no break is
    // left at the end. Character references come out as UTF-8 bytes, while an unknown entity, a
    // lone ampersand and a lone "<" stay as written.
    const Case cases[] = {
        {"plain", "plain"},
        {"<b>bold</b> and <i>it</i>", "bold and it"},
        {"one<br>two<BR/>three", "one\ntwo\nthree"},
        {"<p>first</p><p>second</p>", "first\nsecond"},
        {"<ul><li>a</li><li>b</li></ul>", "a\nb"},
        {"&lt;&amp;&gt; &quot;&apos;", "<&> \"'"},
        {"caf&#233; &#x263A;", "caf\xC3\xA9 \xE2\x98\xBA"},
        {"&unknown; &", "&unknown; &"},
        {"a < b", "a < b"},
        {"<font color=\"#FF0000\">red</font>", "red"},
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlText::ToPlain(c.html), c.plain) << c.html;
}

namespace {

// A text of 30 lines in a box 100 x 60 (five lines of 12).
class ScrollingTextTest : public KitTest {
protected:
    ScrollingTextTest() {
        TextFormat format;
        format.font = "Kit10";
        format.size = 10;
        text->setTextFormat(format);
        text->setSize(100, 60);
        std::string lines;
        // The break goes before each line but the first, which gives exactly 30 lines and no empty
        // one at the end.
        for (int i = 0; i < 30; ++i)
            lines += (i ? "<br>" : "") + std::string("line") + std::to_string(i);
        text->setHtml(true);
        text->setText(lines);
        text->setBarThumb(thumb);
        root->addChild(text);
    }
    std::shared_ptr<ScrollingText> text = std::make_shared<ScrollingText>();
    NodePtr thumb = Box(6, 10, 0xFFFFFF, "thumb");
};

}  // namespace

TEST_F(ScrollingTextTest, ALongTextScrollsAndItsThumbFollows) {
    EXPECT_EQ(text->label()->lineCount(), 30);
    EXPECT_EQ(text->maxScrollY(), 30 * 12 - 60);
    EXPECT_FALSE(thumb->visible()) << "a floating bar shows only while the text moves";

    text->setBarShowing(ScrollingPane::BarShowing::Fixed);
    EXPECT_TRUE(thumb->visible());
    // The share is 60 / 360 of the 60 px bar, which is 10 px.
    EXPECT_EQ(thumb->height(), 20) << "the shortest thumb; the share would be 10";
    EXPECT_EQ(thumb->x(), 94);
    EXPECT_EQ(thumb->y(), 0);
    text->scrollTo(0, 150);
    // With a 20 px thumb the travel is 60 - 20 = 40 px, and 150 of 300 is half of it.
    EXPECT_EQ(thumb->y(), 20);

    // Touch interaction drags the text, from the second move of 5 on (the first stays
    // within the threshold).
    drag(50, 50, 50, 10, 8, 1.0 / 60, 0.2);
    EXPECT_EQ(text->scrollY(), 150 + 30);

    // Mouse interaction drags the thumb instead: its 40 px of travel cover the 300.
    text->setInteraction(ScrollingPane::Interaction::Mouse);
    text->scrollTo(0, 0);
    drag(50, 50, 50, 10, 8, 1.0 / 60, 0.2);
    EXPECT_EQ(text->scrollY(), 0) << "the text itself does not drag";
    // Starts on the thumb, which spans x 94 to 100. Moving it 20 of its 40 px scrolls half of the
    // 300.
    drag(97, 5, 97, 25, 4, 1.0 / 60);
    EXPECT_EQ(text->scrollY(), 150);
    EXPECT_EQ(thumb->y(), 20);
}

TEST_F(ScrollingTextTest, AFloatingBarShowsWhileTheTextMovesAndFadesAfter) {
    drag(50, 50, 50, 10, 8, 1.0 / 60);
    EXPECT_TRUE(thumb->visible());
    EXPECT_EQ(thumb->alpha(), 1);
    // The text has to come to rest first, as the bar stays up while it moves. Both waits are
    // asserted, so the alpha is read only after the fade is over.
    ASSERT_TRUE(runUntil([&] { return !text->moving(); }));
    ASSERT_TRUE(runUntil([&] { return !thumb->visible(); }));
    EXPECT_EQ(thumb->alpha(), 0);
}

TEST_F(ScrollingTextTest, PaddingNarrowsTheTextAndPagesAreTheBoxHigh) {
    // The order is top, right, bottom, left: the label starts at 6 and keeps 100 - 20 - 6 = 74 of
    // the width, and 4 + 4 = 8 is added to the height that scrolls.
    text->setPadding(4, 20, 4, 6);
    EXPECT_EQ(text->label()->x(), 6);
    EXPECT_EQ(text->label()->boxWidth(), 74);
    EXPECT_EQ(text->maxScrollY(), 30 * 12 + 8 - 60);
    text->setPageSnap(true);
    drag(50, 50, 50, 10, 8, 1.0 / 60);  // fast: a page on
    ASSERT_TRUE(runUntil([&] { return !text->moving(); }));
    // A page is the full 60 px of the box, with no padding taken off.
    EXPECT_EQ(text->scrollY(), 60);
}

TEST_F(ScrollingTextTest, TheTextIsDrawnOnlyInsideTheBox) {
    ASSERT_NE(text->label()->parent(), nullptr);
    // The mask sits on the label's grandparent, so both links are checked for null before they are
    // followed.
    const auto* view = text->label()->parent()->parent();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->mask(), nullptr);
    EXPECT_EQ(view->mask()->width(), 100);
    EXPECT_EQ(view->mask()->height(), 60);
    // Below the box nothing of the text takes touches: they fall on the stage.
    EXPECT_EQ(root->hitTest({50, 100}), root.get());
}
