#pragma once

#include <memory>
#include <vector>

#include "platform/gpu/GpuTouch.h"

namespace tulvane::platform::gpu {

class GpuRoot;

// Turns reports of single touches into touch events on the display list. A touch
// that begins (or hovers) goes to the object the root's hit test finds under it; a
// touch that moves or ends stays with the object it began on. Each report is sent at
// once to that object and up through its ancestors, each hearing the touches that
// fall inside it: the one that changed, and every other touch still down as
// stationary. Ended touches are forgotten after their report; hovering touches are
// not kept at all.
class GpuTouchInput {
public:
    void setRoot(std::shared_ptr<GpuRoot> root) { root_ = std::move(root); }
    // `global` in the root's coordinates. Reports that do not fit (a move of a touch
    // that never began, a second begin of a touch that is down, a hover of a touch
    // that is down) are dropped.
    void feed(int id, GpuTouch::Phase phase, const GpuPoint& global);
    // The touches that are down.
    const std::vector<GpuTouch>& active() const { return active_; }

private:
    std::shared_ptr<GpuNode> hit(const GpuPoint& global) const;
    void dispatch(const GpuTouch& changed);

    std::shared_ptr<GpuRoot> root_;
    std::vector<GpuTouch> active_;
    GpuPoint lastHover_;
};

}  // namespace tulvane::platform::gpu
