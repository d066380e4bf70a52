/*
 * Shows a padded text in a scrolling pane. The setters end in layout(), which fills the label,
 * counts its lines at the padded width and makes the content as high as those lines plus the
 * padding.
 */
#include "platform/controls/ScrollingText.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/HtmlText.h"

namespace tulvane::platform::controls {

ScrollingText::ScrollingText() {
    label_->setTouchable(false);
    content().addChild(label_);
    format_.applyTo(*label_);
}

void ScrollingText::setText(std::string text) {
    text_ = std::move(text);
    layout();
}

void ScrollingText::setHtml(bool on) {
    html_ = on;
    layout();
}

void ScrollingText::setTextFormat(const TextFormat& format) {
    format_ = format;
    format_.applyTo(*label_);
    layout();
}

void ScrollingText::setPadding(double top, double right, double bottom, double left) {
    padTop_ = top;
    padRight_ = right;
    padBottom_ = bottom;
    padLeft_ = left;
    layout();
}

void ScrollingText::layout() {
    ScrollingPane::layout();
    label_->setText(html_ ? HtmlText::ToPlain(text_) : text_);
    const double width = std::max(0.0, viewWidth() - padLeft_ - padRight_);
    // The width goes in first because the line count that gives the height is read at this width.
    label_->setSize(width, 0);
    const auto font = label_->font();
    const double scale =
        font && font->size() != 0 ? label_->fontSize() / std::abs(font->size()) : 1;
    const double height = font ? label_->lineCount() * font->lineHeight() * scale : 0;
    label_->setSize(width, height);
    label_->setPosition(padLeft_, padTop_);
    setContentSize(viewWidth(), padTop_ + height + padBottom_);
}

}  // namespace tulvane::platform::controls
