#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gpu/GpuBitmapFont.h"
#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuQuadList.h"

namespace tulvane::platform::gpu {

// Text in a box, drawn with the bitmap font registered under its font name (see
// GpuFontRegistry), scaled from the font's size to the label's. Lines break at "\n"
// and, with wrapping on, between words where a line would grow wider than the box
// (inside a word only when the word alone is wider). A line's width is the sum of
// its advances and kernings, without trailing spaces; lines align left, centred or
// right in the box, and the block of lines at its top, middle or bottom. Without a
// registered font the label draws nothing. The box is the label's shape: setting
// width or height sets the box (divided by the scale).
class GpuTextLabel : public GpuNode {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };
    // One glyph as laid out, in the label's coordinates.
    struct Placement {
        const GpuBitmapFont::Glyph* glyph = nullptr;
        GpuRect rect;
    };

    GpuTextLabel(double width, double height, std::string text = "", std::string fontName = "",
                 double fontSize = 12, std::uint32_t rgb = 0x000000);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    std::uint32_t color() const { return rgb_; }
    void setColor(std::uint32_t rgb);
    HAlign hAlign() const { return hAlign_; }
    void setHAlign(HAlign align);
    VAlign vAlign() const { return vAlign_; }
    void setVAlign(VAlign align);
    bool wrap() const { return wrap_; }
    void setWrap(bool on);
    bool kerning() const { return kerning_; }
    void setKerning(bool on);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);

    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setSize(double width, double height);
    void setWidth(double w) override;
    void setHeight(double h) override;

    // The registered font the label draws with, or null.
    std::shared_ptr<GpuBitmapFont> font() const;
    const std::vector<Placement>& layout() const;
    // How many lines the text takes, and the widest of them.
    int lineCount() const;
    double textWidth() const;

    GpuRect boundsIn(const GpuMatrix& toSpace) const override;
    bool covers(const GpuPoint& local) const override;
    void draw(GpuRenderer& renderer, const GpuDrawState& state) const override;
    const GpuQuadList* quadsAsDrawn() const override;

private:
    void changed() {
        layoutVersion_ = 0;
        quadsFonts_ = 0;
        contentChanged();
    }
    // The text as code points, carriage returns left out: a label is laid out and
    // drawn again more often than its text changes.
    void decodeText();
    void relayout() const;
    // Lays the text out in the font, giving each glyph drawn, its top left corner and its
    // size to `emit`; counts the lines and, when `measure`, finds the widest of them.
    template <class Emit>
    void placeGlyphs(const GpuBitmapFont& font, Emit emit, bool measure, int& lines,
                     double& width) const;
    // The same for drawing, without measuring.
    template <class Emit>
    void placeToDraw(const GpuBitmapFont& font, Emit emit) const;
    // The glyphs of one line, from (x, y) on.
    template <class Emit>
    [[gnu::always_inline]] void placeLine(const GpuBitmapFont& font, const std::uint32_t* line,
                                          std::size_t size, double scale, double x, double y,
                                          Emit& emit) const;
    // Where a line of that width starts, and a block of lines of that height.
    double lineX(double width) const;
    double blockY(double height) const;
    // Whether the list made is the one to draw with that registry version: a texture
    // released since leaves it standing unless one of its glyphs was. (In line: every
    // label drawn afresh asks.)
    bool listStands(std::uint64_t fonts) const {
        return quadsFonts_ == fonts && quads_.madeForVersion(contentVersion()) &&
               standsOverReleases(fonts);
    }
    bool standsOverReleases(std::uint64_t fonts) const;
    // The font drawn with, for that registry version, or null.
    const GpuBitmapFont* fontFor(std::uint64_t fonts) const;
    // The quads of the glyphs, laid out straight into them, for that registry version.
    void makeQuads(std::uint64_t fonts) const;
    // The same, written straight into the frame: false when they are not. (In line in
    // draw: every label drawn afresh comes here.)
    bool writeGlyphs(GpuRenderer& renderer, const GpuDrawState& state, std::uint64_t fonts) const;
    // The glyphs drawn, laid out into a list's fill or the renderer's writer.
    template <class Sink>
    void addGlyphs(const GpuBitmapFont& font, Sink& sink) const;
    // A line of the decoded text: its characters from begin to end.
    struct Line {
        std::size_t begin, end;
    };
    // For a text that is wrapped or holds a line break.
    void breakLines(const GpuBitmapFont& font, double scale, std::span<const std::uint32_t> text,
                    std::vector<Line>& lines) const;
    double lineWidth(const GpuBitmapFont& font, const std::uint32_t* line, std::size_t size,
                     double scale) const;

    std::string text_;
    std::vector<std::uint32_t> codePoints_;
    bool breaks_ = false;  // it holds a line break
    std::string fontName_;
    double fontSize_;
    std::uint32_t rgb_;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    bool wrap_ = true;
    bool kerning_ = true;
    bool smoothing_ = true;
    double boxWidth_, boxHeight_;

    mutable std::uint64_t layoutVersion_ = 0;  // the registry version it was made for
    mutable std::shared_ptr<GpuBitmapFont> font_;
    mutable std::vector<Placement> layout_;
    mutable int lines_ = 0;
    mutable double textWidth_ = 0;
    // The registry version the quads were laid out for (0: the label changed since);
    // asked with the list's own version, which it lies next to.
    mutable std::uint64_t quadsFonts_ = 0;
    mutable GpuQuadList quads_;
};

}  // namespace tulvane::platform::gpu
