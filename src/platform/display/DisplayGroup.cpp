/*
 * Keeps an ordered list of shared children and, in step with it, each child's raw pointer to its
 * parent. Additions pass through adopt, which refuses bad children and detaches the child from its
 * old group before the insertion. Changes to the list call childrenChanged and mark the stage
 * dirty.
 */
#include "platform/display/DisplayGroup.h"

#include <algorithm>
#include <stdexcept>

namespace tulvane::platform::display {

DisplayGroup::~DisplayGroup() {
    // Children held elsewhere outlive the group and must not keep a pointer to it.
    for (const auto& child : children_) child->parent_ = nullptr;
}

// The limit is inclusive: insertion passes the count, access the count less one, so an empty group
// refuses every access.
void DisplayGroup::checkIndex(int index, int limit) const {
    if (index < 0 || index > limit) throw std::out_of_range("child index out of range");
}

void DisplayGroup::adopt(const NodePtr& child) {
    if (!child) throw std::invalid_argument("no child to add");
    // Walking up from this group catches both the group itself and its ancestors, either of which
    // would close a loop of parents.
    for (const DisplayNode* n = this; n; n = n->parent_)
        if (n == child.get()) throw std::invalid_argument("a group cannot go inside itself");
    if (child->parent_) child->parent_->removeChild(child.get());
}

DisplayGroup::NodePtr DisplayGroup::addChild(NodePtr child) {
    return addChildAt(child, child && child->parent_ == this ? numChildren() - 1 : numChildren());
}

DisplayGroup::NodePtr DisplayGroup::addChildAt(NodePtr child, int index) {
    // A child already here leaves before it is inserted, so the limit is one lower and the index
    // counts the list without it. In A, B, C, adding A at 2 gives B, C, A.
    checkIndex(index, numChildren() - (child && child->parent_ == this ? 1 : 0));
    adopt(child);
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    childrenChanged();
    invalidate();
    return child;
}

DisplayGroup::NodePtr DisplayGroup::removeChild(const DisplayNode* child) {
    const int index = childIndex(child);
    return index < 0 ? nullptr : removeChildAt(index);
}

DisplayGroup::NodePtr DisplayGroup::removeChildAt(int index) {
    checkIndex(index, numChildren() - 1);
    invalidate();
    NodePtr child = children_[static_cast<std::size_t>(index)];
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    childrenChanged();
    return child;
}

// The index is the final position, counted after the child is taken out; its parent does not
// change.
void DisplayGroup::setChildIndex(const DisplayNode* child, int index) {
    const int from = childIndex(child);
    if (from < 0) throw std::invalid_argument("not a child of this group");
    checkIndex(index, numChildren() - 1);
    NodePtr held = children_[static_cast<std::size_t>(from)];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(held));
    childrenChanged();
    invalidate();
}

const DisplayGroup::NodePtr& DisplayGroup::childAt(int index) const {
    checkIndex(index, numChildren() - 1);
    return children_[static_cast<std::size_t>(index)];
}

// Looks at direct children only; the lowest index wins when names repeat.
DisplayGroup::NodePtr DisplayGroup::childByName(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name() == name) return child;
    return nullptr;
}

int DisplayGroup::childIndex(const DisplayNode* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

// A group contains itself, and descendants count at any depth.
bool DisplayGroup::contains(const DisplayNode* node) const {
    for (const DisplayNode* n = node; n; n = n->parent())
        if (n == this) return true;
    return false;
}

std::optional<DisplayRect> DisplayGroup::boundsIn(const DisplayMatrix& toSpace) const {
    std::optional<DisplayRect> all = InteractiveNode::boundsIn(toSpace);
    for (const auto& child : children_) {
        // The child's matrix applies first, then the way to the target space. Children without
        // bounds are skipped; hidden ones still count.
        const auto b = child->boundsIn(toSpace * child->matrix());
        if (!b) continue;
        all = all ? all->united(*b) : *b;
    }
    return all;
}

}  // namespace tulvane::platform::display
