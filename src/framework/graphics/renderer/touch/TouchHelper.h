#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "framework/graphics/renderer/touch/IPinchListener.h"
#include "framework/graphics/renderer/touch/ITouchListener.h"
#include "platform/gpu/GpuNode.h"

namespace tulvane {

// Turns the touch events of one display object into the calls of a touch listener:
// down, then moves once a touch has gone more than MOVE_TOLERANCE pixels from where
// it began on either axis (the first such move starts a drag), then a click or the
// end of the drag; hovers. A pinch listener also hears two-finger pinches.
//
// The start point and the moving flag belong to the listener, not to one touch: a
// second touch that begins resets them. A move heard before any touch began on the
// object (it began elsewhere) only takes its position as the start point.
class TouchHelper {
public:
    static constexpr double MOVE_TOLERANCE = 5;
    // The shortest pinch distance reported, so that listeners can divide by it.
    static constexpr double MIN_PINCH_DISTANCE = 0.001;

    // Attaches the listener's handler to the object; setting up a listener again
    // replaces its earlier handler (wherever that was attached).
    static void setupTouchListeners(const std::shared_ptr<platform::gpu::GpuNode>& target,
                                    ITouchListener* listener);
    // Detaches the handler and forgets the listener; nothing for one not set up.
    static void removeTouchListeners(ITouchListener* listener);
    static bool isSetUp(const ITouchListener* listener);
    // Listeners call this as they go (ITouchListener's destructor does).
    static void Forget(ITouchListener* listener) { removeTouchListeners(listener); }

private:
    struct Entry {
        std::weak_ptr<platform::gpu::GpuNode> target;
        platform::Signal<const platform::gpu::GpuTouchEvent&>::Id handler = 0;
        std::optional<platform::gpu::GpuPoint> start;
        bool moving = false;
        std::uint64_t generation = 0;
    };

    static std::unordered_map<const ITouchListener*, Entry>& Table();
    static Entry* Find(const ITouchListener* listener);
    // Whether the listener is still set up as it was when `generation` was read: a
    // listener call may remove it, set it up again, or destroy it.
    static bool Still(const ITouchListener* listener, std::uint64_t generation);
    static void HandleTouches(ITouchListener* listener, std::uint64_t generation,
                              const platform::gpu::GpuTouchEvent& event);
    static void HandlePinch(IPinchListener* listener, std::uint64_t generation,
                            const platform::gpu::GpuTouchEvent& event);
    // False once the listener is no longer set up as it was.
    static bool HandleTouch(ITouchListener* listener, std::uint64_t generation,
                            const platform::gpu::GpuTouch& touch);
    static bool HandleMove(ITouchListener* listener, std::uint64_t generation,
                           const platform::gpu::GpuTouch& touch);
    static void Detach(const Entry& entry);
};

}  // namespace tulvane
