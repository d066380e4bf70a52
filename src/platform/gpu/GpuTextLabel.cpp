/*
 * Lays out and draws text with a bitmap font. decodeText() turns UTF-8 into code points when the
 * text is set, and placeLine() walks them and hands each glyph's place to an emitter. One emitter
 * fills the measured layout in relayout(), which the getters run first; others send quads to a
 * list or straight to the renderer through addGlyphs(). draw() uses the kept quad list while it
 * stands, otherwise tries the direct way and falls back to building the list. Fonts are looked up
 * against the registry's version, and the last one found is shared by the labels.
 */
#include "platform/gpu/GpuTextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <type_traits>

#include "platform/gpu/GpuFontRegistry.h"
#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

namespace {

constexpr std::uint32_t kSpace = 0x20;
constexpr std::uint32_t kReplacement = 0xFFFD;

// Two coordinates of a glyph (x and y, or width and height), in doubles.
using Pair = double __attribute__((vector_size(16)));

// A sequence that is not UTF-8 becomes one replacement character: the byte it starts
// at is passed over. Answers the bytes taken.
std::size_t DecodeSequence(const unsigned char* s, std::size_t left, std::uint32_t& cp) {
    const unsigned char c = s[0];
    int extra = -1;
    // The lead byte's high bits tell how many bytes follow: 110 one, 1110 two, 11110 three.
    // Another byte, such as a stray continuation, leaves `extra` at -1 and fails.
    if ((c >> 5) == 0x6) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
        extra = 3;
        cp = c & 0x07;
    }
    bool ok = extra >= 0;
    for (int k = 1; ok && k <= extra; ++k) {
        const auto at = static_cast<std::size_t>(k);
        // The length is tested before the byte is read, so a sequence cut off by the end of the
        // text is not read past. E2 82 AC builds up 0x2, 0x82, then 0x20AC.
        if (at >= left || (s[at] & 0xC0) != 0x80)
            ok = false;
        else
            cp = (cp << 6) | (s[at] & 0x3F);
    }
    if (!ok) {
        // The bytes after the bad one are tried again on their own, so a text ending in E2 82
        // gives two replacement characters.
        cp = kReplacement;
        return 1;
    }
    return static_cast<std::size_t>(extra) + 1;
}

// The labels of a screen mostly share a font: the one found last is asked for first.
// The registry holds it while its version stays.
struct LastFound {
    std::uint64_t version = 0;
    std::string name;
    const GpuBitmapFont* font = nullptr;
};
constinit LastFound gLastFound;

// Takes the slow way through the registry, out of line so that the inlined FontFor() stays small.
// A name without a font is remembered as null, so asking for it again costs no search until the
// version changes.
[[gnu::noinline]] const GpuBitmapFont* FindFont(const std::string& name, std::uint64_t version) {
    gLastFound.font = GpuFontRegistry::Find(name).get();
    gLastFound.name = name;
    gLastFound.version = version;
    return gLastFound.font;
}

// Font names are short: those of 8 to 16 bytes are compared as two words each (the
// first and the last eight bytes), not through a call.
bool SameName(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    // Two eight-byte words cover such a name completely: at 10 bytes they are bytes 0 to 7 and 2
    // to 9, and the overlap does no harm. Shorter names would be read out of range, longer ones
    // would leave a gap in the middle.
    if (n < 8 || n > 16) return a == b;
    std::uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a.data(), 8);
    std::memcpy(&a1, a.data() + n - 8, 8);
    std::memcpy(&b0, b.data(), 8);
    std::memcpy(&b1, b.data() + n - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

inline const GpuBitmapFont* FontFor(const std::string& name, std::uint64_t version) {
    // The version comes first: it is the cheaper test, and the font pointer may be used only while
    // it matches.
    if (version == gLastFound.version && SameName(name, gLastFound.name)) return gLastFound.font;
    return FindFont(name, version);
}

// A font drawn at a label's size is scaled by this.
double ScaleOf(const GpuBitmapFont& font, double size) {
    // The font's size may be negative, so its magnitude counts: a font of -32 drawn at 16 is
    // scaled by 0.5. Size 0 gives 1 instead of a division by zero.
    return font.size() == 0 ? 1 : size / std::abs(font.size());
}

bool NoneReleased(const std::vector<GpuTextLabel::Placement>& placed) {
    // Placements are made only for glyphs that have a texture, so it can be followed without a
    // test. No placements at all count as none released.
    return std::none_of(placed.begin(), placed.end(), [](const GpuTextLabel::Placement& p) {
        return p.glyph->texture->isReleased();
    });
}

}  // namespace

GpuTextLabel::GpuTextLabel(double width, double height, std::string text, std::string fontName,
                           double fontSize, std::uint32_t rgb)
    : text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      rgb_(rgb & 0xFFFFFF),
      boxWidth_(std::max(0.0, width)),
      boxHeight_(std::max(0.0, height)) {
    decodeText();
}

void GpuTextLabel::setText(std::string text) {
    text_ = std::move(text);
    // The code points must match the new text before anything lays it out.
    decodeText();
    changed();
}

// Never more code points than bytes: the room is taken once, and written through.
void GpuTextLabel::decodeText() {
    codePoints_.resize(text_.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t n = text_.size();
    std::uint32_t* out = codePoints_.data();
    bool breaks = false;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            // Carriage returns are dropped, so "\r\n" makes one line break and a lone "\r" makes
            // none.
            if (c != '\r') *out++ = c;
            // Lets placeGlyphs() and placeToDraw() skip line breaking for a text that needs none.
            breaks |= c == '\n';
            ++i;
            continue;
        }
        // The sequence fills one slot however many bytes it takes, and a bad one takes a byte, so
        // the loop moves on.
        i += DecodeSequence(s + i, n - i, *out++);
    }
    // Cut back to what was written: "a\r\n" followed by a two-byte character is 5 bytes but 3 code
    // points.
    codePoints_.resize(static_cast<std::size_t>(out - codePoints_.data()));
    breaks_ = breaks;
}

// Colour and smoothing move no glyph, so their setters call contentChanged(), while those that can
// alter the layout call changed().
void GpuTextLabel::setColor(std::uint32_t rgb) {
    rgb_ = rgb & 0xFFFFFF;
    contentChanged();
}
void GpuTextLabel::setSmoothing(bool on) {
    smoothing_ = on;
    contentChanged();
}
void GpuTextLabel::setFontName(std::string name) {
    fontName_ = std::move(name);
    changed();
}
void GpuTextLabel::setFontSize(double size) {
    fontSize_ = size;
    changed();
}
void GpuTextLabel::setHAlign(HAlign align) {
    hAlign_ = align;
    changed();
}
void GpuTextLabel::setVAlign(VAlign align) {
    vAlign_ = align;
    changed();
}
void GpuTextLabel::setWrap(bool on) {
    wrap_ = on;
    changed();
}
void GpuTextLabel::setKerning(bool on) {
    kerning_ = on;
    changed();
}

void GpuTextLabel::setSize(double width, double height) {
    boxWidth_ = std::max(0.0, width);
    boxHeight_ = std::max(0.0, height);
    changed();
}

// The width asked for includes the label's scale, which is divided out: 100 at a scale of 2 makes
// a box of 50. A scale of 0 gives an empty box instead of a division by zero.
void GpuTextLabel::setWidth(double w) {
    setSize(scaleX() == 0 ? 0 : w / scaleX(), boxHeight_);
}

void GpuTextLabel::setHeight(double h) {
    setSize(boxWidth_, scaleY() == 0 ? 0 : h / scaleY());
}

std::shared_ptr<GpuBitmapFont> GpuTextLabel::font() const {
    relayout();
    return font_;
}

const std::vector<GpuTextLabel::Placement>& GpuTextLabel::layout() const {
    relayout();
    return layout_;
}

int GpuTextLabel::lineCount() const {
    relayout();
    return lines_;
}

double GpuTextLabel::textWidth() const {
    relayout();
    return textWidth_;
}

// Adds up advances and kernings up to the last character that is not a space, so that trailing
// spaces do not shift a centred or right-aligned line. Characters the font lacks add no advance,
// as in placeLine().
double GpuTextLabel::lineWidth(const GpuBitmapFont& font, const std::uint32_t* line,
                               std::size_t size, double scale) const {
    std::size_t end = size;
    while (end > 0 && line[end - 1] == kSpace) --end;
    double w = 0;
    // The pairs are looked up only in a font that has some.
    const auto add = [&](auto kerned) __attribute__((always_inline)) {
        for (std::size_t i = 0; i < end; ++i) {
            if constexpr (decltype(kerned)::value)
                if (i > 0) w += font.kerning(line[i - 1], line[i]) * scale;
            if (const auto* g = font.glyph(line[i])) w += g->xAdvance * scale;
        }
    };
    // The tag type makes two copies of the loop, so the kerning question is settled once per line
    // and not per character.
    if (kerning_ && font.hasKernings())
        add(std::true_type{});
    else
        add(std::false_type{});
    return w;
}

// Splits the text into ranges of code points, leaving out the "\n" or the space a line breaks at.
// There is at least one range, even for an empty text, and a text ending in "\n" ends with an
// empty line.
void GpuTextLabel::breakLines(const GpuBitmapFont& font, double scale,
                              std::span<const std::uint32_t> text, std::vector<Line>& lines) const {
    lines.clear();
    if (!wrap_) {
        // Lines end only at line breaks: no widths needed.
        std::size_t begin = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n') continue;
            lines.push_back(Line{begin, i});
            begin = i + 1;
        }
        lines.push_back(Line{begin, text.size()});
        return;
    }
    const bool kerns = kerning_ && font.hasKernings();
    // The line under way is text[begin, i]. Its width with all its characters, added up
    // in lineWidth's order: its width while it ends in one that is not a space.
    std::size_t begin = 0;
    double width = 0;
    const auto add = [&](std::size_t i) {
        // The first character of a line is not kerned against the one before the break, just as
        // lineWidth() starts without a pair.
        if (kerns && i > begin) width += font.kerning(text[i - 1], text[i]) * scale;
        if (const auto* g = font.glyph(text[i])) width += g->xAdvance * scale;
    };
    const auto addAll = [&](std::size_t end) {
        width = 0;
        for (std::size_t i = begin; i < end; ++i) add(i);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t cp = text[i];
        if (cp == '\n') {
            lines.push_back(Line{begin, i});
            begin = i + 1;
            width = 0;
            continue;
        }
        add(i);
        // A space does not cause a break, since trailing spaces are not counted in a line's width.
        // A line's first character stays even when it is wider than the box, or the line would be
        // empty.
        if (!wrap_ || cp == kSpace || i - begin < 1 || width <= boxWidth_) continue;
        // Break after the last space before this word, else inside the word.
        std::size_t space = i;
        while (space > begin && text[space - 1] != kSpace) --space;
        // With "ab cd", 10 per character and a box of 45, the "d" overflows: the line becomes [0,
        // 2), the space at 2 is dropped and the next line begins at 3. When the only space opens
        // the line, breaking there would leave an empty line, so the word is split instead.
        if (space > begin + 1) {
            lines.push_back(Line{begin, space - 1});
            begin = space;
        } else {
            lines.push_back(Line{begin, i});
            begin = i;
        }
        // The characters from the new beginning up to i are already on the new line, so its width
        // is summed afresh.
        addAll(i + 1);
    }
    lines.push_back(Line{begin, text.size()});
}

double GpuTextLabel::lineX(double width) const {
    return hAlign_ == HAlign::Left     ? 0
           : hAlign_ == HAlign::Center ? (boxWidth_ - width) / 2
                                       : boxWidth_ - width;
}

// Three lines of 20 in a box 100 high start at 40 when aligned to the bottom. As with lineX(), a
// block too high for the box starts at a negative y.
double GpuTextLabel::blockY(double height) const {
    return vAlign_ == VAlign::Top      ? 0
           : vAlign_ == VAlign::Center ? (boxHeight_ - height) / 2
                                       : boxHeight_ - height;
}

// Moves a pen along one line and emits each glyph that has a texture. With the pen at 10, an
// offset of 2, an advance of 8 and a scale of 0.5, the glyph lies at 11 and the pen goes on to 14.
template <class Emit>
inline void GpuTextLabel::placeLine(const GpuBitmapFont& font, const std::uint32_t* line,
                                    std::size_t size, double scale, double x, double y,
                                    Emit& emit) const {
    const Pair scales{scale, scale};
    // The pairs are looked up only in a font that has some.
    const auto place = [&](auto kerned) __attribute__((always_inline)) {
        for (std::size_t i = 0; i < size; ++i) {
            if constexpr (decltype(kerned)::value)
                if (i > 0) x += font.kerning(line[i - 1], line[i]) * scale;
            const auto* g = font.glyph(line[i]);
            // A character missing from the font takes no advance; a glyph without a texture emits
            // nothing but still moves the pen.
            if (!g) continue;
            // Its place, x + xOffset * scale and y + yOffset * scale, and its size, worked
            // out two at a time.
            if (g->texture)
                emit(*g, Pair{x, y} + Pair{g->xOffset, g->yOffset} * scales,
                     Pair{g->rect.width, g->rect.height} * scales);
            x += g->xAdvance * scale;
        }
    };
    if (kerning_ && font.hasKernings())
        place(std::true_type{});
    else
        place(std::false_type{});
}

// Breaks the text where needed, then places line after line from the top of the aligned block.
// `lines` and `width` are results; without `measure` the width of a left-aligned text stays 0, so
// such a caller must not use it.
template <class Emit>
[[gnu::noinline]] void GpuTextLabel::placeGlyphs(const GpuBitmapFont& font, Emit emit, bool measure,
                                                 int& lines, double& width) const {
    const double scale = ScaleOf(font, fontSize_);
    const double lineHeight = font.lineHeight() * scale;
    const std::span<const std::uint32_t> text = codePoints_;
    // `ranges` only views this line, so it has to live as long as the loop below.
    const Line whole{0, text.size()};
    std::span<const Line> ranges{&whole, 1};
    if (wrap_ || breaks_) {
        // Static to keep its room from one call to the next. The ranges view it during placing, so
        // `emit` must not lay out another text through the same instantiation.
        static std::vector<Line> broken;
        breakLines(font, scale, text, broken);
        ranges = broken;
    }
    lines = static_cast<int>(ranges.size());
    width = 0;
    double y = blockY(lineHeight * lines);
    for (const Line& range : ranges) {
        const std::uint32_t* line = text.data() + range.begin;
        const std::size_t size = range.end - range.begin;
        // A line aligned left is placed without its width, which only measuring needs.
        const double w =
            measure || hAlign_ != HAlign::Left ? lineWidth(font, line, size, scale) : 0;
        width = std::max(width, w);
        placeLine(font, line, size, scale, lineX(w), y, emit);
        y += lineHeight;
    }
}

// Places glyphs without keeping measurements. The short way has to give the same places as
// placeGlyphs(), or the drawn text would part from what layout() reports.
template <class Emit>
void GpuTextLabel::placeToDraw(const GpuBitmapFont& font, Emit emit) const {
    if (wrap_ || breaks_) {
        int lines = 0;
        double width = 0;
        placeGlyphs(font, emit, false, lines, width);
        return;
    }
    // Most labels hold one line that is not wrapped: it needs no breaking, and its block
    // is as high as a line (placeGlyphs's line height times one).
    const double scale = ScaleOf(font, fontSize_);
    const std::uint32_t* line = codePoints_.data();
    const std::size_t size = codePoints_.size();
    const double w = hAlign_ != HAlign::Left ? lineWidth(font, line, size, scale) : 0;
    placeLine(font, line, size, scale, lineX(w), blockY(font.lineHeight() * scale), emit);
}

void GpuTextLabel::relayout() const {
    const std::uint64_t version = GpuFontRegistry::Version();
    if (layoutVersion_ == version) return;
    // Noted before the font is looked up, so a missing font also counts as laid out and is not
    // searched for again at this version.
    layoutVersion_ = version;
    layout_.clear();
    lines_ = 0;
    textWidth_ = 0;
    font_ = GpuFontRegistry::Find(fontName_);
    if (!font_) return;
    layout_.reserve(codePoints_.size());
    // Each placement points at a glyph of the font; font_ shares ownership of that font for as
    // long as the placements are kept.
    placeGlyphs(
        *font_,
        [this](const GpuBitmapFont::Glyph& g, const Pair& at, const Pair& size) {
            layout_.push_back(Placement{&g, GpuRect{at[0], at[1], size[0], size[1]}});
        },
        true, lines_, textWidth_);
}

// Finds the font without laying the text out: a current layout already holds it, otherwise the
// shared last-found entry is asked.
const GpuBitmapFont* GpuTextLabel::fontFor(std::uint64_t fonts) const {
    return layoutVersion_ == fonts ? font_.get() : FontFor(fontName_, fonts);
}

template <class Sink>
void GpuTextLabel::addGlyphs(const GpuBitmapFont& font, Sink& sink) const {
    const auto add = [&sink](const GpuBitmapFont::Glyph& g, const Pair& at, const Pair& size)
        __attribute__((always_inline)) {
        // A quad is given by two corners, not by a size: a place of (11, 4) and a size of (6, 8)
        // end at (17, 12).
        const Pair end = at + size;
        sink.add(GpuQuadList::Quad{at[0], at[1], end[0], end[1]}, g.look);
    };
    // Glyphs draw from the font's page, released ones not at all: only once some were
    // are they looked at one by one.
    if (font.someGlyphReleased())
        placeToDraw(
            font, [&add](const GpuBitmapFont::Glyph& g, const Pair& at, const Pair& size)
                      __attribute__((always_inline)) {
                          if (!g.texture->isReleased()) add(g, at, size);
                      });
    else
        placeToDraw(font, add);
    // Called once after the last glyph, also when none was added.
    sink.end();
}

// Rebuilds the kept list for the current content. The version is stored before the font is looked
// for, so without a font the list stays empty but is still marked as made for these fonts.
void GpuTextLabel::makeQuads(std::uint64_t fonts) const {
    quads_.restart(contentVersion(), rgb_, smoothing_, true);
    quadsFonts_ = fonts;
    const GpuBitmapFont* found = fontFor(fonts);
    if (!found) return;
    // No more glyphs than characters.
    GpuQuadList::Fill fill(quads_, codePoints_.size(), found->texture()->source().get());
    addGlyphs(*found, fill);
}

// Sends the glyphs to the renderer without going through the kept list. False means that no glyph
// was added, for want of a font or of a writer, and that the caller has to draw the list instead.
[[gnu::always_inline]] inline bool GpuTextLabel::writeGlyphs(GpuRenderer& renderer,
                                                             const GpuDrawState& state,
                                                             std::uint64_t fonts) const {
    const GpuBitmapFont* found = fontFor(fonts);
    if (!found) return false;
    GpuRenderer::QuadWriter* w = renderer.writeStraight(
        state, *this, codePoints_.size(), found->texture()->source().get(), rgb_, smoothing_);
    if (!w) return false;
    addGlyphs(*found, *w);
    return true;
}

// The box counts here and in covers(), not the text: glyphs sticking out neither widen the bounds
// nor take a touch.
GpuRect GpuTextLabel::boundsIn(const GpuMatrix& toSpace) const {
    return toSpace.applyToRect(GpuRect{0, 0, boxWidth_, boxHeight_});
}

bool GpuTextLabel::covers(const GpuPoint& local) const {
    return GpuRect{0, 0, boxWidth_, boxHeight_}.contains(local);
}

// Tells whether the list can be kept although some textures were released. The font-wide question
// comes first because layout() may have to place the whole text; it is asked only when the font is
// missing or has released glyphs. Without a font the layout is empty, and the list is kept.
bool GpuTextLabel::standsOverReleases(std::uint64_t fonts) const {
    if (quads_.madeFor(contentVersion())) return true;
    const GpuBitmapFont* found = FontFor(fontName_, fonts);
    if ((found && !found->someGlyphReleased()) || NoneReleased(layout()))
        quads_.keepOverReleases(contentVersion());
    return quads_.madeFor(contentVersion());
}

const GpuQuadList* GpuTextLabel::quadsAsDrawn() const {
    const std::uint64_t fonts = GpuFontRegistry::Version();
    if (!listStands(fonts)) makeQuads(fonts);
    return &quads_;
}

// The registry's version is read once and passed on, so that the check, the direct way and the
// rebuilt list all go by the same fonts.
void GpuTextLabel::draw(GpuRenderer& renderer, const GpuDrawState& state) const {
    const std::uint64_t fonts = GpuFontRegistry::Version();
    if (!listStands(fonts)) {
        if (writeGlyphs(renderer, state, fonts)) return;
        makeQuads(fonts);
    }
    renderer.addQuads(state, quads_);
}

}  // namespace tulvane::platform::gpu
