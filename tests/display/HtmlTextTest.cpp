/*
 * Parses small pieces of HTML into styled text and checks the visible characters, the format runs
 * and the definitions attached to them. Tags leave the text and turn into formats or line breaks,
 * while entities become single characters. Malformed markup is never refused: it is shown as text
 * or dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/display/HtmlText.h"

namespace tulvane::platform::display {
namespace {

// Starts from a default format, so what a run holds beyond that comes from the tags.
StyledText Read(const std::string& html, bool condense = false, bool multiline = true) {
    return HtmlText::Parse(html, TextFormat{}, {condense, multiline});
}

TEST(HtmlText, ShownTextOfLenientSources) {
    struct Case {
        const char* html;
        const char* shown;
    };
    const Case cases[] = {
        {"<b>bold</b> and <i>it</i>", "bold and it"},
        {"a<br>b<BR/>c<br />d", "a\nb\nc\nd"},
        {"<p>one</p><p>two</p>", "one\ntwo"},
        {"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;", "&<>\"'AB"},
        {"AT&T & co", "AT&T & co"},          // an & that begins no entity stays
        {"1 < 2 and x<y", "1 < 2 and x<y"},  // a < with no > stays
        {"<b>never closed", "never closed"},
        {"</i>stray close", "stray close"},
        {"<blink>unknown</blink> tag", "unknown tag"},
        {"<!-- a note -->shown", "shown"},
        {"<font color='#ff0000' size=20>big</font>", "big"},
        {"bad \xff byte", "bad \xef\xbf\xbd byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.html).text, c.shown) << c.html;
}

TEST(HtmlText, FormatsFollowTheTags) {
    const StyledText t = Read(
        "a<b>b<i>c</i></b><font color=\"#00ff00\" size=\"+4\">d</font>"
        "<u>e</u><font face=\"DejaVu Serif\">f</font>");
    ASSERT_EQ(t.runs.size(), 6u);
    EXPECT_FALSE(*t.runs[0].format.bold);
    EXPECT_TRUE(*t.runs[1].format.bold);
    EXPECT_TRUE(*t.runs[2].format.bold && *t.runs[2].format.italic);
    EXPECT_EQ(*t.runs[3].format.colour, 0x00FF00u);
    // The plus sign makes the size relative: 4 is added to the 12 in force.
    EXPECT_DOUBLE_EQ(*t.runs[3].format.size, 16);
    EXPECT_TRUE(*t.runs[4].format.underline);
    EXPECT_EQ(*t.runs[5].format.font, "DejaVu Serif");
}

TEST(HtmlText, DefinitionsCoverTheirCharactersEvenAroundFormattingAndEntities) {
    const StyledText t =
        Read("Call &amp; <u><dfn title=\"phone\"><b>555</b>-1234</dfn></u> or N/A");
    EXPECT_EQ(t.text, "Call & 555-1234 or N/A");
    // The entity counts as one character, so "Call & " fills positions 0 to 6. The definition's
    // eight characters take 7 to 14, across the end of the bold part.
    EXPECT_EQ(t.definitionAt(6), nullptr);
    ASSERT_NE(t.definitionAt(7), nullptr);
    EXPECT_EQ(*t.definitionAt(7), "phone");
    EXPECT_EQ(*t.definitionAt(14), "phone");
    EXPECT_EQ(t.definitionAt(15), nullptr);
}

TEST(HtmlText, WhiteSpaceAndLineBreaksFollowTheOptions) {
    EXPECT_EQ(Read("a  \n  b", true).text, "a b");
    EXPECT_EQ(Read("a\r\nb").text, "a\nb");
    // With multiline off the break is dropped and not even a space replaces it.
    EXPECT_EQ(Read("a<br>b", false, false).text, "ab");
}

TEST(HtmlText, CharactersAreCodePoints) {
    const StyledText t = Read("\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(t.length(), 3u);
    // The accented letters take two bytes each, so the characters start at bytes 0, 2 and 3. Byte
    // 4 lies inside the last one and maps back to character 2.
    EXPECT_EQ(t.byteOf(1), 2u);
    EXPECT_EQ(t.charOf(2), 1u);
    EXPECT_EQ(t.charOf(4), 2u);
}

}  // namespace
}  // namespace tulvane::platform::display
