#include "play/ui/TextFit.h"

#include <algorithm>

namespace tulvane {

TextFit::TextFit(std::shared_ptr<platform::gpu::GpuTextLabel> label)
    : label_(std::move(label)), size_(label_ ? label_->fontSize() : 0) {}

void TextFit::setText(const std::string& text) {
    if (!label_) return;
    label_->setFontSize(size_);
    label_->setText(text);
    while (!fits() && label_->fontSize() > MIN_SIZE)
        label_->setFontSize(std::max(MIN_SIZE, label_->fontSize() - 1));
}

bool TextFit::fits() const {
    const double width = label_->boxWidth(), height = label_->boxHeight();
    if (!label_->wrap()) return width <= 0 || label_->textWidth() <= width + 0.5;
    // A wrapped text fits when its lines fill no more than the box's height.
    return height <= 0 || label_->lineCount() * label_->fontSize() * 1.2 <= height + 0.5;
}

}  // namespace tulvane
