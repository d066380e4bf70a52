#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/gpu/GpuBlend.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

class GpuTextureSource;

// The quads of one drawing gathered into batches, each drawn later with one call, in
// an order that shows the same picture as painting every quad in turn.
//
// A quad joins the latest batch of its state unless something drawn since that batch
// began overlaps it; then it starts a new batch on top. Two quads that overlap are so
// always drawn in paint order, and the ones that do not may be drawn in any order,
// since blending works pixel by pixel. Overlap is judged on axis-aligned rectangles in
// the target's clip space, kept per batch as a few rectangles that grow to hold what
// the batch draws (so a judgement may be too cautious, never too bold).
//
// Quads arrive in runs (those that follow one another into one batch): a run is placed
// when it starts and checked once when it ends; a run that turns out to overlap
// something drawn after its batch moves to a new batch on top.
//
// Masks write the stencil: a mask adds itself where the enclosing masks pass, the
// masked content draws where the stencil says it is inside, and the mask takes itself
// out again. Those writes touch no colour and leave the stencil as they found it, so
// content outside a mask may move across the whole of it into an earlier batch, judged
// only against the masked content it would pass. Content inside a mask only joins
// batches of that same mask. The mask's own quads go into batches of their own in
// paint order.
class GpuBatchList {
public:
    // 16-bit indices: four vertices a quad.
    static constexpr std::size_t MAX_QUADS = 16383;

    enum class Kind { Colour, MaskAdd, MaskRemove };

    // What a batch draws with. A quad of plain colour has no texture and goes with any.
    struct State {
        GpuTextureSource* texture = nullptr;
        bool smoothing = true;
        GpuBlend blend = GpuBlend::Normal;
    };
    // A rectangle in clip space; right and bottom are the larger values.
    struct Area {
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    struct Batch {
        static constexpr int AREAS = 8;

        Kind kind = Kind::Colour;
        State state;
        // Colour: the mask depth its content is drawn at (0: unmasked). Mask writes:
        // the depth they are made at.
        int stencil = 0;
        int scope = 0;  // which mask's content (0: none); colour batches only
        // The first `count` are the batch's; the rest is room kept from earlier drawings.
        std::vector<GpuVertex> vertices;
        std::size_t count = 0;
        Area all;  // around every area
        std::array<Area, AREAS> areas;
        int areaCount = 0;
    };

    // Starts a drawing: no batches, no mask.
    void clear();
    // Four vertices to fill for a quad of that state within those bounds.
    GpuVertex* add(const State& state, const Area& bounds);
    // The quads added between these go into the stencil: adding the mask at the current
    // depth (and raising it) or taking it out (and lowering it).
    void beginMask(bool adding);
    void endMask();
    int maskDepth() const { return depth_; }
    // Ends the open run: call before reading the batches.
    void finish();

    std::size_t size() const { return used_; }
    const Batch& operator[](std::size_t i) const { return batches_[i]; }

private:
    struct Run {
        int batch = -1;
        std::size_t start = 0;  // its first vertex in the batch
        Area area;
        float quadArea = 0;  // the sum of its quads' areas
        State state;         // with the texture of any textured quad in it
        State before;        // the batch's state before the run joined it
    };

    GpuVertex* addMaskQuad(const State& state);
    void startRun(const State& state, const Area& bounds);
    void endRun();
    int newBatch(Kind kind, const State& state);
    GpuVertex* grow(Batch& b, std::size_t vertices);
    bool hasRoom(const Batch& b) const { return b.count + 4 <= MAX_QUADS * 4; }
    static bool Hits(const Batch& b, const Area& a);
    static void AddArea(Batch& b, const Area& a);

    std::vector<Batch> batches_;
    std::size_t used_ = 0;
    int depth_ = 0;
    std::vector<int> scopes_;  // the open masks' scopes, innermost last
    int lastScope_ = 0;
    Kind writing_ = Kind::Colour;
    std::size_t maskStart_ = 0;  // the first batch of the mask being written
    Run run_;
};

}  // namespace tulvane::platform::gpu
