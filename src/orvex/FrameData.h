#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "orvex/ObjectFrameData.h"
#include "platform/gpu/GpuNode.h"

namespace tulvane::orvex {

class ConvertedClip;

// The frames of one clip, numbered from 1: for each, the entries of its children in
// child order (entry 0 at the back). An object keeps its identity from frame to frame:
// every entry that places it refers to the same object, which the frame data owns
// (shown or not) and disposes once.
//
// Changing frames allocates nothing: each distinct object has a slot, and the tables
// of a change are marks in those slots.
class FrameData {
public:
    using NodePtr = std::shared_ptr<platform::gpu::GpuNode>;

    // Frames still empty. Throws std::invalid_argument for a negative count.
    explicit FrameData(int totalFrames);
    FrameData(const FrameData&) = delete;
    FrameData& operator=(const FrameData&) = delete;

    int totalFrames() const { return static_cast<int>(frames_.size()); }
    // Sets the entries of frame 1..totalFrames. Throws std::out_of_range for another
    // frame, std::invalid_argument for an entry without an object or an object that
    // stands twice on the frame.
    void setFrame(int frame, std::vector<ObjectFrameData> entries);
    const std::vector<ObjectFrameData>& frame(int frame) const;
    // Every object of every frame, each once, in the order they were first placed.
    std::vector<NodePtr> objects() const;

    // Rebuilds `parent` on the frame: the clip joins the clock, loses every child
    // (none is disposed) and then gets the frame's objects in order, each with its
    // entry's transform and opacity and its name entry; clips among them join the
    // clock too.
    void initFrame(int frame, ConvertedClip& parent);
    // Changes `parent` from the current frame to the target by difference: objects
    // that stay keep their identity and get the target's transform and opacity again;
    // those that leave are taken off (not disposed), lose their name entry and, as
    // clips, leave the clock; those that come are inserted with their name entry and,
    // as clips, join the clock.
    void changeFrame(ConvertedClip& parent, int currentFrame, int targetFrame);

    // A new frame list with entries of the same names, transforms and opacities on
    // copies of the objects: a clip copied by its clone, a tiled sprite by its tiled
    // copy, any other converted sprite as a new converted sprite with copies of its
    // clips, sprites and pictures, a picture as a plain picture on the same texture, any
    // other object that offers a copy by that copy. An object placed on several frames
    // is copied once. Entries whose object offers no copy are left out.
    std::shared_ptr<FrameData> clone() const;
    // Disposes every object once and clears every entry.
    void dispose();

private:
    struct Slot {
        NodePtr node;
        ConvertedClip* clip = nullptr;  // a member of the animation clock
        std::uint64_t onCurrent = 0, onTarget = 0;
    };

    void checkFrame(int frame) const;
    int slotOf(const NodePtr& node);
    void place(ConvertedClip& parent, const ObjectFrameData& entry, const Slot& slot, int index);

    std::vector<std::vector<ObjectFrameData>> frames_;
    std::vector<std::vector<int>> frameSlots_;  // the slot of each entry
    std::vector<Slot> slots_;
    std::unordered_map<const platform::gpu::GpuNode*, int> slotIndex_;
    std::uint64_t stamp_ = 0;
};

}  // namespace tulvane::orvex
