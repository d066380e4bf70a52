/*
 * Slides content between an open and a closed place, both derived from one number, the share
 * closed. A tap flips the open state, which starts a tween on the display's clock, and each tick
 * places content and button for the new share. Call refreshContent after setting the content,
 * button and direction, since the open places and the sliding distance are measured there.
 */
#include "orvex/controls/TogglePanel.h"

#include "platform/gpu/GpuDisplay.h"

namespace tulvane::orvex {

using platform::gpu::GpuPoint;

TogglePanel::~TogglePanel() {
    // Dropped first, so that a tween still held elsewhere finds the flag expired and does not
    // touch the panel.
    alive_.reset();
    stopSlide();
    if (toggle_) toggle_->triggered.disconnect(toggleHook_);
}

void TogglePanel::setToggleButton(std::shared_ptr<platform::controls::TapButton> button) {
    if (toggle_) toggle_->triggered.disconnect(toggleHook_);
    toggle_ = std::move(button);
    toggleHook_ = toggle_ ? toggle_->triggered.connect([this] { toggle(); }) : 0;
}

void TogglePanel::refreshContent() {
    stopSlide();
    if (content_) {
        // Where the content stands open: its place with the slide taken off.
        const GpuPoint off = closedOffset();
        // Uses the extent from before this measurement, so extent_ is updated only afterwards.
        // Sliding down by 100 and half closed, content at y 70 has its open place at 70 - 100 *
        // 0.5 = 20.
        contentOpen_ = GpuPoint{content_->x() - off.x * shown_, content_->y() - off.y * shown_};
        extent_ = GpuPoint{content_->width(), content_->height()};
    }
    if (toggle_) {
        const GpuPoint off = stationaryToggle_ ? GpuPoint{} : closedOffset();
        toggleOpen_ = GpuPoint{toggle_->x() - off.x * shown_, toggle_->y() - off.y * shown_};
    }
    place(shown_);
}

GpuPoint TogglePanel::closedOffset() const {
    if (direction_ == "up") return {0, -extent_.y};
    if (direction_ == "left") return {-extent_.x, 0};
    if (direction_ == "right") return {extent_.x, 0};
    return {0, extent_.y};
}

void TogglePanel::setOpen(bool open) {
    if (open == open_) return;
    // The state changes before the slide ends, so isOpen() tells where the panel is heading, and a
    // second tap midway turns it back.
    open_ = open;
    slideTo(open ? 0 : 1);
}

void TogglePanel::place(double share) {
    shown_ = share;
    const GpuPoint off = closedOffset();
    if (content_) {
        content_->setPosition(contentOpen_.x + off.x * share, contentOpen_.y + off.y * share);
        // Content stays visible during the slide and is hidden only at a share of 1.
        content_->setVisible(share < 1);
    }
    if (toggle_ && !stationaryToggle_)
        toggle_->setPosition(toggleOpen_.x + off.x * share, toggleOpen_.y + off.y * share);
}

void TogglePanel::slideTo(double share) {
    stopSlide();
    auto* display = platform::gpu::GpuDisplay::Current();
    if (!display) return place(share);
    slide_ = std::make_shared<platform::gpu::GpuTween>(SLIDE_SECONDS, "easeOut");
    std::weak_ptr<bool> alive = alive_;
    // Starts from the share now shown, so a panel reversed at 0.4 runs from 0.4 to 0 without a
    // jump.
    slide_->animate(shown_, share, [this, alive](double s) {
        if (!alive.expired()) place(s);
    });
    display->clock().join(slide_);
}

void TogglePanel::stopSlide() {
    if (!slide_) return;
    if (auto* display = platform::gpu::GpuDisplay::Current()) display->clock().leave(slide_.get());
    slide_.reset();
}

void TogglePanel::dispose() {
    stopSlide();
    if (toggle_) toggle_->triggered.disconnect(toggleHook_);
    toggleHook_ = 0;
    ControlBase::dispose();
}

}  // namespace tulvane::orvex
