#pragma once

#include <pango/pangocairo.h>

#include <map>
#include <optional>
#include <string>

#include "platform/display/InteractiveNode.h"
#include "platform/display/StyledText.h"
#include "platform/display/TextFormat.h"

namespace tulvane::platform::display {

// A text field of the runtime's display list: plain text or the HTML subset of
// HtmlText, laid out by pango inside a box of its own size with a gutter of 2 pixels
// on every side. Its width and height are the box's (setting them resizes the box,
// never the text); with an auto-size mode other than "none" the box follows the text
// (only its height while words wrap), keeping its left edge, centre or right edge.
//
// Text is drawn with grey-scale anti-aliasing and without hinting, so that it looks
// the same at any scale and in any bitmap. The layout is made again only when
// something it depends on changed.
class TextBox : public InteractiveNode {
public:
    static constexpr double GUTTER = 2;

    TextBox();
    ~TextBox() override;

    // The plain text shown (HTML markup taken off).
    const std::string& text() const { return styled_.text; }
    void setText(const std::string& text);
    // The HTML last set; plain text set since reads as it is.
    const std::string& htmlText() const { return source_; }
    void setHtmlText(const std::string& html);
    // Applies to text set afterwards.
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& format);
    // The colour of the whole text, over what its markup says.
    std::optional<std::uint32_t> textColor() const { return textColor_; }
    void setTextColor(std::uint32_t rgb);

    const std::string& autoSize() const { return autoSize_; }
    void setAutoSize(const std::string& mode);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool multiline() const { return multiline_; }
    void setMultiline(bool on);
    bool condenseWhite() const { return condenseWhite_; }
    void setCondenseWhite(bool on);
    bool displayAsPassword() const { return password_; }
    void setDisplayAsPassword(bool on);
    // Kept: fonts always come from the system's font configuration, drawn one way.
    const std::string& antiAliasType() const { return antiAliasType_; }
    void setAntiAliasType(const std::string& type) { antiAliasType_ = type; }
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool on) { embedFonts_ = on; }
    bool selectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    // "dynamic" or "input".
    const std::string& type() const { return type_; }
    void setType(const std::string& type) { type_ = type; }
    // Formats by selector (a tag name, or "." and a class); kept for the markup's
    // owner, not applied.
    const std::map<std::string, TextFormat>& styleSheet() const { return styleSheet_; }
    void setStyleSheet(std::map<std::string, TextFormat> sheet) { styleSheet_ = std::move(sheet); }

    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;
    // The laid-out text's size, without the gutter.
    double textWidth() const;
    double textHeight() const;
    std::size_t length() const { return styled_.length(); }
    const StyledText& styledText() const { return styled_; }

    // The character under a point of the field's own coordinates, or -1 when the
    // point is beside every character.
    int getCharIndexAtPoint(double x, double y) const;
    // The box of a character in the field's own coordinates; none out of range.
    std::optional<DisplayRect> getCharBoundaries(int index) const;
    // The selection as character indices (the caret where both are equal).
    int selectionBeginIndex() const { return selectionBegin_; }
    int selectionEndIndex() const { return selectionEnd_; }
    void setSelection(int begin, int end);

    // Editing by the user, for an input field ("input"; a dynamic one ignores both):
    // typed text replaces the selection and leaves the caret after it; Backspace and
    // Delete take out the selection or the character before or after the caret; Left,
    // Right, Home and End move the caret. The text edited is the plain text, so the
    // field keeps its default format. Every edit that changes the text emits `change`.
    void typeText(const std::string& utf8);
    void editKey(int keyCode);
    bool editable() const { return type_ == "input"; }
    Signal<> change;

    std::optional<DisplayRect> boundsIn(const DisplayMatrix& toSpace) const override;
    bool coversLocal(const DisplayPoint& p) const override;
    void drawContent(cairo_t* cr) const override;

    // The layout as drawn, for measuring (its origin is the gutter's corner).
    PangoLayout* layout() const;
    // The shared pango context every field lays out with (its font options included).
    static PangoContext* SharedContext();

private:
    void restyle();
    void changed();
    void fitBox() const;

    std::string source_;
    bool sourceIsHtml_ = false;
    StyledText styled_;
    TextFormat defaultFormat_;
    std::optional<std::uint32_t> textColor_;
    std::string autoSize_ = "none";
    bool wordWrap_ = false;
    bool multiline_ = false;
    bool condenseWhite_ = false;
    bool password_ = false;
    std::string antiAliasType_ = "normal";
    bool embedFonts_ = false;
    bool selectable_ = true;
    std::string type_ = "dynamic";
    std::map<std::string, TextFormat> styleSheet_;
    int selectionBegin_ = 0, selectionEnd_ = 0;

    mutable double boxWidth_ = 100, boxHeight_ = 100;
    mutable double boxX_ = 0;  // how far auto-size moved the box's left edge
    mutable PangoLayout* layout_ = nullptr;
    mutable bool layoutDirty_ = true;
};

}  // namespace tulvane::platform::display
