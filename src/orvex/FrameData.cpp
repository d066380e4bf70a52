/*
 * Turns the stored frame lists of a clip into its child list, either from scratch (initFrame) or
 * by the difference between two frames (changeFrame), and copies those lists together with their
 * objects. setFrame gives each object a slot and keeps the slot numbers in frameSlots_, parallel
 * to the entries in frames_, so showing a frame needs no map lookup. Both ways of showing a frame
 * bring objects in through place. changeFrame relies on currentFrame being the frame the parent
 * shows, since only objects of that frame are taken off. A clone passes its entries through
 * setFrame, so its slots refer to the copies.
 */
#include "orvex/FrameData.h"

#include <stdexcept>
#include <string>

#include "orvex/ConvertedClip.h"
#include "orvex/ConvertedSprite.h"
#include "orvex/TiledSprite.h"
#include "platform/gpu/GpuPicture.h"

namespace tulvane::orvex {

using platform::gpu::GpuNode;
using platform::gpu::GpuPicture;

namespace {

using NodePtr = FrameData::NodePtr;
using Copies = std::unordered_map<const GpuNode*, NodePtr>;

void CopyPlacement(const GpuNode& from, GpuNode& to) {
    to.setName(from.name());
    to.setTransformationMatrix(from.transformationMatrix());
    to.setAlpha(from.alpha());
}

NodePtr CopyPicture(const GpuPicture& source) {
    auto copy = std::make_shared<GpuPicture>(source.texture());
    for (auto corner : {GpuPicture::TopLeft, GpuPicture::TopRight, GpuPicture::BottomLeft,
                        GpuPicture::BottomRight})
        copy->setTexCoords(corner, source.texCoords(corner));
    copy->setSmoothing(source.smoothing());
    CopyPlacement(source, *copy);
    return copy;
}

NodePtr CopyObject(const GpuNode& source);

// Unlike ConvertedSprite::clone, this registers each copied child, under the copy's node name
// rather than the name it had in the source's lookup.
NodePtr CopySprite(const ConvertedSprite& source) {
    auto copy = std::make_shared<ConvertedSprite>();
    CopyPlacement(source, *copy);
    for (const auto& child : source.children()) {
        // CopyObject would also copy other kinds of ClipCloneable; here such a child is passed
        // over. A tiled sprite gets through as a converted sprite.
        if (dynamic_cast<const ConvertedSprite*>(child.get()) == nullptr &&
            dynamic_cast<const ConvertedClip*>(child.get()) == nullptr &&
            dynamic_cast<const GpuPicture*>(child.get()) == nullptr)
            continue;
        NodePtr c = CopyObject(*child);
        if (!c) continue;
        copy->addChild(c);
        copy->registerChild(c->name(), c);
    }
    return copy;
}

// Null for an object that offers no copy.
NodePtr CopyObject(const GpuNode& source) {
    // The order of the tests matters. A tiled sprite is also a converted sprite, and CopySprite
    // would lose its repeat scales, so it is asked for first. A ConvertedImage is caught as a
    // GpuPicture before the ClipCloneable test and so becomes a plain picture, with the opacity
    // and texture coordinates that its own clone does not set.
    if (const auto* clip = dynamic_cast<const ConvertedClip*>(&source)) return clip->clone();
    if (const auto* tiled = dynamic_cast<const TiledSprite*>(&source)) return tiled->tiledCopy();
    if (const auto* sprite = dynamic_cast<const ConvertedSprite*>(&source))
        return CopySprite(*sprite);
    if (const auto* picture = dynamic_cast<const GpuPicture*>(&source))
        return CopyPicture(*picture);
    if (const auto* other = dynamic_cast<const ClipCloneable*>(&source)) return other->cloneNode();
    return nullptr;
}

}  // namespace

FrameData::FrameData(int totalFrames) {
    // The cast below would turn a negative count into a huge size.
    if (totalFrames < 0) throw std::invalid_argument("a negative frame count");
    frames_.resize(static_cast<std::size_t>(totalFrames));
    frameSlots_.resize(static_cast<std::size_t>(totalFrames));
}

void FrameData::checkFrame(int frame) const {
    if (frame < 1 || frame > totalFrames())
        throw std::out_of_range("frame " + std::to_string(frame) + " of " +
                                std::to_string(totalFrames()));
}

int FrameData::slotOf(const NodePtr& node) {
    // The next free index is the present slot count: the fourth new object gets slot 3, and an
    // object seen before keeps its number. The slot's shared pointer keeps the object alive, so
    // the address used as the key cannot pass to another object.
    const auto [it, added] = slotIndex_.try_emplace(node.get(), static_cast<int>(slots_.size()));
    if (added) slots_.push_back(Slot{node, dynamic_cast<ConvertedClip*>(node.get())});
    return it->second;
}

void FrameData::setFrame(int frame, std::vector<ObjectFrameData> entries) {
    checkFrame(frame);
    // All checks come before the first slotOf, so a refused list leaves the frame and the slots
    // unchanged.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].gpuObject) throw std::invalid_argument("a frame entry without an object");
        for (std::size_t j = 0; j < i; ++j)
            if (entries[j].gpuObject == entries[i].gpuObject)
                throw std::invalid_argument("an object stands twice on frame " +
                                            std::to_string(frame));
    }
    std::vector<int> slots;
    slots.reserve(entries.size());
    for (const auto& e : entries) slots.push_back(slotOf(e.gpuObject));
    frames_[static_cast<std::size_t>(frame - 1)] = std::move(entries);
    frameSlots_[static_cast<std::size_t>(frame - 1)] = std::move(slots);
}

const std::vector<ObjectFrameData>& FrameData::frame(int frame) const {
    checkFrame(frame);
    return frames_[static_cast<std::size_t>(frame - 1)];
}

std::vector<FrameData::NodePtr> FrameData::objects() const {
    std::vector<NodePtr> all;
    all.reserve(slots_.size());
    for (const Slot& s : slots_) all.push_back(s.node);
    return all;
}

void FrameData::place(ConvertedClip& parent, const ObjectFrameData& entry, const Slot& slot,
                      int index) {
    GpuNode& node = *slot.node;
    node.setTransformationMatrix(entry.transformationMatrix);
    node.setAlpha(entry.alpha);
    if (slot.clip) slot.clip->joinClock();
    // The index must not lie beyond the end of the child list; both callers fill the positions in
    // rising order, so those below it are already taken.
    parent.addChildAt(slot.node, index);
    parent.names_.set(entry.name, slot.node);
}

void FrameData::initFrame(int frame, ConvertedClip& parent) {
    checkFrame(frame);
    parent.joinClock();
    parent.removeChildren();
    const auto& entries = frames_[static_cast<std::size_t>(frame - 1)];
    const auto& slots = frameSlots_[static_cast<std::size_t>(frame - 1)];
    for (std::size_t i = 0; i < entries.size(); ++i)
        place(parent, entries[i], slots_[static_cast<std::size_t>(slots[i])], static_cast<int>(i));
}

// From objects A, B, C to B, D: A and C carry no target mark, so they leave, and B is the only
// child. B already stands at index 0 and just gets its transform and opacity; D carries no current
// mark, so place inserts it at index 1.
void FrameData::changeFrame(ConvertedClip& parent, int currentFrame, int targetFrame) {
    checkFrame(currentFrame);
    checkFrame(targetFrame);
    const auto& from = frames_[static_cast<std::size_t>(currentFrame - 1)];
    const auto& fromSlots = frameSlots_[static_cast<std::size_t>(currentFrame - 1)];
    const auto& to = frames_[static_cast<std::size_t>(targetFrame - 1)];
    const auto& toSlots = frameSlots_[static_cast<std::size_t>(targetFrame - 1)];
    // A new number for each change makes all earlier marks stale, so none has to be cleared. It is
    // raised before use, so the 0 of a fresh slot does not match either.
    const std::uint64_t stamp = ++stamp_;
    for (int s : toSlots) slots_[static_cast<std::size_t>(s)].onTarget = stamp;

    // Objects leave before others come in, so the second loop compares positions against the
    // children that stay.
    for (std::size_t i = 0; i < from.size(); ++i) {
        Slot& slot = slots_[static_cast<std::size_t>(fromSlots[i])];
        slot.onCurrent = stamp;
        if (slot.onTarget == stamp) continue;
        // An object that has since moved to another parent is left there; it still loses its name
        // entry here and, as a clip, its place on the clock.
        if (slot.node->parent() == &parent) parent.removeChild(slot.node.get());
        parent.names_.erase(from[i].name, slot.node.get());
        if (slot.clip) slot.clip->leaveClock();
    }

    for (std::size_t i = 0; i < to.size(); ++i) {
        const Slot& slot = slots_[static_cast<std::size_t>(toSlots[i])];
        const int index = static_cast<int>(i);
        // An object of the current frame that is still a child here moves; any other
        // comes in.
        if (slot.onCurrent != stamp || slot.node->parent() != &parent) {
            place(parent, to[i], slot, index);
            continue;
        }
        GpuNode& node = *slot.node;
        node.setTransformationMatrix(to[i].transformationMatrix);
        node.setAlpha(to[i].alpha);
        // The bounds test has to come first, as it guards the subscript. An object already in
        // position is not moved, so a change that keeps the order leaves the child list alone.
        if (index >= parent.numChildren() || parent.children()[i].get() != &node)
            parent.setChildIndex(&node, index);
    }
}

std::shared_ptr<FrameData> FrameData::clone() const {
    auto copy = std::make_shared<FrameData>(totalFrames());
    Copies copies;
    for (int f = 1; f <= totalFrames(); ++f) {
        std::vector<ObjectFrameData> entries;
        for (const ObjectFrameData& source : frame(f)) {
            // The map serves all frames: an object on ten frames is copied at the first and its
            // copy placed ten times. A null result is kept too, so an object without a copy is not
            // asked again; the entries after it move down one index.
            auto [it, added] = copies.try_emplace(source.gpuObject.get(), nullptr);
            if (added) it->second = CopyObject(*source.gpuObject);
            if (!it->second) continue;
            ObjectFrameData entry;
            entry.name = source.name;
            entry.transformationMatrix = source.transformationMatrix;
            entry.alpha = source.alpha;
            entry.gpuObject = it->second;
            entry.xmlObject = source.xmlObject;
            entry.cloneSource = source.gpuObject.get();
            entries.push_back(std::move(entry));
        }
        copy->setFrame(f, std::move(entries));
    }
    // The sources are read only while the copy is made.
    for (auto& entries : copy->frames_)
        for (auto& entry : entries) entry.cloneSource = nullptr;
    return copy;
}

void FrameData::dispose() {
    // The local list keeps the objects alive once the entries let go of them, and slots_ and
    // slotIndex_ are already empty when the objects' own dispose runs.
    const auto slots = std::move(slots_);
    slots_.clear();
    slotIndex_.clear();
    for (auto& entries : frames_)
        for (auto& entry : entries) {
            // Every object once, below, rather than once per entry.
            entry.gpuObject.reset();
            entry.dispose();
        }
    for (const Slot& s : slots) s.node->dispose();
    // From here totalFrames() is 0, so asking for any frame throws std::out_of_range.
    frames_.clear();
    frameSlots_.clear();
}

}  // namespace tulvane::orvex
