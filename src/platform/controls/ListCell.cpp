/*
 * Shows one item as a text label over an optional background and passes a tap to the owning list
 * as a pick. Binding stores the owner, index and item, then updates the text and lays the label
 * out. Rows are reused, so the index is valid until the next binding.
 */
#include "platform/controls/ListCell.h"

#include <cmath>

#include "platform/controls/ItemList.h"

namespace tulvane::platform::controls {

ListCell::ListCell() {
    touched.connect([this](const gpu::GpuTouchEvent& e) { onTouch(e); });
}

void ListCell::setBackground(NodePtr background) {
    // The old background may have been moved to another parent, which keeps it.
    if (background_ && background_->parent() == this) removeChild(background_.get());
    background_ = std::move(background);
    // Index 0 puts it behind the label.
    if (background_) addChildAt(background_, 0);
    layout();
}

const std::shared_ptr<gpu::GpuTextLabel>& ListCell::label() {
    if (!label_) {
        label_ = std::make_shared<gpu::GpuTextLabel>(0, 0);
        label_->setWrap(false);
        // Leaves touches on the text to the row.
        label_->setTouchable(false);
        addChild(label_);
        layout();
    }
    return label_;
}

void ListCell::setTextFormat(const TextFormat& format) {
    format.applyTo(*label());
    layout();
}

void ListCell::bind(ItemList* owner, int index, ListItem data) {
    owner_ = owner;
    index_ = index;
    data_ = std::move(data);
    dataChanged();
}

void ListCell::setSelected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    selectedChanged();
}

void ListCell::dataChanged() {
    label()->setText(data_.text());
    layout();
}

void ListCell::layout() {
    if (!label_) return;
    gpu::GpuRect box{0, 0, boxWidth().value_or(0), boxHeight().value_or(0)};
    if (!boxWidth() || !boxHeight()) {
        if (background_) {
            box = background_->bounds(this);
        } else {
            const auto font = label_->font();
            // Scales the font's line height to the label's size: size 24 from a font of 48 halves
            // a line height of 60 to 30. A font size of 0 falls back to 1.
            const double scale =
                font && font->size() != 0 ? label_->fontSize() / std::abs(font->size()) : 1;
            box.width = label_->textWidth();
            box.height = font ? font->lineHeight() * scale : label_->fontSize();
        }
    }
    label_->setPosition(box.x, box.y);
    label_->setSize(box.width, box.height);
}

void ListCell::onTouch(const gpu::GpuTouchEvent& event) {
    if (!enabled() || !owner_) return;
    if (tracker_.handle(*this, event) == TapTracker::Outcome::Tapped) owner_->setPick(index_);
}

}  // namespace tulvane::platform::controls
