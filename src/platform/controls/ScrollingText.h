#pragma once

#include <memory>
#include <string>

#include "platform/controls/ScrollingPane.h"
#include "platform/controls/TextFormat.h"
#include "platform/gpu/GpuTextLabel.h"

namespace tulvane::platform::controls {

// A text in a box, wrapped at the box's width less the padding, that scrolls when it
// is longer than the box (by touch or the bar's thumb, as any scrolling pane). The text
// is plain, or a little HTML (see HtmlText).
class ScrollingText : public ScrollingPane {
public:
    ScrollingText();

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool html() const { return html_; }
    void setHtml(bool on);
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(const TextFormat& format);
    // On: drawn with the bitmap fonts registered with the display list. Off: the text
    // would take the device's own fonts, which this display list does not have, so it
    // is drawn with the bitmap font of its name all the same.
    bool bitmapFonts() const { return bitmapFonts_; }
    void setBitmapFonts(bool on) { bitmapFonts_ = on; }
    void setPadding(double top, double right, double bottom, double left);

    const std::shared_ptr<gpu::GpuTextLabel>& label() const { return label_; }

protected:
    void layout() override;

private:
    std::string text_;
    bool html_ = false;
    bool bitmapFonts_ = true;
    TextFormat format_;
    double padTop_ = 0, padRight_ = 0, padBottom_ = 0, padLeft_ = 0;
    std::shared_ptr<gpu::GpuTextLabel> label_ = std::make_shared<gpu::GpuTextLabel>(0, 0);
};

}  // namespace tulvane::platform::controls
