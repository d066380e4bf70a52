#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplaySprite.h"

namespace tulvane {

// A container of the profiler overlay: an ordered list of child containers, each
// drawn by a sprite of the runtime's own display list that follows the list (a child's
// sprite lies in its parent's). It owns none of the containers; a container leaves its
// parent when added elsewhere or destroyed. The sprite takes the pointer, so that a
// graph can show its key while the pointer is over it.
class OverlayContainer {
public:
    OverlayContainer();
    ~OverlayContainer();
    OverlayContainer(const OverlayContainer&) = delete;
    OverlayContainer& operator=(const OverlayContainer&) = delete;

    // On top of the others; taken from its former parent first.
    void addChild(OverlayContainer& child);
    void removeChild(OverlayContainer& child);
    bool contains(const OverlayContainer& child) const;
    const std::vector<OverlayContainer*>& children() const { return children_; }
    OverlayContainer* parent() const { return parent_; }

    // What draws the container and everything in it.
    const std::shared_ptr<platform::display::DisplaySprite>& node() const { return node_; }

private:
    OverlayContainer* parent_ = nullptr;
    std::vector<OverlayContainer*> children_;
    std::shared_ptr<platform::display::DisplaySprite> node_;
};

}  // namespace tulvane
