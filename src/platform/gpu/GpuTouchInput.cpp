/*
 * Turns reports of single touches into events for the display objects under them. feed picks a
 * target by hit test when a touch begins, keeps it in active_ until the touch ends, and passes a
 * copy of each change to dispatch. dispatch tells the target first, then its ancestors up to the
 * top. Once that is done, feed drops ended touches and marks the rest stationary.
 */
#include "platform/gpu/GpuTouchInput.h"

#include <algorithm>

#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuRoot.h"

namespace tulvane::platform::gpu {

namespace {

// A node counts as inside itself, and a null node inside nothing.
bool Inside(const GpuNode* node, const GpuNode* within) {
    for (; node; node = node->parent())
        if (node == within) return true;
    return false;
}

}  // namespace

std::shared_ptr<GpuNode> GpuTouchInput::hit(const GpuPoint& global) const {
    if (!root_) return nullptr;
    GpuNode* node = root_->hitTest(global);
    return node ? node->shared_from_this() : nullptr;
}

void GpuTouchInput::feed(int id, GpuTouch::Phase phase, const GpuPoint& global) {
    auto it =
        std::find_if(active_.begin(), active_.end(), [&](const GpuTouch& t) { return t.id == id; });
    GpuTouch changed;
    switch (phase) {
        case GpuTouch::Phase::Began: {
            if (it != active_.end()) return;
            auto target = hit(global);
            // A touch that begins on nothing is not kept, so its later moves and end are ignored
            // as well.
            if (!target) return;
            changed = GpuTouch{id, phase, global, global, std::move(target)};
            active_.push_back(changed);
            std::sort(active_.begin(), active_.end(),
                      [](const GpuTouch& a, const GpuTouch& b) { return a.id < b.id; });
            break;
        }
        case GpuTouch::Phase::Moved:
        case GpuTouch::Phase::Ended:
            if (it == active_.end()) return;
            it->previousGlobal = it->global;
            it->global = global;
            it->phase = phase;
            changed = *it;
            break;
        case GpuTouch::Phase::Hover: {
            if (it != active_.end()) return;
            auto target = hit(global);
            if (!target) return;
            changed = GpuTouch{id, phase, global, lastHover_, std::move(target)};
            lastHover_ = global;
            break;
        }
        case GpuTouch::Phase::Stationary:
            return;
    }
    dispatch(changed);
    active_.erase(
        std::remove_if(active_.begin(), active_.end(),
                       [](const GpuTouch& t) { return t.phase == GpuTouch::Phase::Ended; }),
        active_.end());
    for (auto& t : active_) t.phase = GpuTouch::Phase::Stationary;
}

void GpuTouchInput::dispatch(const GpuTouch& changed) {
    std::vector<GpuTouch> all;
    for (const auto& t : active_) {
        if (t.id == changed.id) continue;
        GpuTouch other = t;
        other.phase = GpuTouch::Phase::Stationary;
        all.push_back(std::move(other));
    }
    // A hover is not in active_, so the change is added by itself; with touches 0 and 1 down and 1
    // moving, the list is 0 stationary, 1 moved.
    all.push_back(changed);
    std::sort(all.begin(), all.end(),
              [](const GpuTouch& a, const GpuTouch& b) { return a.id < b.id; });
    // The chain is fixed before anyone hears of it, so listeners may change the tree.
    std::vector<std::shared_ptr<GpuNode>> chain;
    for (GpuNode* n = changed.target.get(); n; n = n->parent())
        chain.push_back(n->shared_from_this());
    // The shared pointers keep each node alive even if an earlier listener removes it.
    for (const auto& node : chain) {
        if (node->touched.listenerCount() == 0) continue;
        std::vector<GpuTouch> mine;
        // With two fingers on two buttons of one panel, the moved finger's button hears one touch
        // and the panel both.
        for (const auto& t : all)
            if (Inside(t.target.get(), node.get())) mine.push_back(t);
        // A listener may have moved the target away from this ancestor meanwhile.
        if (mine.empty()) continue;
        node->touched.emit(GpuTouchEvent(std::move(mine)));
    }
}

}  // namespace tulvane::platform::gpu
