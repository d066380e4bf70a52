#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/InteractiveNode.h"

namespace tulvane::platform::display {

// An object that holds others, drawn in index order (index 0 at the back). Adding a
// child that the group holds already moves it to the top; a child of another group
// leaves that one first. Removing never destroys: the caller's pointer keeps it.
// Indices out of range throw std::out_of_range; a group cannot go inside itself
// (std::invalid_argument).
class DisplayGroup : public InteractiveNode {
public:
    using NodePtr = std::shared_ptr<DisplayNode>;

    ~DisplayGroup() override;

    NodePtr addChild(NodePtr child);
    NodePtr addChildAt(NodePtr child, int index);
    // Null when it is not a child here.
    NodePtr removeChild(const DisplayNode* child);
    NodePtr removeChildAt(int index);
    void setChildIndex(const DisplayNode* child, int index);

    int numChildren() const { return static_cast<int>(children_.size()); }
    const NodePtr& childAt(int index) const;
    NodePtr childByName(std::string_view name) const;
    int childIndex(const DisplayNode* child) const;
    bool contains(const DisplayNode* node) const;
    const std::vector<NodePtr>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool on) { mouseChildren_ = on; }
    bool tabChildren() const { return tabChildren_; }
    void setTabChildren(bool on) { tabChildren_ = on; }

    std::optional<DisplayRect> boundsIn(const DisplayMatrix& toSpace) const override;

protected:
    // Called after the child list changed (timeline clips keep their frames' lists).
    virtual void childrenChanged() {}

private:
    void checkIndex(int index, int limit) const;
    void adopt(const NodePtr& child);

    std::vector<NodePtr> children_;
    bool mouseChildren_ = true;
    bool tabChildren_ = true;
};

}  // namespace tulvane::platform::display
