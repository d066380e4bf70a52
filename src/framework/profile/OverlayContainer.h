#pragma once

#include <vector>

namespace tulvane {

// A container of the profiler overlay: an ordered list of child containers that a
// drawing layer walks. It owns none of them; a container leaves its parent when added
// elsewhere or destroyed.
class OverlayContainer {
public:
    OverlayContainer() = default;
    ~OverlayContainer();
    OverlayContainer(const OverlayContainer&) = delete;
    OverlayContainer& operator=(const OverlayContainer&) = delete;

    // On top of the others; taken from its former parent first.
    void addChild(OverlayContainer& child);
    void removeChild(OverlayContainer& child);
    bool contains(const OverlayContainer& child) const;
    const std::vector<OverlayContainer*>& children() const { return children_; }
    OverlayContainer* parent() const { return parent_; }

private:
    OverlayContainer* parent_ = nullptr;
    std::vector<OverlayContainer*> children_;
};

}  // namespace tulvane
