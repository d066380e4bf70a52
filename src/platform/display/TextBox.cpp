/*
 * Lays out and edits text through Pango. The setters keep the source and settings; `restyle` turns
 * the source into `styled_`, and `changed` marks the layout stale. It is rebuilt only when a query
 * or a draw calls `layout`, which also lets `fitBox` resize the box, so the box fields are current
 * only after that call. Typing and keys edit the plain text and pass it back through `setText`.
 * Selection indices count characters, while Pango and the runs count bytes.
 */
#include "platform/display/TextBox.h"

#include <algorithm>
#include <cmath>

#include "platform/display/HtmlText.h"

namespace tulvane::platform::display {

namespace {

// A new attribute covers the whole text; this narrows it to the bytes from `begin` up to but not
// including `end`.
PangoAttribute* Ranged(PangoAttribute* attribute, std::size_t begin, std::size_t end) {
    attribute->start_index = static_cast<guint>(begin);
    attribute->end_index = static_cast<guint>(end);
    return attribute;
}

// Pango's channels have 16 bits. Multiplying by 257 repeats the byte, so 0xFF becomes 0xFFFF and
// 0x80 becomes 0x8080.
guint16 Channel16(std::uint32_t rgb, int shift) {
    return static_cast<guint16>(((rgb >> shift) & 0xFF) * 257);
}

}  // namespace

TextBox::TextBox() {
    styled_ = HtmlText::Plain("", defaultFormat_);
}

TextBox::~TextBox() {
    if (layout_) g_object_unref(layout_);
}

PangoContext* TextBox::SharedContext() {
    // Built on first use, then kept for the rest of the program and shared by the layouts of all
    // boxes.
    static PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // Without metric hinting the advances are not rounded to whole pixels, so text keeps its
        // proportions when scaled.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(c, 96);
        return c;
    }();
    return context;
}

void TextBox::changed() {
    layoutDirty_ = true;
    invalidate();
}

void TextBox::restyle() {
    if (sourceIsHtml_) {
        styled_ = HtmlText::Parse(source_, defaultFormat_, {condenseWhite_, multiline_});
    } else {
        styled_ = HtmlText::Plain(source_, defaultFormat_);
    }
    // The new text may be shorter, and editing relies on both indices lying within it.
    selectionBegin_ = std::min<int>(selectionBegin_, static_cast<int>(length()));
    selectionEnd_ = std::min<int>(selectionEnd_, static_cast<int>(length()));
    changed();
}

void TextBox::setText(const std::string& text) {
    source_ = text;
    sourceIsHtml_ = false;
    restyle();
}

void TextBox::setHtmlText(const std::string& html) {
    source_ = html;
    sourceIsHtml_ = true;
    restyle();
}

// Runs already built keep their formats until the next `restyle`, while alignment and leading
// follow the new format at the next layout.
void TextBox::setDefaultTextFormat(const TextFormat& format) {
    defaultFormat_ = format;
    changed();
}

// The colour is kept twice: `textColor_` overrides the colour of each run in `layout`, and the
// default format carries it to text styled later.
void TextBox::setTextColor(std::uint32_t rgb) {
    textColor_ = rgb & 0xFFFFFF;
    defaultFormat_.colour = textColor_;
    changed();
}

void TextBox::setAutoSize(const std::string& mode) {
    autoSize_ = mode;
    changed();
}

void TextBox::setWordWrap(bool on) {
    wordWrap_ = on;
    changed();
}

void TextBox::setMultiline(bool on) {
    if (multiline_ == on) return;
    multiline_ = on;
    if (sourceIsHtml_) restyle();
    changed();
}

void TextBox::setCondenseWhite(bool on) {
    if (condenseWhite_ == on) return;
    condenseWhite_ = on;
    if (sourceIsHtml_) restyle();
}

void TextBox::setDisplayAsPassword(bool on) {
    password_ = on;
    changed();
}

void TextBox::setSelection(int begin, int end) {
    const int n = static_cast<int>(length());
    selectionBegin_ = std::clamp(begin, 0, n);
    selectionEnd_ = std::clamp(end, 0, n);
}

void TextBox::typeText(const std::string& utf8) {
    // Empty text still counts when there is a selection: it deletes it.
    if (!editable() || (utf8.empty() && selectionBegin_ == selectionEnd_)) return;
    // The selection may run backwards, so it is ordered here. `minmax` returns references, so
    // `from` and `to` follow the selection fields; the clamp inside `setText` leaves `from` alone,
    // since the new text holds at least that many characters.
    const auto [from, to] = std::minmax(selectionBegin_, selectionEnd_);
    const StyledText typed = HtmlText::Plain(utf8, defaultFormat_);
    // A single-line field takes what was typed on one line.
    std::string inserted = typed.text;
    // One byte replaces one byte, so the length of `typed` still gives the caret.
    if (!multiline_) std::replace(inserted.begin(), inserted.end(), '\n', ' ');
    std::string edited = styled_.text;
    const std::size_t begin = styled_.byteOf(static_cast<std::size_t>(from));
    // With "abcd", characters 1 and 2 selected and "X" typed, two bytes from offset 1 are
    // replaced: "aXd", caret at 2.
    edited.replace(begin, styled_.byteOf(static_cast<std::size_t>(to)) - begin, inserted);
    // Makes the source plain text, so a box filled from HTML no longer parses it after an edit.
    setText(edited);
    const int caret = from + static_cast<int>(typed.length());
    setSelection(caret, caret);
    // Emitted last, so listeners see the new text and caret.
    change.emit();
}

void TextBox::editKey(int keyCode) {
    if (!editable()) return;
    const int n = static_cast<int>(length());
    const auto [from, to] = std::minmax(selectionBegin_, selectionEnd_);
    switch (keyCode) {
        case DisplayKeyEvent::BACKSPACE:
        case DisplayKeyEvent::DELETE: {
            int begin = from, end = to;
            // With nothing selected, the range grows by one character backwards or forwards. At
            // the edge of the text it stays empty, and nothing is changed or emitted.
            if (begin == end) {
                if (keyCode == DisplayKeyEvent::BACKSPACE)
                    begin = std::max(0, begin - 1);
                else
                    end = std::min(n, end + 1);
            }
            if (begin == end) return;
            setSelection(begin, end);
            std::string edited = styled_.text;
            const std::size_t b = styled_.byteOf(static_cast<std::size_t>(begin));
            edited.erase(b, styled_.byteOf(static_cast<std::size_t>(end)) - b);
            setText(edited);
            setSelection(begin, begin);
            change.emit();
            return;
        }
        case DisplayKeyEvent::LEFT:
            // A selection collapses to its start; a bare caret moves by one, and `setSelection`
            // stops it at 0.
            setSelection(from == to ? from - 1 : from, from == to ? from - 1 : from);
            return;
        case DisplayKeyEvent::RIGHT:
            setSelection(from == to ? to + 1 : to, from == to ? to + 1 : to);
            return;
        case DisplayKeyEvent::HOME:
            setSelection(0, 0);
            return;
        case DisplayKeyEvent::END:
            setSelection(n, n);
            return;
        default:
            return;
    }
}

PangoLayout* TextBox::layout() const {
    if (!layoutDirty_ && layout_) return layout_;
    if (!layout_) layout_ = pango_layout_new(SharedContext());
    layoutDirty_ = false;
    const TextFormat base = defaultFormat_.resolved();

    // A password shows one star a character: one byte each.
    std::string shown = password_ ? std::string(length(), '*') : styled_.text;
    // Runs hold offsets in the real text, but each star is one byte: in "éa" the run of bytes 2 to
    // 3 becomes 1 to 2.
    const auto byteAt = [this](std::size_t b) { return password_ ? styled_.charOf(b) : b; };
    pango_layout_set_text(layout_, shown.c_str(), static_cast<int>(shown.size()));

    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, base.font->c_str());
    // Absolute sizes are in device units, so the context's resolution does not scale them.
    pango_font_description_set_absolute_size(description, *base.size * PANGO_SCALE);
    pango_layout_set_font_description(layout_, description);
    pango_font_description_free(description);

    PangoAttrList* attributes = pango_attr_list_new();
    for (const StyledText::Run& run : styled_.runs) {
        const std::size_t b = byteAt(run.begin), e = byteAt(run.end);
        const TextFormat& f = run.format;
        pango_attr_list_insert(attributes, Ranged(pango_attr_family_new(f.font->c_str()), b, e));
        pango_attr_list_insert(
            attributes,
            Ranged(pango_attr_size_new_absolute(static_cast<int>(*f.size * PANGO_SCALE)), b, e));
        if (*f.bold)
            pango_attr_list_insert(attributes,
                                   Ranged(pango_attr_weight_new(PANGO_WEIGHT_BOLD), b, e));
        if (*f.italic)
            pango_attr_list_insert(attributes,
                                   Ranged(pango_attr_style_new(PANGO_STYLE_ITALIC), b, e));
        if (*f.underline)
            pango_attr_list_insert(attributes,
                                   Ranged(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), b, e));
        // `value_or` evaluates its argument, so the run's colour must be set even when
        // `textColor_` wins.
        const std::uint32_t c = textColor_.value_or(*f.colour);
        pango_attr_list_insert(
            attributes,
            Ranged(pango_attr_foreground_new(Channel16(c, 16), Channel16(c, 8), Channel16(c, 0)), b,
                   e));
    }
    pango_layout_set_attributes(layout_, attributes);
    pango_attr_list_unref(attributes);

    const std::string& align = *base.align;
    pango_layout_set_alignment(layout_, align == "center"  ? PANGO_ALIGN_CENTER
                                        : align == "right" ? PANGO_ALIGN_RIGHT
                                                           : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout_, align == "justify");
    pango_layout_set_spacing(layout_, static_cast<int>(*base.leading * PANGO_SCALE));
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    const double innerWidth = std::max(0.0, boxWidth_ - 2 * GUTTER);
    // Pango takes -1 as no wrapping; other widths are in its own units, PANGO_SCALE to a pixel.
    pango_layout_set_width(layout_, wordWrap_ ? static_cast<int>(innerWidth * PANGO_SCALE) : -1);
    fitBox();
    return layout_;
}

void TextBox::fitBox() const {
    if (autoSize_ == "none") return;
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    const double w = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
    const double h = std::ceil(static_cast<double>(logical.height) / PANGO_SCALE);
    // With word wrap the width is given and only the height follows the text.
    if (!wordWrap_) {
        const double newWidth = w + 2 * GUTTER;
        // Shifts the left edge while the old width is still known. Going from 100 to 60 wide moves
        // `boxX_` by 20 for center and 40 for right; other modes keep the left edge.
        if (autoSize_ == "center")
            boxX_ += (boxWidth_ - newWidth) / 2;
        else if (autoSize_ == "right")
            boxX_ += boxWidth_ - newWidth;
        boxWidth_ = newWidth;
    }
    boxHeight_ = h + 2 * GUTTER;
}

double TextBox::width() const {
    // Auto size may change the box, so it is read only after the layout is current.
    layout();
    return boxWidth_ * std::abs(scaleX());
}

double TextBox::height() const {
    layout();
    return boxHeight_ * std::abs(scaleY());
}

void TextBox::setWidth(double w) {
    // Holds only until the next layout if auto size is on and word wrap is off, as `fitBox` then
    // takes the width from the text.
    boxWidth_ = std::max(0.0, w);
    changed();
}

void TextBox::setHeight(double h) {
    boxHeight_ = std::max(0.0, h);
    changed();
}

double TextBox::textWidth() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout(), nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

double TextBox::textHeight() const {
    // Pango gives even empty text the height of a line.
    if (length() == 0) return 0;
    PangoRectangle logical;
    pango_layout_get_extents(layout(), nullptr, &logical);
    return static_cast<double>(logical.height) / PANGO_SCALE;
}

int TextBox::getCharIndexAtPoint(double x, double y) const {
    // Comes before the bounds test because it may move and resize the box.
    PangoLayout* l = layout();
    if (length() == 0 || x < boxX_ || y < 0 || x > boxX_ + boxWidth_ || y > boxHeight_) return -1;
    int index = 0, trailing = 0;
    const bool inside =
        pango_layout_xy_to_index(l, static_cast<int>((x - boxX_ - GUTTER) * PANGO_SCALE),
                                 static_cast<int>((y - GUTTER) * PANGO_SCALE), &index, &trailing);
    if (!inside) return -1;
    const std::size_t charIndex = password_ ? static_cast<std::size_t>(index)
                                            : styled_.charOf(static_cast<std::size_t>(index));
    return charIndex < length() ? static_cast<int>(charIndex) : -1;
}

std::optional<DisplayRect> TextBox::getCharBoundaries(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= length()) return std::nullopt;
    PangoRectangle r;
    const std::size_t byte = password_ ? static_cast<std::size_t>(index)
                                       : styled_.byteOf(static_cast<std::size_t>(index));
    pango_layout_index_to_pos(layout(), static_cast<int>(byte), &r);
    double x = static_cast<double>(r.x) / PANGO_SCALE,
           w = static_cast<double>(r.width) / PANGO_SCALE;
    // Pango gives right-to-left characters a negative width from their right edge: x 50 and width
    // -8 become x 42 and width 8.
    if (w < 0) {
        x += w;
        w = -w;
    }
    return DisplayRect{boxX_ + GUTTER + x, GUTTER + static_cast<double>(r.y) / PANGO_SCALE, w,
                       static_cast<double>(r.height) / PANGO_SCALE};
}

std::optional<DisplayRect> TextBox::boundsIn(const DisplayMatrix& toSpace) const {
    layout();
    return toSpace.applyToRect(DisplayRect{boxX_, 0, boxWidth_, boxHeight_});
}

bool TextBox::coversLocal(const DisplayPoint& p) const {
    layout();
    return DisplayRect{boxX_, 0, boxWidth_, boxHeight_}.contains(p);
}

void TextBox::drawContent(cairo_t* cr) const {
    PangoLayout* l = layout();
    if (length() == 0) return;
    cairo_save(cr);
    // Text that overruns the box is cut off; save and restore keep this clip from affecting later
    // drawing.
    cairo_rectangle(cr, boxX_, 0, boxWidth_, boxHeight_);
    cairo_clip(cr);
    cairo_move_to(cr, boxX_ + GUTTER, GUTTER);
    pango_cairo_show_layout(cr, l);
    cairo_restore(cr);
}

}  // namespace tulvane::platform::display
