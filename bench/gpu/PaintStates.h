#pragma once

#include <optional>
#include <vector>

#include "platform/gpu/GpuBlend.h"
#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuRectClip.h"

// What a display tree asks of the GPU, read from the tree itself in paint order: the
// state of every quad it draws (texture, sampling, blend mode, and which mask's
// content it is or which mask write). A mask that is a plain upright rectangle (as
// GpuRectClip decides) is no state: its content is cut to it and goes with what lies
// around it, and only content turned across its edge takes a mask of the rectangle of
// its own. `distinct` counts the texture-and-state combinations (a quad of plain colour
// goes with any texture); no renderer that keeps the picture needs fewer draw calls. `runs` counts
// the runs of one state in paint order: the calls of a renderer that only joins neighbours.
class PaintStates {
public:
    explicit PaintStates(const tulvane::platform::gpu::GpuNode& root);

    int distinct() const;
    int runs() const;

private:
    enum class Kind { Content, MaskAdd, MaskRemove };
    struct Key {
        const void* texture = nullptr;  // null: plain colour
        bool smoothing = true;
        tulvane::platform::gpu::GpuBlend blend = tulvane::platform::gpu::GpuBlend::Normal;
        int scope = 0;  // the mask whose content it is or which it writes; 0: none
        Kind kind = Kind::Content;

        bool sameGroup(const Key& o) const {
            return blend == o.blend && scope == o.scope && kind == o.kind;
        }
        friend bool operator==(const Key&, const Key&) = default;
    };

    using Matrix = tulvane::platform::gpu::GpuMatrix;
    using Area = tulvane::platform::gpu::GpuRectClip::Area;

    void walk(const tulvane::platform::gpu::GpuNode& node, const Matrix& world, double alpha,
              tulvane::platform::gpu::GpuBlend blend, int scope);
    void content(const tulvane::platform::gpu::GpuNode& node, const Matrix& world, double alpha,
                 tulvane::platform::gpu::GpuBlend blend, int scope, Kind kind);
    void leaf(const tulvane::platform::gpu::GpuNode& node, const Matrix& world,
              tulvane::platform::gpu::GpuBlend blend, int scope, Kind kind);
    void push(const Key& key) { keys_.push_back(key); }

    std::vector<Key> keys_;
    int lastScope_ = 0;
    // The rectangles the content is cut to, innermost last (in the root's coordinates).
    std::vector<Area> cuts_;
    tulvane::platform::gpu::GpuRectClip clip_;
};
