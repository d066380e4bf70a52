/*
 * Keeps a tree of containers and a matching tree of sprites in step: each change to `children_`
 * and `parent_` is made to the nodes as well. The links are plain pointers, so the destructor has
 * to cut them in both directions.
 */
#include "framework/profile/OverlayContainer.h"

#include <algorithm>

namespace tulvane {

OverlayContainer::OverlayContainer()
    : node_(std::make_shared<platform::display::DisplaySprite>()) {}

OverlayContainer::~OverlayContainer() {
    if (parent_) parent_->removeChild(*this);
    // The children are unlinked by hand, since `removeChild` would erase from the list being
    // walked.
    for (OverlayContainer* child : children_) {
        child->parent_ = nullptr;
        node_->removeChild(child->node_.get());
    }
    // A container put straight into a display tree leaves it with its drawing.
    if (node_->parent()) node_->parent()->removeChild(node_.get());
}

void OverlayContainer::addChild(OverlayContainer& child) {
    // Also applies when the parent is this container: the child then moves to the top instead of
    // being listed twice.
    if (child.parent_) child.parent_->removeChild(child);
    children_.push_back(&child);
    child.parent_ = this;
    node_->addChild(child.node_);
}

void OverlayContainer::removeChild(OverlayContainer& child) {
    auto it = std::find(children_.begin(), children_.end(), &child);
    if (it == children_.end()) return;
    children_.erase(it);
    child.parent_ = nullptr;
    node_->removeChild(child.node_.get());
}

bool OverlayContainer::contains(const OverlayContainer& child) const {
    return std::find(children_.begin(), children_.end(), &child) != children_.end();
}

}  // namespace tulvane
