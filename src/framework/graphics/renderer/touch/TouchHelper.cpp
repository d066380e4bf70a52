/*
 * Routes a display object's touch events to a listener, using one table keyed by the listener's
 * address. Setup stamps a new generation into the entry and into the connected handler. An event
 * passes through HandlePinch for pinch listeners, then HandleTouches, HandleTouch and, for moves,
 * HandleMove. Since a callback may remove or destroy the listener, the generation is checked again
 * before work goes on with it.
 */
#include "framework/graphics/renderer/touch/TouchHelper.h"

#include <algorithm>
#include <cmath>

namespace tulvane {

using platform::gpu::GpuNode;
using platform::gpu::GpuPoint;
using platform::gpu::GpuTouch;
using platform::gpu::GpuTouchEvent;

namespace {

// Grows with each setup and is not reused, so a new listener at an old address cannot pass for the
// earlier one.
std::uint64_t gLastGeneration = 0;

}  // namespace

std::unordered_map<const ITouchListener*, TouchHelper::Entry>& TouchHelper::Table() {
    static std::unordered_map<const ITouchListener*, Entry> table;
    return table;
}

// The pointer ends with the listener's entry, so callers look it up again after a callback.
TouchHelper::Entry* TouchHelper::Find(const ITouchListener* listener) {
    auto it = Table().find(listener);
    return it == Table().end() ? nullptr : &it->second;
}

// The pointer serves only as a key and is not dereferenced, so this can be asked about a listener
// that a callback has destroyed.
bool TouchHelper::Still(const ITouchListener* listener, std::uint64_t generation) {
    const Entry* entry = Find(listener);
    return entry && entry->generation == generation;
}

bool TouchHelper::isSetUp(const ITouchListener* listener) {
    return Find(listener) != nullptr;
}

// The entry holds the object weakly; once the object is gone there is no signal left to disconnect
// from.
void TouchHelper::Detach(const Entry& entry) {
    if (auto target = entry.target.lock()) target->touched.disconnect(entry.handler);
}

void TouchHelper::setupTouchListeners(const std::shared_ptr<GpuNode>& target,
                                      ITouchListener* listener) {
    if (!target || !listener) return;
    // The old handler's id lives only in the entry, so it must be disconnected before the entry is
    // overwritten. If the first setup got generation 1 and this one gets 2, a call still carrying
    // 1 is ignored.
    removeTouchListeners(listener);
    const std::uint64_t generation = ++gLastGeneration;
    Entry entry;
    entry.target = target;
    entry.generation = generation;
    // The cast sees only what is constructed so far: set up from a base class constructor, a pinch
    // listener would be taken for a plain one.
    if (auto* pinch = dynamic_cast<IPinchListener*>(listener)) {
        entry.handler = target->touched.connect(
            [pinch, generation](const GpuTouchEvent& e) { HandlePinch(pinch, generation, e); });
    } else {
        entry.handler = target->touched.connect([listener, generation](const GpuTouchEvent& e) {
            HandleTouches(listener, generation, e);
        });
    }
    Table()[listener] = entry;
}

void TouchHelper::removeTouchListeners(ITouchListener* listener) {
    auto it = Table().find(listener);
    if (it == Table().end()) return;
    Detach(it->second);
    Table().erase(it);
}

void TouchHelper::HandlePinch(IPinchListener* listener, std::uint64_t generation,
                              const GpuTouchEvent& event) {
    if (!Still(listener, generation)) return;
    const auto& touches = event.touches();
    if (touches.size() == 2) {
        const GpuPoint a = touches[0].global, b = touches[1].global;
        // Touches at (0, 0) and (30, 40) give distance 50 and midpoint (15, 20); two at the same
        // point give 0.001 instead of 0.
        const double distance = std::max(std::hypot(b.x - a.x, b.y - a.y), MIN_PINCH_DISTANCE);
        if (!listener->isPinching()) {
            // The flag is set before the callback, because the listener may be gone when
            // startPinch returns.
            listener->setPinching(true);
            listener->startPinch(touches, distance, GpuPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
        } else {
            listener->onPinchMove(touches, distance);
        }
    } else if (listener->isPinching()) {
        listener->setPinching(false);
        listener->stopPinch();
    }
    // Pinching fingers still count as ordinary touches. HandleTouches checks the generation first,
    // so a listener lost in a pinch callback is not used.
    HandleTouches(listener, generation, event);
}

void TouchHelper::HandleTouches(ITouchListener* listener, std::uint64_t generation,
                                const GpuTouchEvent& event) {
    for (const GpuTouch& touch : event.touches()) {
        if (!Still(listener, generation) || !HandleTouch(listener, generation, touch)) return;
    }
}

// The caller has just checked the generation, so the entry exists on entry to this method; after a
// callback that no longer holds.
bool TouchHelper::HandleTouch(ITouchListener* listener, std::uint64_t generation,
                              const GpuTouch& touch) {
    switch (touch.phase) {
        case GpuTouch::Phase::Began: {
            listener->onDown(touch);
            // onDown may have removed the listener or set it up again, and the start point must
            // not go into a newer setup's entry.
            Entry* entry = Find(listener);
            if (!entry || entry->generation != generation) return false;
            entry->start = touch.global;
            entry->moving = false;
            return true;
        }
        case GpuTouch::Phase::Moved:
            return HandleMove(listener, generation, touch);
        case GpuTouch::Phase::Ended:
            // Entry and dragging flag are reset before the callback, which may destroy both.
            Find(listener)->moving = false;
            if (listener->isDragging()) {
                listener->setDragging(false);
                listener->stopDrag(touch);
            } else {
                listener->onClick(touch);
            }
            return Still(listener, generation);
        case GpuTouch::Phase::Hover:
            // The helper does not clear this flag, so the listener must do so before another
            // onMouseOver can come.
            if (!listener->isHovering()) {
                listener->setHovering(true);
                listener->onMouseOver(touch);
            }
            return Still(listener, generation);
        case GpuTouch::Phase::Stationary:
            break;
    }
    return true;
}

bool TouchHelper::HandleMove(ITouchListener* listener, std::uint64_t generation,
                             const GpuTouch& touch) {
    Entry* entry = Find(listener);
    if (!entry->start) {
        entry->start = touch.global;
        return true;
    }
    // From a start of (100, 100), a move to (105, 103) does not count, as 5 is not more than 5,
    // but (106, 100) does. After that even a return to (101, 100) counts, because the moving flag
    // holds until the touch ends or another begins.
    const bool counts = entry->moving ||
                        std::abs(touch.global.x - entry->start->x) > MOVE_TOLERANCE ||
                        std::abs(touch.global.y - entry->start->y) > MOVE_TOLERANCE;
    if (!counts) return true;
    entry->moving = true;
    if (!listener->isDragging()) {
        listener->setDragging(true);
        listener->startDrag(touch);
        if (!Still(listener, generation)) return false;
    }
    // The move that starts a drag is also reported as a move.
    listener->onMove(touch);
    return Still(listener, generation);
}

}  // namespace tulvane
