/*
 * Checks text boxes against pictures that pango draws directly from hand-made runs, pixel by pixel
 * and with no tolerance. Field builds the text box, Reference draws the expected picture at the
 * box's height, and Differences counts the pixels that do not match. Because the match is exact,
 * font, size, margins and antialiasing in Reference have to agree with what the text box uses. The
 * remaining tests cover character positions, automatic sizing and password display.
 */
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <string>

#include "platform/display/PixelData.h"
#include "platform/display/TextBox.h"

namespace tulvane::platform::display {
namespace {

// The same text drawn by pango directly, with attributes made here by hand: what a
// text field shows must not depend on our reading of the markup beyond these runs.
struct Span {
    const char* text;
    // The cases fill these by position: {"italic", false, true} sets italic alone, and a colour
    // needs the three flags written out before it.
    bool bold = false, italic = false, underline = false;
    std::uint32_t colour = 0;
    double size = 16;
};

// Joins the runs into one string, styles each run by its range, and lays the whole out once, so
// wrapping and spacing cross run borders as in a single text. The caller owns the surface and must
// destroy it.
cairo_surface_t* Reference(const std::vector<Span>& spans, int width, int height) {
    std::string text;
    PangoAttrList* attrs = pango_attr_list_new();
    for (const Span& s : spans) {
        // Pango counts attribute ranges in bytes, with the end left out: "plain " covers 0 to 6
        // and "bold" after it 6 to 10. String sizes are bytes too, so they fit directly.
        const auto begin = static_cast<guint>(text.size());
        text += s.text;
        const auto end = static_cast<guint>(text.size());
        // The range is set before the insert, since the list takes over the attribute and it must
        // not be freed here.
        const auto add = [&](PangoAttribute* a) {
            a->start_index = begin;
            a->end_index = end;
            pango_attr_list_insert(attrs, a);
        };
        add(pango_attr_family_new("DejaVu Sans"));
        // An absolute size is in device units, not points, so 16 means 16 pixels whatever the font
        // map's resolution is.
        add(pango_attr_size_new_absolute(static_cast<int>(s.size * PANGO_SCALE)));
        if (s.bold) add(pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        if (s.italic) add(pango_attr_style_new(PANGO_STYLE_ITALIC));
        if (s.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        // Pango colours have 16 bits a channel. Multiplying by 257 maps 0 to 0 and 255 to 65535;
        // 0xCC, or 204, becomes 52428.
        add(pango_attr_foreground_new(((s.colour >> 16) & 0xFF) * 257,
                                      ((s.colour >> 8) & 0xFF) * 257, (s.colour & 0xFF) * 257));
    }
    // The context is ours and is released below; the default font map belongs to pango and is not.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    // Gray antialiasing without hinting keeps glyph shapes and advances unrounded. Other options
    // here would shift or shade pixels and fail the exact comparison.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    // The context keeps its own copy of the options, so ours can go at once.
    cairo_font_options_destroy(options);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* d = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(d, 16 * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_attributes(layout, attrs);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Two pixels of margin on each side are taken off the wrapping width: a box of 300 wraps at
    // 296. The drawing starts at (2, 2) to match.
    pango_layout_set_width(layout, (width - 4) * PANGO_SCALE);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_move_to(cr, 2, 2);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    // Callers read the pixel bytes directly, so pending drawing has to reach memory first.
    cairo_surface_flush(surface);
    g_object_unref(layout);
    g_object_unref(context);
    // The layout holds its own reference to the list; this gives up the one from
    // pango_attr_list_new.
    pango_attr_list_unref(attrs);
    return surface;
}

// Makes a wrapping, multiline box with 16 as the text size, the same as the default in Span. Auto
// size is on, so callers can take the box's height as the height of the reference.
std::shared_ptr<TextBox> Field(const std::string& html, double width = 300) {
    auto field = std::make_shared<TextBox>();
    TextFormat f;
    f.size = 16;
    field->setDefaultTextFormat(f);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setAutoSize("left");
    field->setWidth(width);
    field->setHtmlText(html);
    return field;
}

// Counts pixels that differ between our drawing and the reference.
int Differences(const TextBox& field, cairo_surface_t* reference) {
    const int w = cairo_image_surface_get_width(reference);
    const int h = cairo_image_surface_get_height(reference);
    // Starts fully transparent, as a new ARGB32 surface does, so pixels that neither side draws on
    // are equal.
    PixelData ours(w, h, true, 0);
    ours.draw(field);
    cairo_surface_flush(ours.surface());
    int different = 0;
    for (int y = 0; y < h; ++y) {
        // Rows lie a stride apart, which may be more than 4 bytes times the width, so each picture
        // is stepped by its own stride.
        const auto* a = cairo_image_surface_get_data(ours.surface()) +
                        y * cairo_image_surface_get_stride(ours.surface());
        const auto* b =
            cairo_image_surface_get_data(reference) + y * cairo_image_surface_get_stride(reference);
        for (int x = 0; x < w; ++x)
            if (std::memcmp(a + 4 * x, b + 4 * x, 4) != 0) ++different;
    }
    return different;
}

// Counts the pixels with any opacity. An ARGB32 pixel is a 32-bit number with alpha in its top
// byte, so the shift by 24 works whatever the byte order.
int InkPixels(cairo_surface_t* s) {
    int ink = 0;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < w; ++x) ink += (row[x] >> 24) != 0;
    }
    return ink;
}

TEST(TextBoxGolden, HtmlTextsDrawAsTheSameRunsDrawnByPangoDirectly) {
    struct Case {
        const char* html;
        std::vector<Span> spans;
    };
    // Each case pairs markup with the runs it should amount to: both forms of br become a newline,
    // dfn adds no style of its own, and entities turn into their characters.
    const std::vector<Case> cases = {
        {"plain <b>bold</b> <i>italic</i>",
         {{"plain "}, {"bold", true}, {" "}, {"italic", false, true}}},
        {"<font color=\"#cc0033\">red</font> and <u>under</u>",
         {{"red", false, false, false, 0xCC0033}, {" and "}, {"under", false, false, true}}},
        {"<font size=\"24\">big</font>small", {{"big", false, false, false, 0, 24}, {"small"}}},
        {"one<br>two<br/>three", {{"one\ntwo\nthree"}}},
        {"<u><dfn title=\"phone\">555-1234</dfn></u>", {{"555-1234", false, false, true}}},
        {"Tom &amp; Jerry &lt;3", {{"Tom & Jerry <3"}}},
    };
    for (const Case& c : cases) {
        auto field = Field(c.html);
        const int w = 300, h = static_cast<int>(field->height());
        cairo_surface_t* reference = Reference(c.spans, w, h);
        // Guards the next check: two empty pictures would also show no differences.
        EXPECT_GT(InkPixels(reference), 20) << c.html;
        EXPECT_EQ(Differences(*field, reference), 0) << c.html;
        cairo_surface_destroy(reference);
    }
}

TEST(TextBoxGolden, MarkupThatWouldBreakAStrictReaderStillShowsItsText) {
    // A "<" that opens no tag and a lone "&" stay as text. The unclosed tags hold to the end, so
    // "unclosed " is bold and "tags" is bold and italic.
    auto field = Field("5 < 6 & <b>unclosed <i>tags");
    EXPECT_EQ(field->text(), "5 < 6 & unclosed tags");
    cairo_surface_t* reference =
        Reference({{"5 < 6 & "}, {"unclosed ", true}, {"tags", true, true}}, 300,
                  static_cast<int>(field->height()));
    EXPECT_EQ(Differences(*field, reference), 0);
    cairo_surface_destroy(reference);
}

TEST(TextBoxMeasure, CharacterIndexAtPoints) {
    // The text is "ab", a newline and "cd". The newline takes index 2, so "c" is index 3 and the
    // length is 5.
    auto field = Field("ab<br>cd");
    const auto a = *field->getCharBoundaries(0);
    const auto c = *field->getCharBoundaries(3);
    EXPECT_GT(c.y, a.y);  // "c" starts the second line
    struct Case {
        double x, y;
        int index;
    };
    // Points inside a character give its index; points that hit no character give -1 instead of
    // the nearest one.
    const Case cases[] = {
        {a.x + 1, a.y + 1, 0}, {a.x + a.width + 1, a.y + 1, 1}, {c.x + 1, c.y + c.height / 2, 3},
        {250, a.y + 1, -1},  // beside the end of the line
        {a.x + 1, 200, -1},  // below every line
        {-5, a.y + 1, -1},   // left of the box
    };
    for (const Case& k : cases)
        EXPECT_EQ(field->getCharIndexAtPoint(k.x, k.y), k.index) << k.x << "," << k.y;
    EXPECT_EQ(field->length(), 5u);
    // Index 5 is one past the last character and yields an empty result.
    EXPECT_FALSE(field->getCharBoundaries(5));
}

TEST(TextBoxMeasure, AutoSizeFollowsTheTextAndPasswordsShowStars) {
    auto field = std::make_shared<TextBox>();
    field->setText("Hello");
    // Taken before auto size is switched on, so it is the height the box has by default.
    const double oneLine = field->height();
    field->setAutoSize("left");
    // The 4 is the margin of 2 on both sides of the text.
    EXPECT_NEAR(field->width(), field->textWidth() + 4, 1);
    field->setMultiline(true);
    field->setText("Hello\nWorld");
    EXPECT_GT(field->height(), field->textHeight());
    EXPECT_NE(field->height(), oneLine);
    field->setDisplayAsPassword(true);
    EXPECT_EQ(field->text(), "Hello\nWorld");
    // The stars exist just in the layout, while text() keeps the real string. There are 11 of them
    // because the newline is masked as well: 5 + 1 + 5.
    EXPECT_EQ(std::string(pango_layout_get_text(field->layout())), "***********");
}

}  // namespace
}  // namespace tulvane::platform::display
