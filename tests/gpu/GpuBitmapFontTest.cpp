/*
 * Checks how a bitmap font is parsed from XML and a page texture, how labels lay text out with it,
 * and which texture the glyphs are drawn from. Tests build the same small font with Font(), put it
 * in GpuFontRegistry under a name, and a label finds it by that name when its layout is asked for.
 * The registry is static state shared between tests, so those that register a font clear it before
 * they end. An atlas offered to the registry can stand in for a font's own page, which the later
 * tests follow by comparing texture sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/gpu/GpuAtlas.h"
#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuTextLabel.h"
#include "platform/gpu/GpuVertex.h"

using namespace tulvane::platform::gpu;

namespace {

// Glyphs A, B, C, space: advance 10, A and B kern by -2.
const char* const kFont = R"(<?xml version="1.0"?>
<font>
  <info face="Test Face" size="20"/>
  <common lineHeight="24" base="18" scaleW="64" scaleH="32" pages="1"/>
  <pages><page id="0" file="test.png"/></pages>
  <chars count="4">
    <char id="65" x="0" y="0" width="8" height="16" xoffset="1" yoffset="4" xadvance="10" page="0"/>
    <char id="66" x="8" y="0" width="8" height="16" xoffset="1" yoffset="4" xadvance="10" page="0"/>
    <char id="67" x="16" y="0" width="8" height="16" xoffset="1" yoffset="4" xadvance="10" page="0"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="10" page="0"/>
  </chars>
  <kernings count="1"><kerning first="65" second="66" amount="-2"/></kernings>
</font>)";

std::shared_ptr<GpuBitmapFont> Font() {
    // The bitmap measures 64 by 32 to agree with scaleW and scaleH in kFont. Each call makes a new
    // font on a new texture, so two fonts with equal content can still be told apart by their
    // texture source.
    std::string error;
    auto font = GpuBitmapFont::Parse(kFont, GpuTexture::FromBitmap(GpuBitmap(64, 32)), error);
    // ASSERT_NE would not compile here, since it returns from the function without a value. A
    // failed parse is therefore recorded and null returned, and a caller that dereferences the
    // font has to check it first.
    EXPECT_NE(font, nullptr) << error;
    return font;
}

TEST(BitmapFont, ReadsInfoCommonGlyphsAndKernings) {
    auto font = Font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->face(), "Test Face");
    EXPECT_EQ(font->size(), 20);
    EXPECT_EQ(font->lineHeight(), 24);
    EXPECT_EQ(font->baseline(), 18);
    EXPECT_EQ(font->glyphCount(), 4u);
    const auto* b = font->glyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, (GpuRect{8, 0, 8, 16}));
    EXPECT_EQ(b->xAdvance, 10);
    // The page texture starts at (0, 0) of its source, so a glyph's region there equals its
    // rectangle on the page. On an atlas the two differ by the position of the copy.
    EXPECT_EQ(b->texture->region(), b->rect);
    // What its quad takes of the page: the region, the whole of it, clamped.
    EXPECT_FLOAT_EQ(b->look.region[0], 8.0f / 64);
    // Regions are fractions of the whole texture: B is 8 of 64 wide and 16 of 32 high, giving
    // 0.125 and 0.5.
    EXPECT_FLOAT_EQ(b->look.region[2], 8.0f / 64);
    EXPECT_FLOAT_EQ(b->look.region[3], 16.0f / 32);
    EXPECT_FLOAT_EQ(b->look.u[3], 1);
    EXPECT_FLOAT_EQ(b->look.v[3], 1);
    EXPECT_EQ(b->look.mode, GpuVertex::MODE_CLAMP);
    // The space has a glyph, because its advance is needed, but no texture, as its size is 0 by 0.
    // Code that walks the glyphs must expect a null texture, while an unknown character such as Z
    // gives a null glyph.
    EXPECT_EQ(font->glyph(' ')->texture, nullptr);
    EXPECT_EQ(font->glyph('Z'), nullptr);
    // Kerning depends on the order of the pair, and a pair that is not listed counts as 0.
    EXPECT_EQ(font->kerning('A', 'B'), -2);
    EXPECT_EQ(font->kerning('B', 'A'), 0);
}

struct BadFont {
    const char* what;
    std::string xml;
};

class BitmapFontErrors : public testing::TestWithParam<BadFont> {};

// A refused font has to give both signs of failure: a null result and a message in error.
TEST_P(BitmapFontErrors, AreReported) {
    std::string error;
    EXPECT_EQ(
        GpuBitmapFont::Parse(GetParam().xml, GpuTexture::FromBitmap(GpuBitmap(64, 32)), error),
        nullptr)
        << GetParam().what;
    EXPECT_FALSE(error.empty());
}

// Changes the first occurrence alone, so a pattern shared by several glyphs spoils just the first
// of them, A. The pattern must occur in the text: otherwise find gives npos and replace throws
// std::out_of_range.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

// Apart from the first two, each case is the good font with one attribute changed, so that nothing
// else can cause the refusal. "glyph outside" moves C to x 60, where its width of 8 reaches 68 on
// a page 64 wide. Test names use the index because the descriptions hold spaces, which GoogleTest
// does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapFontErrors,
    testing::Values(
        BadFont{"not XML", "<font><info"}, BadFont{"no chars", "<font><info/><common/></font>"},
        BadFont{"two pages", Replaced(kFont, "pages=\"1\"", "pages=\"2\"")},
        BadFont{"glyph on page 1",
                Replaced(kFont, "xadvance=\"10\" page=\"0\"", "xadvance=\"10\" page=\"1\"")},
        BadFont{"glyph outside", Replaced(kFont, "x=\"16\" y=\"0\"", "x=\"60\" y=\"0\"")},
        BadFont{"malformed kerning", Replaced(kFont, "amount=\"-2\"", "amount=\"x\"")}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// One label setup with the layout expected of it. Checking the two end glyphs and the line count
// is enough to pin down alignment, kerning, scale and wrapping.
struct LayoutCase {
    const char* what;
    std::string text;
    double size;
    GpuTextLabel::HAlign align;
    bool wrap, kerning;
    double boxWidth;
    // Expected: line count, and the x and y of the first and last glyph drawn.
    int lines;
    // Positions are those of the glyph's rectangle, so they include its offsets: A at the start of
    // a line at the top left lies at (1, 4), not (0, 0).
    double firstX, firstY, lastX, lastY;
    GpuTextLabel::VAlign vAlign = GpuTextLabel::VAlign::Top;
};

class LabelLayout : public testing::TestWithParam<LayoutCase> {
protected:
    // Runs before each case, so a case never sees a font left by another. The name must match the
    // one given to the labels in the test.
    void SetUp() override { GpuFontRegistry::Register("test20", Font()); }
    void TearDown() override { GpuFontRegistry::Clear(); }
};

TEST_P(LabelLayout, PlacesGlyphs) {
    const auto& c = GetParam();
    // The box is 100 high in each case, which the expected y values for Center and Bottom rely on.
    GpuTextLabel label(c.boxWidth, 100, c.text, "test20", c.size, 0xFFFFFF);
    label.setHAlign(c.align);
    label.setVAlign(c.vAlign);
    label.setWrap(c.wrap);
    label.setKerning(c.kerning);
    const auto& glyphs = label.layout();
    // Stops the test here, since front() and back() on an empty layout would be undefined
    // behaviour.
    ASSERT_FALSE(glyphs.empty()) << c.what;
    EXPECT_EQ(label.lineCount(), c.lines) << c.what;
    EXPECT_DOUBLE_EQ(glyphs.front().rect.x, c.firstX) << c.what;
    EXPECT_DOUBLE_EQ(glyphs.front().rect.y, c.firstY) << c.what;
    EXPECT_DOUBLE_EQ(glyphs.back().rect.x, c.lastX) << c.what;
    EXPECT_DOUBLE_EQ(glyphs.back().rect.y, c.lastY) << c.what;
    // The quads drawn are the glyphs laid out, and a label given the text later lays it
    // out alike.
    const GpuQuadList& drawn = *label.quadsAsDrawn();
    ASSERT_EQ(drawn.quads().size(), glyphs.size()) << c.what;
    // Starts with other text on two lines and lays it out before setText, so that glyphs, line
    // count or alignment kept from the old text would show up as a difference below.
    GpuTextLabel later(c.boxWidth, 100, "CA\nB", "test20", c.size, 0xFFFFFF);
    later.setHAlign(c.align);
    later.setVAlign(c.vAlign);
    later.setWrap(c.wrap);
    later.setKerning(c.kerning);
    ASSERT_FALSE(later.layout().empty());
    later.setText(c.text);
    ASSERT_EQ(later.layout().size(), glyphs.size()) << c.what;
    EXPECT_EQ(later.lineCount(), c.lines) << c.what;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const GpuRect& r = glyphs[i].rect;
        const GpuQuadList::Quad& q = drawn.quads()[i];
        EXPECT_EQ(q.left, r.x) << c.what << " " << i;
        EXPECT_EQ(q.top, r.y) << c.what << " " << i;
        EXPECT_EQ(q.right, r.right()) << c.what << " " << i;
        EXPECT_EQ(q.bottom, r.bottom()) << c.what << " " << i;
        EXPECT_EQ(later.layout()[i].rect.x, r.x) << c.what << " " << i;
        EXPECT_EQ(later.layout()[i].rect.y, r.y) << c.what << " " << i;
    }
}

using A = GpuTextLabel::HAlign;
using V = GpuTextLabel::VAlign;
// Right-aligned "ABC" is 10 - 2 + 10 + 10 = 28 wide, so it starts at 100 - 28 = 72 and A is drawn
// at 73. In "AB CA" the whole line takes 48, more than 45, so CA moves down: AB is 18 wide and
// starts at 27, CA is 20 wide and starts at 25, which puts its A at 25 + 10 + 1 = 36. A missing
// glyph between A and B also suspends their kerning, hence 11 and not 9. Its literal is split
// because \xA9 would otherwise take the B as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelLayout,
    testing::Values(
        // "ABC": advances 10 each, A-B kerned by -2: line width 28.
        LayoutCase{"left", "ABC", 20, A::Left, true, true, 100, 1, 1, 4, 19, 4},
        LayoutCase{"centred", "ABC", 20, A::Center, true, true, 100, 1, 37, 4, 55, 4},
        LayoutCase{"right", "ABC", 20, A::Right, true, true, 100, 1, 73, 4, 91, 4},
        LayoutCase{"without kerning", "ABC", 20, A::Right, true, false, 100, 1, 71, 4, 91, 4},
        LayoutCase{"scaled to size 10", "ABC", 10, A::Left, true, true, 100, 1, 0.5, 2, 9.5, 2},
        LayoutCase{"line break", "AB\nC", 20, A::Left, true, true, 100, 2, 1, 4, 1, 28},
        LayoutCase{"wraps between words", "AB CA", 20, A::Right, true, true, 45, 2, 28, 4, 36, 28},
        LayoutCase{"trailing spaces do not count", "C   ", 20, A::Right, false, true, 100, 1, 91, 4,
                   91, 4},
        LayoutCase{"a long word breaks inside", "CCCCC", 20, A::Left, true, true, 35, 2, 1, 4, 11,
                   28},
        LayoutCase{"and breaks again", "CCCCCCC", 20, A::Left, true, true, 35, 3, 1, 4, 1, 52},
        LayoutCase{"no wrapping", "AB CA", 20, A::Left, false, true, 45, 1, 1, 4, 39, 4},
        LayoutCase{"centred without wrapping", "ABC", 20, A::Center, false, true, 100, 1, 37, 4, 55,
                   4},
        LayoutCase{"line break without wrapping", "AB\nC", 20, A::Left, false, true, 100, 2, 1, 4,
                   1, 28},
        LayoutCase{"carriage returns left out", "AB\r\nC\r", 20, A::Right, false, true, 100, 2, 83,
                   4, 91, 28},
        LayoutCase{"a character without a glyph takes no room",
                   "A\xC3\xA9"
                   "B",
                   20, A::Left, false, true, 100, 1, 1, 4, 11, 4},
        // Lines 24 high in a box 100 high.
        LayoutCase{"one line at the bottom", "ABC", 20, A::Left, false, true, 100, 1, 1, 80, 19, 80,
                   V::Bottom},
        LayoutCase{"one line in the middle", "ABC", 20, A::Center, false, true, 100, 1, 37, 42, 55,
                   42, V::Center},
        LayoutCase{"two lines at the bottom", "AB\nC", 20, A::Left, false, true, 100, 2, 1, 56, 1,
                   80, V::Bottom},
        LayoutCase{"wrapped at the bottom", "ABC", 20, A::Right, true, true, 100, 1, 73, 80, 91, 80,
                   V::Bottom}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Label, DrawsNothingWithoutItsFontAndFindsItOnceRegistered) {
    // Naming a font that is not registered is allowed: the label stays empty. It is not touched
    // again below, so each layout() has to notice by itself that the registry has changed.
    GpuTextLabel label(100, 30, "AB", "later", 20);
    EXPECT_TRUE(label.layout().empty());
    EXPECT_EQ(label.font(), nullptr);
    GpuFontRegistry::Register("later", Font());
    EXPECT_EQ(label.layout().size(), 2u);
    GpuFontRegistry::Unregister("later");
    EXPECT_TRUE(label.layout().empty());
    GpuFontRegistry::Clear();
}

// The font last found is asked for first: a label of another font whose name is as long
// and differs in one character finds its own, names short, middling and long.
TEST(Label, FindsItsOwnFontAmongNamesAlike) {
    // The two names of a pair have equal length, so length cannot separate them. The first pair
    // differs at the last character, the second at the first, and the others in the closing word,
    // so comparing just one end of the name would mix some of them up.
    const std::pair<const char*, const char*> names[] = {
        {"ab1", "ab2"},
        {"a-sans-16-x", "b-sans-16-x"},
        {"sans-16-bold", "sans-16-thin"},
        {"a-long-name-16-bold", "a-long-name-16-thin"}};
    for (const auto& [first, second] : names) {
        auto one = Font(), two = Font();
        GpuFontRegistry::Register(first, one);
        GpuFontRegistry::Register(second, two);
        const GpuTextLabel a(100, 30, "AB", first, 20), b(100, 30, "AB", second, 20);
        // As drawn, before any layout is asked for.
        EXPECT_EQ(a.quadsAsDrawn()->source(0), one->texture()->source().get()) << first;
        EXPECT_EQ(b.quadsAsDrawn()->source(0), two->texture()->source().get()) << second;
        GpuFontRegistry::Clear();
    }
}

// An atlas holding a copy of test.png at (10, 20), and one of a page of the wrong size.
std::shared_ptr<GpuAtlas> PageAtlas(int pageHeight = 32) {
    // The atlas is 128 by 64, so the copy at (10, 20) fits with 20 + 32 = 52 rows used. The
    // entry's name has to equal the page's file attribute in kFont, as that is how the copy is
    // found.
    const std::string xml = R"(<TextureAtlas imagePath="pages">
  <SubTexture name="panel" x="0" y="0" width="10" height="10"/>
  <SubTexture name="test.png" x="10" y="20" width="64" height=")" +
                            std::to_string(pageHeight) + R"("/>
</TextureAtlas>)";
    std::string error;
    auto atlas = GpuAtlas::Parse(xml, GpuTexture::FromBitmap(GpuBitmap(128, 64)), error);
    EXPECT_NE(atlas, nullptr) << error;
    return atlas;
}

// Expects a label with the text "AB", where the second glyph placed is B. Any other number of
// glyphs gives null, which avoids reading past the end.
const GpuTextureSource* SourceOfB(const GpuTextLabel& label) {
    const auto& placed = label.layout();
    return placed.size() == 2 ? placed[1].glyph->texture->source().get() : nullptr;
}

TEST(Label, DrawsFromTheCopyOfItsPageOnAnOfferedAtlasWhileThatLives) {
    auto own = Font();
    GpuFontRegistry::Register("paged", own);
    GpuTextLabel label(100, 30, "AB", "paged", 20);
    EXPECT_EQ(SourceOfB(label), own->texture()->source().get());

    auto atlas = PageAtlas();
    GpuFontRegistry::OfferPages(atlas);
    // The label was already laid out from the font's own page, so the offer has to reach labels
    // that exist, not just new ones.
    ASSERT_EQ(SourceOfB(label), atlas->texture()->source().get());
    const GpuRect b = label.layout()[1].glyph->texture->region();
    // The fractions are now taken of the atlas: (10 + 8) / 128 across and (20 + 0) / 64 down.
    // Keeping those of the 64 by 32 page would draw the wrong part.
    EXPECT_FLOAT_EQ(label.layout()[1].glyph->look.region[0], 18.0f / 128);
    EXPECT_FLOAT_EQ(label.layout()[1].glyph->look.region[1], 20.0f / 64);
    EXPECT_EQ(b.x, 18);  // B lies at (8, 0) of the page
    EXPECT_EQ(b.y, 20);
    EXPECT_EQ(b.width, 8);
    EXPECT_EQ(b.height, 16);
    // A font registered later finds the page on offer too.
    GpuFontRegistry::Register("pagedLater", Font());
    GpuTextLabel later(100, 30, "AB", "pagedLater", 20);
    EXPECT_EQ(SourceOfB(later), atlas->texture()->source().get());

    // The package goes: the text draws from the font's own page again.
    atlas->release();
    // The atlas object is still held here, so it is the release, not its destruction, that sends
    // the fonts back to their own pages.
    EXPECT_EQ(SourceOfB(label), own->texture()->source().get());
    EXPECT_NE(SourceOfB(later), atlas->texture()->source().get());
    GpuFontRegistry::Clear();
}

TEST(Label, KeepsItsOwnPageWhenTheCopyIsNotOfThePagesSize) {
    auto own = Font();
    GpuFontRegistry::Register("paged", own);
    // The copy is 31 high where the font's page is 32, so glyph rectangles could reach beyond it.
    // The offer is passed over without an error.
    GpuFontRegistry::OfferPages(PageAtlas(31));
    GpuTextLabel label(100, 30, "AB", "paged", 20);
    EXPECT_EQ(SourceOfB(label), own->texture()->source().get());
    GpuFontRegistry::Clear();
}

// A copy of test.png (64 by 32) that is stored turned, or trimmed: glyphs cannot be cut
// from it, so the font keeps its own page.
class TurnedOrTrimmedPageCopy : public testing::TestWithParam<const char*> {};

TEST_P(TurnedOrTrimmedPageCopy, LeavesTheFontOnItsOwnPage) {
    const std::string xml =
        std::string(R"(<TextureAtlas imagePath="pages">)") + GetParam() + "</TextureAtlas>";
    std::string error;
    // Parsing must succeed, since a turned or trimmed entry is valid in an atlas. It is just no
    // use as a font page.
    auto atlas = GpuAtlas::Parse(xml, GpuTexture::FromBitmap(GpuBitmap(128, 128)), error);
    ASSERT_NE(atlas, nullptr) << error;
    auto own = Font();
    GpuFontRegistry::Register("paged", own);
    GpuFontRegistry::OfferPages(atlas);
    GpuTextLabel label(100, 30, "AB", "paged", 20);
    EXPECT_EQ(SourceOfB(label), own->texture()->source().get());
    GpuFontRegistry::Clear();
}

// The first copy is stored as 32 by 64, so the glyph rectangles no longer match its axes. The
// second keeps 60 by 30 of the 64 by 32 frame, with 2 columns and 1 row cut off at the left and
// top, which shifts the glyphs and loses the edges.
INSTANTIATE_TEST_SUITE_P(
    Copies, TurnedOrTrimmedPageCopy,
    testing::Values(
        R"(<SubTexture name="test.png" x="0" y="0" width="32" height="64" rotated="true"/>)",
        R"(<SubTexture name="test.png" x="0" y="0" width="60" height="30" frameX="-2" frameY="-1")"
        R"( frameWidth="64" frameHeight="32"/>)"));

TEST(BitmapFont, KnowsWhetherItsPageOrAGlyphWasReleased) {
    auto font = Font();
    // The space, which has no texture, must not count as released.
    EXPECT_FALSE(font->someGlyphReleased());
    GpuTexture::FromBitmap(GpuBitmap(1, 1))->release();  // another texture
    EXPECT_FALSE(font->someGlyphReleased());
    // Releasing one glyph's texture is enough, even though the page itself is still there. Below,
    // releasing the page alone has the same effect.
    font->glyph('C')->texture->release();
    EXPECT_TRUE(font->someGlyphReleased());

    auto other = Font();
    other->texture()->release();
    EXPECT_TRUE(other->someGlyphReleased());
}

TEST(Label, MalformedUtf8DoesNotBreakTheLayout) {
    GpuFontRegistry::Register("test20", Font());
    // \xC3 announces a second byte, but B is not a continuation byte, and \xFF is never valid in
    // UTF-8. The decoder must not swallow the letter after either, so A, B and C all remain. The
    // string is joined from pieces because B and C would be read as hex digits of the escapes.
    GpuTextLabel label(100, 30, std::string("A\xC3") + "B\xFF" + "C", "test20", 20);
    EXPECT_EQ(label.layout().size(), 3u);  // replacement characters have no glyph here
    GpuFontRegistry::Clear();
}

}  // namespace
