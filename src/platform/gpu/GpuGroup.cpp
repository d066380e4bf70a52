/*
 * Keeps an ordered list of children in step with each child's pointer back to its parent, and
 * answers bounds, touch and coverage questions by asking the children in their own coordinates.
 * Adding ends in addChildAt and removing in removeChildAt, which update list and parent pointer
 * before calling changed(). Reordering leaves the parent pointers alone.
 */
#include "platform/gpu/GpuGroup.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

// Children are shared and may outlive the group, so none may keep pointing at it.
GpuGroup::~GpuGroup() {
    for (auto& child : children_) child->parent_ = nullptr;
}

// The limit is inclusive: numChildren() for an insertion or a range end, numChildren() - 1 for an
// existing child. In an empty group the latter is -1, so every index throws.
void GpuGroup::checkIndex(int index, int limit) const {
    if (index < 0 || index > limit) throw std::out_of_range("child index out of range");
}

// Checks only and changes nothing. contains(this) climbs from this group through its parents;
// meeting the child there means that adding it would close a loop.
void GpuGroup::adopt(const NodePtr& child) {
    if (!child) throw std::invalid_argument("no child to add");
    const GpuGroup* group = child->asGroup();
    if (child.get() == this || (group && group->contains(this)))
        throw std::invalid_argument("a group cannot hold itself");
}

GpuGroup::NodePtr GpuGroup::addChild(NodePtr child) {
    // A child already here is taken out before it is put back, so its top index is one lower: 2 in
    // a group of three.
    const int n = (child && child->parent_ == this) ? numChildren() - 1 : numChildren();
    return addChildAt(std::move(child), n);
}

GpuGroup::NodePtr GpuGroup::addChildAt(NodePtr child, int index) {
    adopt(child);
    if (child->parent_ == this) {
        checkIndex(index, numChildren() - 1);
        setChildIndex(child.get(), index);
        return child;
    }
    // Checked before the child leaves its old group, so a bad index leaves both groups as they
    // were.
    checkIndex(index, numChildren());
    if (child->parent_) child->parent_->removeChild(child.get());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    changed();
    return child;
}

GpuGroup::NodePtr GpuGroup::removeChild(const GpuNode* child, bool dispose) {
    const int index = childIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index, dispose);
}

GpuGroup::NodePtr GpuGroup::removeChildAt(int index, bool dispose) {
    checkIndex(index, numChildren() - 1);
    // This copy keeps the child alive past the erase, for disposal and for the caller.
    NodePtr child = children_[index];
    children_.erase(children_.begin() + index);
    child->parent_ = nullptr;
    changed();
    if (dispose) child->dispose();
    return child;
}

void GpuGroup::removeChildren(int begin, int end, bool dispose) {
    if (end < 0) end = numChildren();
    checkIndex(begin, numChildren());
    checkIndex(end, numChildren());
    // Going down from the end keeps the indices still to come valid. When begin is not below end,
    // nothing is removed.
    for (int i = end - 1; i >= begin; --i) removeChildAt(i, dispose);
}

void GpuGroup::setChildIndex(const GpuNode* child, int index) {
    const int from = childIndex(child);
    if (from < 0) throw std::invalid_argument("not a child of this group");
    checkIndex(index, numChildren() - 1);
    NodePtr held = children_[from];
    children_.erase(children_.begin() + from);
    // The index counts positions after the erase: moving A to 2 in A B C D gives B C A D.
    children_.insert(children_.begin() + index, std::move(held));
    changed();
}

void GpuGroup::swapChildren(const GpuNode* a, const GpuNode* b) {
    const int i = childIndex(a), j = childIndex(b);
    if (i < 0 || j < 0) throw std::invalid_argument("not a child of this group");
    swapChildrenAt(i, j);
}

void GpuGroup::swapChildrenAt(int i, int j) {
    checkIndex(i, numChildren() - 1);
    checkIndex(j, numChildren() - 1);
    std::swap(children_[i], children_[j]);
    changed();
}

void GpuGroup::sortChildren(const std::function<bool(const GpuNode&, const GpuNode&)>& less) {
    std::stable_sort(children_.begin(), children_.end(),
                     [&](const NodePtr& l, const NodePtr& r) { return less(*l, *r); });
    changed();
}

const GpuGroup::NodePtr& GpuGroup::childAt(int index) const {
    checkIndex(index, numChildren() - 1);
    return children_[index];
}

GpuGroup::NodePtr GpuGroup::childByName(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int GpuGroup::childIndex(const GpuNode* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

bool GpuGroup::contains(const GpuNode* node) const {
    for (; node; node = node->parent()) {
        if (node == this) return true;
    }
    return false;
}

GpuRect GpuGroup::boundsIn(const GpuMatrix& toSpace) const {
    if (children_.empty()) return GpuNode::boundsIn(toSpace);
    // The child's own matrix applies first, then toSpace. Visibility is not checked here, so
    // hidden children count towards the bounds.
    GpuRect r = children_.front()->boundsIn(toSpace * children_.front()->transformationMatrix());
    for (std::size_t i = 1; i < children_.size(); ++i)
        r = r.united(children_[i]->boundsIn(toSpace * children_[i]->transformationMatrix()));
    return r;
}

GpuNode* GpuGroup::hitChildren(const GpuPoint& local) {
    // The last child is drawn on top, so it is asked first.
    for (int i = numChildren() - 1; i >= 0; --i) {
        GpuNode& child = *children_[i];
        const auto inverse = child.transformationMatrix().inverted();
        // A child flattened by a zero scale has no inverse, so the point cannot be mapped into it.
        if (!inverse) continue;
        if (GpuNode* hit = child.hitTest(inverse->apply(local))) return hit;
    }
    return nullptr;
}

GpuNode* GpuGroup::hitTest(const GpuPoint& local) {
    if (!visible() || !touchable() || !maskAllows(local)) return nullptr;
    return hitChildren(local);
}

bool GpuGroup::covers(const GpuPoint& local) const {
    return anyChild(local, &GpuNode::covers);
}

bool GpuGroup::maskCovers(const GpuPoint& local) const {
    return anyChild(local, &GpuNode::maskCovers);
}

bool GpuGroup::anyChild(const GpuPoint& local, bool (GpuNode::*test)(const GpuPoint&) const) const {
    for (const auto& child : children_) {
        if (!child->visible()) continue;
        const auto inverse = child->transformationMatrix().inverted();
        if (inverse && ((*child).*test)(inverse->apply(local))) return true;
    }
    return false;
}

void GpuGroup::dispose() {
    // A copy, so that a child's dispose may change children_ without upsetting the loop.
    const auto held = children_;
    for (const auto& child : held) child->dispose();
    GpuNode::dispose();
}

void GpuGroup::draw(GpuRenderer& renderer, const GpuDrawState& state) const {
    renderer.drawChildren(*this, state);
}

}  // namespace tulvane::platform::gpu
