#include "platform/gpu/GpuBatchList.h"

#include <algorithm>

namespace tulvane::platform::gpu {

namespace {

// How many batches back a quad looks for one of its state.
constexpr std::size_t kWindow = 32;
// A run's rectangle may cover this many times the area of its quads (the gaps
// between the glyphs of a few lines of text) before the run is cut.
constexpr float kRunSpread = 2.0f;
// Two rectangles of a batch become one when their bounds cover at most this many
// times what the two cover.
constexpr float kAreaSpread = 1.5f;

using Area = GpuBatchList::Area;

bool Overlap(const Area& a, const Area& b) {
    // Edges that only touch share no pixel: a pixel belongs to one side of an edge.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Area Unite(const Area& a, const Area& b) {
    return Area{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

float Size(const Area& a) {
    return (a.right - a.left) * (a.bottom - a.top);
}

float Common(const Area& a, const Area& b) {
    const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Fits(const GpuBatchList::State& batch, const GpuBatchList::State& quad) {
    return batch.blend == quad.blend &&
           (!quad.texture || !batch.texture ||
            (quad.texture == batch.texture && quad.smoothing == batch.smoothing));
}

// A batch of plain colour so far takes the texture of the first textured quad.
void Adopt(GpuBatchList::State& batch, const GpuBatchList::State& quad) {
    if (batch.texture || !quad.texture) return;
    batch.texture = quad.texture;
    batch.smoothing = quad.smoothing;
}

}  // namespace

void GpuBatchList::clear() {
    used_ = 0;
    depth_ = 0;
    scopes_.clear();
    lastScope_ = 0;
    writing_ = Kind::Colour;
    run_ = Run{};
}

void GpuBatchList::beginMask(bool adding) {
    endRun();
    writing_ = adding ? Kind::MaskAdd : Kind::MaskRemove;
    maskStart_ = used_;
}

void GpuBatchList::endMask() {
    if (writing_ == Kind::MaskAdd) {
        ++depth_;
        scopes_.push_back(++lastScope_);
    } else if (writing_ == Kind::MaskRemove && !scopes_.empty()) {
        --depth_;
        scopes_.pop_back();
    }
    writing_ = Kind::Colour;
}

void GpuBatchList::finish() {
    endRun();
}

GpuVertex* GpuBatchList::add(const State& state, const Area& bounds) {
    if (writing_ != Kind::Colour) return addMaskQuad(state);
    if (run_.batch >= 0) {
        Batch& b = batches_[static_cast<std::size_t>(run_.batch)];
        if (Fits(b.state, state) && hasRoom(b)) {
            const Area area = Unite(run_.area, bounds);
            const float quads = run_.quadArea + Size(bounds);
            if (Size(area) <= kRunSpread * quads) {
                run_.area = area;
                run_.quadArea = quads;
                Adopt(b.state, state);
                Adopt(run_.state, state);
                return grow(b, 4);
            }
        }
        endRun();
    }
    startRun(state, bounds);
    return grow(batches_[static_cast<std::size_t>(run_.batch)], 4);
}

GpuVertex* GpuBatchList::addMaskQuad(const State& state) {
    if (used_ > maskStart_) {
        Batch& b = batches_[used_ - 1];
        if (Fits(b.state, state) && hasRoom(b)) {
            Adopt(b.state, state);
            return grow(b, 4);
        }
    }
    return grow(batches_[static_cast<std::size_t>(newBatch(writing_, state))], 4);
}

void GpuBatchList::startRun(const State& state, const Area& bounds) {
    const int scope = scopes_.empty() ? 0 : scopes_.back();
    int into = -1;
    for (std::size_t n = 0; n < used_ && n < kWindow; ++n) {
        const std::size_t i = used_ - 1 - n;
        const Batch& b = batches_[i];
        if (b.kind == Kind::Colour && b.scope == scope && Fits(b.state, state) && hasRoom(b)) {
            into = static_cast<int>(i);
            break;
        }
    }
    if (into < 0) into = newBatch(Kind::Colour, state);
    Batch& b = batches_[static_cast<std::size_t>(into)];
    run_ = Run{into, b.count, bounds, Size(bounds), state, b.state};
    Adopt(b.state, state);
}

void GpuBatchList::endRun() {
    if (run_.batch < 0) return;
    const auto placed = static_cast<std::size_t>(run_.batch);
    run_.batch = -1;
    bool clear = true;
    for (std::size_t i = placed + 1; i < used_ && clear; ++i)
        clear = batches_[i].kind != Kind::Colour || !Hits(batches_[i], run_.area);
    std::size_t into = placed;
    if (!clear) {
        // It would be drawn below something it overlaps: on top it goes. No batch after
        // its own has its state, so it is a new one.
        into = static_cast<std::size_t>(newBatch(Kind::Colour, run_.state));
        Batch& from = batches_[placed];
        const std::size_t n = from.count - run_.start;
        GpuVertex* to = grow(batches_[into], n);
        std::copy_n(from.vertices.begin() + static_cast<std::ptrdiff_t>(run_.start), n, to);
        from.count = run_.start;
        from.state = run_.before;
    }
    AddArea(batches_[into], run_.area);
}

int GpuBatchList::newBatch(Kind kind, const State& state) {
    if (used_ == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[used_];
    b.kind = kind;
    b.state = state;
    b.stencil = depth_;
    b.scope = kind == Kind::Colour && !scopes_.empty() ? scopes_.back() : 0;
    b.count = 0;
    b.areaCount = 0;
    return static_cast<int>(used_++);
}

GpuVertex* GpuBatchList::grow(Batch& b, std::size_t vertices) {
    if (b.count + vertices > b.vertices.size())
        b.vertices.resize(std::max({b.count + vertices, b.vertices.size() * 2, std::size_t{256}}));
    GpuVertex* at = b.vertices.data() + b.count;
    b.count += vertices;
    return at;
}

bool GpuBatchList::Hits(const Batch& b, const Area& a) {
    if (b.areaCount == 0 || !Overlap(b.all, a)) return false;
    for (int i = 0; i < b.areaCount; ++i)
        if (Overlap(b.areas[static_cast<std::size_t>(i)], a)) return true;
    return false;
}

void GpuBatchList::AddArea(Batch& b, const Area& a) {
    b.all = b.areaCount ? Unite(b.all, a) : a;
    auto& areas = b.areas;
    // Into the rectangle it widens least, when their bounds stay close to what they
    // cover; the one widened moves to the end, as the newest.
    int best = -1;
    float bestWaste = 0;
    for (int i = 0; i < b.areaCount; ++i) {
        const Area& e = areas[static_cast<std::size_t>(i)];
        const float covered = Size(e) + Size(a) - Common(e, a);
        const float waste = Size(Unite(e, a)) - covered;
        if (waste <= (kAreaSpread - 1) * covered && (best < 0 || waste < bestWaste)) {
            best = i;
            bestWaste = waste;
        }
    }
    Area added = a;
    if (best >= 0) {
        added = Unite(areas[static_cast<std::size_t>(best)], a);
        std::copy(areas.begin() + best + 1, areas.begin() + b.areaCount, areas.begin() + best);
        --b.areaCount;
    } else if (b.areaCount == Batch::AREAS) {
        // Full: the two oldest become one. What a screen drew first lies mostly where
        // it has finished drawing, so that costs the fewest merges later.
        areas[0] = Unite(areas[0], areas[1]);
        std::copy(areas.begin() + 2, areas.end(), areas.begin() + 1);
        --b.areaCount;
    }
    areas[static_cast<std::size_t>(b.areaCount++)] = added;
}

}  // namespace tulvane::platform::gpu
