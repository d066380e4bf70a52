#include "framework/profile/OverlayContainer.h"

#include <algorithm>

namespace tulvane {

OverlayContainer::~OverlayContainer() {
    if (parent_) parent_->removeChild(*this);
    for (OverlayContainer* child : children_) child->parent_ = nullptr;
}

void OverlayContainer::addChild(OverlayContainer& child) {
    if (child.parent_) child.parent_->removeChild(child);
    children_.push_back(&child);
    child.parent_ = this;
}

void OverlayContainer::removeChild(OverlayContainer& child) {
    auto it = std::find(children_.begin(), children_.end(), &child);
    if (it == children_.end()) return;
    children_.erase(it);
    child.parent_ = nullptr;
}

bool OverlayContainer::contains(const OverlayContainer& child) const {
    return std::find(children_.begin(), children_.end(), &child) != children_.end();
}

}  // namespace tulvane
