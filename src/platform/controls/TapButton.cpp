/*
 * Turns touches into a button state, and that state, the selection and the enabled flag into the
 * one skin shown. onTouch() asks the tracker what a touch means and sets the state; state,
 * selection and skin setters run layout(), which swaps the child only when skinFor() picks another
 * node. Hover also needs a hook on the root's touches, which startHover() sets and endHover()
 * removes.
 */
#include "platform/controls/TapButton.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"

namespace tulvane::platform::controls {

using gpu::GpuTouch;

TapButton::TapButton() {
    touched.connect([this](const gpu::GpuTouchEvent& e) { onTouch(e); });
}

TapButton::~TapButton() {
    // The root may outlive the button, and its hook captures this button, so the hook must go
    // first.
    endHover();
}

void TapButton::setSkin(State state, NodePtr skin) {
    skins_[Index(state)] = std::move(skin);
    layout();
}

void TapButton::setSelectedSkin(State state, NodePtr skin) {
    selectedSkins_[Index(state)] = std::move(skin);
    layout();
}

void TapButton::setFallbackSkin(NodePtr skin) {
    fallback_ = std::move(skin);
    layout();
}

void TapButton::addOverlay(NodePtr node) {
    // Null and repeated nodes are ignored, so an overlay is listed once.
    if (!node || isOverlay(node.get())) return;
    node->setTouchable(false);
    overlays_.push_back(node);
    addChild(std::move(node));
}

bool TapButton::isOverlay(const gpu::GpuNode* node) const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [&](const NodePtr& o) { return o.get() == node; });
}

void TapButton::setSelected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    // The skin is swapped before the signal, so listeners see the new look.
    layout();
    selectionChanged.emit();
}

// A disabled button tries its selected disabled skin if selected, then the plain disabled one, and
// after that is treated as up. A selected button prefers its selected up skin to a plain skin of
// the exact state: selected and hovered, with only plain hover and selected up skins set, it shows
// selected up.
TapButton::NodePtr TapButton::skinFor(State state) const {
    if (state == State::Disabled) {
        if (selected_ && selectedSkins_[Index(State::Disabled)])
            return selectedSkins_[Index(State::Disabled)];
        if (skins_[Index(State::Disabled)]) return skins_[Index(State::Disabled)];
        state = State::Up;
    }
    if (selected_) {
        if (selectedSkins_[Index(state)]) return selectedSkins_[Index(state)];
        if (selectedSkins_[Index(State::Up)]) return selectedSkins_[Index(State::Up)];
    }
    if (skins_[Index(state)]) return skins_[Index(state)];
    if (skins_[Index(State::Up)]) return skins_[Index(State::Up)];
    return fallback_;
}

void TapButton::layout() {
    NodePtr next = skinFor(enabled() ? state_ : State::Disabled);
    // One node may serve several states; it then stays in place instead of being removed and added
    // again.
    if (next == shown_) return;
    // The parent is checked because the skin may have been moved elsewhere since it was shown.
    if (shown_ && !isOverlay(shown_.get()) && shown_->parent() == this) removeChild(shown_.get());
    shown_ = std::move(next);
    // An overlay that is also a skin keeps its place among the overlays.
    if (shown_ && !isOverlay(shown_.get())) addChildAt(shown_, 0);
}

void TapButton::enabledChanged() {
    if (!enabled()) {
        // Without this, a press begun before the switch-off could still end as a tap once the
        // button is enabled again.
        tracker_.cancel();
        endHover();
        state_ = State::Up;
    }
}

void TapButton::setState(State state) {
    if (state == state_) return;
    state_ = state;
    layout();
}

void TapButton::onTouch(const gpu::GpuTouchEvent& event) {
    if (!enabled()) return;
    switch (tracker_.handle(*this, event)) {
        case TapTracker::Outcome::Pressed:
        case TapTracker::Outcome::Entered:
            endHover();
            setState(State::Down);
            return;
        case TapTracker::Outcome::Left:
        case TapTracker::Outcome::Released:
            setState(State::Up);
            return;
        case TapTracker::Outcome::Tapped:
            // State and selection are settled before `triggered` fires, so its listeners read the
            // final values.
            setState(State::Up);
            if (latching_) setSelected(!selected_);
            triggered.emit();
            return;
        case TapTracker::Outcome::None:
            break;
    }
    if (!tracker_.tracking() && event.touch(GpuTouch::Phase::Hover)) startHover();
}

void TapButton::startHover() {
    setState(State::Hover);
    // Hover events repeat while the mouse is over the button; one hook is enough.
    if (hoverHook_) return;
    gpu::GpuNode* top = this;
    while (top->parent()) top = top->parent();
    // Only a root held by the display list can be watched safely; another one leaves
    // the hover to the next touch on the button.
    hoverRootAlive_ = top->weak_from_this();
    if (top == this || hoverRootAlive_.expired()) return;
    hoverRoot_ = top;
    hoverHook_ = top->touched.connect([this](const gpu::GpuTouchEvent& e) {
        for (const GpuTouch& t : e.touches())
            if (t.phase != GpuTouch::Phase::Stationary && !TapTracker::IsUnder(*this, t.global)) {
                endHover();
                if (!tracker_.tracking()) setState(State::Up);
                return;
            }
    });
    if (handPointer_) Runtime::stage().setHandPointer(true);
}

void TapButton::endHover() {
    if (!hoverHook_) return;
    // hoverRoot_ is a bare pointer, usable only while the weak reference shows the root alive. A
    // dead root took its signal with it.
    if (!hoverRootAlive_.expired()) hoverRoot_->touched.disconnect(hoverHook_);
    hoverHook_ = 0;
    hoverRoot_ = nullptr;
    if (handPointer_) Runtime::stage().setHandPointer(false);
}

gpu::GpuNode* TapButton::hitTest(const gpu::GpuPoint& local) {
    return ControlBase::hitTest(local) ? this : nullptr;
}

void TapButton::dispose() {
    endHover();
    // The shown skin is a child of the button, so the loops pass over it; skins not shown are
    // disposed here by hand.
    const auto shown = shown_;
    for (auto* set : {&skins_, &selectedSkins_})
        for (auto& skin : *set)
            if (skin && skin != shown) skin->dispose();
    if (fallback_ && fallback_ != shown) fallback_->dispose();
    ControlBase::dispose();
}

}  // namespace tulvane::platform::controls
