#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gpu/GpuNode.h"

namespace tulvane::platform::gpu {

// A display object that holds others, drawn in index order (index 0 at the back).
// Every change of the child list is virtual, so that a kind of group can notice
// changes that other code makes (timeline clips mark themselves dirty that way).
// Indices out of range throw std::out_of_range; adding a group into itself or into
// one of its own descendants throws std::invalid_argument.
class GpuGroup : public GpuNode {
public:
    using NodePtr = std::shared_ptr<GpuNode>;

    // On top. A child of another group leaves that group first; a child of this
    // group moves to the top.
    virtual NodePtr addChild(NodePtr child);
    // At 0..numChildren (a child of this group moves to that index, counted among
    // the others).
    virtual NodePtr addChildAt(NodePtr child, int index);
    // Null when it is not a child here.
    virtual NodePtr removeChild(const GpuNode* child, bool dispose = false);
    virtual NodePtr removeChildAt(int index, bool dispose = false);
    // The children at begin..end-1; end -1 means to the last.
    virtual void removeChildren(int begin = 0, int end = -1, bool dispose = false);
    virtual void setChildIndex(const GpuNode* child, int index);
    virtual void swapChildren(const GpuNode* a, const GpuNode* b);
    virtual void swapChildrenAt(int i, int j);
    // Stable: children that compare equal keep their order.
    virtual void sortChildren(const std::function<bool(const GpuNode&, const GpuNode&)>& less);

    int numChildren() const { return static_cast<int>(children_.size()); }
    const NodePtr& childAt(int index) const;
    // The first child of that name, or null.
    NodePtr childByName(std::string_view name) const;
    // -1 when it is not a child here.
    int childIndex(const GpuNode* child) const;
    // Whether the object is this group or lies inside it.
    bool contains(const GpuNode* node) const;
    const std::vector<NodePtr>& children() const { return children_; }

    const GpuGroup* asGroup() const override { return this; }
    GpuRect boundsIn(const GpuMatrix& toSpace) const override;
    GpuNode* hitTest(const GpuPoint& local) override;
    bool covers(const GpuPoint& local) const override;
    bool maskCovers(const GpuPoint& local) const override;
    void dispose() override;
    void draw(GpuRenderer& renderer, const GpuDrawState& state) const override;

    ~GpuGroup() override;

protected:
    // The child (top first) that takes a touch at the point, or null.
    GpuNode* hitChildren(const GpuPoint& local);

private:
    // Whether the test holds for a visible child at the point.
    bool anyChild(const GpuPoint& local, bool (GpuNode::*test)(const GpuPoint&) const) const;
    void checkIndex(int index, int limit) const;
    void adopt(const NodePtr& child);

    std::vector<NodePtr> children_;
};

}  // namespace tulvane::platform::gpu
