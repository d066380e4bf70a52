#include "platform/gpu/GpuBatchList.h"

#include <bit>

namespace tulvane::platform::gpu {

namespace {

// How many entries of one cell a search reads before it counts the cell as
// overlapping everything (where hundreds of things are piled up).
constexpr std::size_t kCellReads = 128;

using Area = GpuBatchList::Area;

bool Overlap(const Area& a, const Area& b) {
    // Edges that only touch share no pixel: a pixel belongs to one side of an edge.
    // Without branches: the answer is hard to guess.
    return (int{a.left < b.right} & int{b.left < a.right} & int{a.top < b.bottom} &
            int{b.top < a.bottom}) != 0;
}

bool Fits(const GpuBatchList::State& batch, const GpuBatchList::State& quad) {
    return batch.blend == quad.blend &&
           (!quad.texture || !batch.texture ||
            (quad.texture == batch.texture && quad.smoothing == batch.smoothing));
}

// Plain colour so far takes the texture of the first textured quad.
void Adopt(GpuBatchList::State& batch, const GpuBatchList::State& quad) {
    if (batch.texture || !quad.texture) return;
    batch.texture = quad.texture;
    batch.smoothing = quad.smoothing;
}

std::uint64_t Bit(int i) {
    return std::uint64_t{1} << i;
}

// The cells an area lies in along one axis of clip space (-1..1), kept in the grid.
void Cells(float low, float high, int grid, int& first, int& last) {
    const float scale = grid * 0.5f, end = static_cast<float>(grid - 1);
    first = static_cast<int>(std::clamp((low + 1) * scale, 0.0f, end));
    last = static_cast<int>(std::clamp((high + 1) * scale, 0.0f, end));
}

}  // namespace

GpuBatchList::GpuBatchList() {
    clear();
}

void GpuBatchList::clear() {
    vertexCount_ = 0;
    runs_.clear();
    runOpen_ = false;
    if (scopes_.empty()) scopes_.emplace_back();
    scopes_[0] = Scope{};
    scopeCount_ = 1;
    events_.clear();
    open_.assign(1, 0);
    depth_ = 0;
    clipChanged();
    writing_ = Kind::Colour;
}

void GpuBatchList::clipChanged() {
    const Scope& s = scopes_[static_cast<std::size_t>(open_.back())];
    clipped_ = s.clipped;
    clip_ = s.clip;
}

void GpuBatchList::makeRoom() {
    vertices_.resize(std::max<std::size_t>(vertices_.size() * 2, 1024));
}

void GpuBatchList::beginMask(bool adding) {
    runOpen_ = false;
    if (adding) {
        if (scopeCount_ == scopes_.size()) scopes_.emplace_back();
        maskScope_ = static_cast<int>(scopeCount_++);
        Scope& s = scopes_[static_cast<std::size_t>(maskScope_)];
        s.parent = open_.back();
        s.depth = depth_ + 1;
        s.clipped = false;
        s.addFirst = s.addEnd = s.removeFirst = s.removeEnd = runs_.size();
        events_.push_back(Event{runs_.size(), maskScope_, true});
        maskArea_ = Area{};
        writing_ = Kind::MaskAdd;
    } else if (open_.size() > 1) {
        maskScope_ = open_.back();
        scopes_[static_cast<std::size_t>(maskScope_)].removeFirst = runs_.size();
        writing_ = Kind::MaskRemove;
    }
}

void GpuBatchList::endMask() {
    runOpen_ = false;
    Scope& s = scopes_[static_cast<std::size_t>(maskScope_)];
    if (writing_ == Kind::MaskAdd) {
        s.addEnd = s.removeFirst = s.removeEnd = runs_.size();
        const Scope& outer = scopes_[static_cast<std::size_t>(s.parent)];
        s.clip = outer.clipped ? Intersect(outer.clip, maskArea_) : maskArea_;
        s.clipped = true;
        open_.push_back(maskScope_);
        ++depth_;
    } else if (writing_ == Kind::MaskRemove) {
        s.removeEnd = runs_.size();
        events_.push_back(Event{runs_.size(), maskScope_, false});
        open_.pop_back();
        --depth_;
    }
    clipChanged();
    writing_ = Kind::Colour;
}

GpuVertex* GpuBatchList::addAnew(const State& state, const Area& bounds) {
    const auto first = static_cast<std::uint32_t>(vertexCount_);
    if (writing_ != Kind::Colour) {
        // A mask's own shape: in paint order, judged against nothing.
        if (writing_ == Kind::MaskAdd) maskArea_ = Join(maskArea_, bounds);
        if (runOpen_) {
            Run& r = runs_.back();
            if (Fits(r.state, state) && r.count + 4 <= RUN_VERTICES) {
                Adopt(r.state, state);
                r.count += 4;
                return moreVertices();
            }
        }
        runs_.push_back(Run{state, Area{}, 0, first, 4, writing_, maskScope_, -1});
        runOpen_ = true;
        return moreVertices();
    }
    const Area area = clipped_ ? Intersect(bounds, clip_) : bounds;
    if (runOpen_) {
        // A textured quad after plain colour may still continue the run.
        Run& r = runs_.back();
        const Area joined = Join(r.area, area);
        const float quads = r.quadArea + Size(area);
        if (Fits(r.state, state) && r.count + 4 <= RUN_VERTICES &&
            Size(joined) <= RUN_SPREAD * quads) {
            r.area = joined;
            r.quadArea = quads;
            Adopt(r.state, state);
            r.count += 4;
            return moreVertices();
        }
    }
    runs_.push_back(Run{state, area, Size(area), first, 4, Kind::Colour, open_.back(), -1});
    runOpen_ = true;
    return moreVertices();
}

void GpuBatchList::finish() {
    runOpen_ = false;
    draws_.clear();
    nodes_.clear();
    groups_.clear();
    groupOf_.assign(scopeCount_, -1);
    for (auto& cell : cells_) cell.clear();
    entered_.clear();
    indexCount_ = 0;
    if (indices_.size() < vertexCount_ / 4 * 6) indices_.resize(vertexCount_ / 4 * 6);
    openGroup(0);
    std::size_t e = 0;
    const auto handle = [this](const Event& event) {
        if (event.open)
            openGroup(event.scope);
        else
            closeGroup();
    };
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        for (; e < events_.size() && events_[e].run <= i; ++e) handle(events_[e]);
        if (runs_[i].kind == Kind::Colour) place(static_cast<int>(i));
    }
    for (; e < events_.size(); ++e) handle(events_[e]);
    while (groups_.size() > 1) closeGroup();  // a mask never taken out
    seal(groups_.back());
    emitScope(0);
}

void GpuBatchList::openGroup(int scope) {
    groupOf_[static_cast<std::size_t>(scope)] = static_cast<int>(groups_.size());
    groups_.push_back(Group{scope, 0, {}, 0, 0});
    Scope& s = scopes_[static_cast<std::size_t>(scope)];
    s.firstEntry = entered_.size();
    s.order.clear();
}

void GpuBatchList::closeGroup() {
    seal(groups_.back());
    const int scope = groups_.back().scope;
    groupOf_[static_cast<std::size_t>(scope)] = -1;
    groups_.pop_back();
    // The whole mask is one node among the content around it, after everything its
    // content overlapped there.
    const int node = newNode(State{}, scope);
    Group& outer = groups_.back();
    addBefore(outer.beforeInner, node);
    outer.beforeInner = 0;
    // What the mask drew stands for it from now on.
    for (std::size_t k = scopes_[static_cast<std::size_t>(scope)].firstEntry; k < entered_.size();
         ++k) {
        Entry& en = cells_[entered_[k] % (GRID * GRID)][entered_[k] / (GRID * GRID)];
        en.scope = outer.scope;
        en.generation = outer.generation;
        en.node = node;
    }
}

void GpuBatchList::place(int run) {
    Run& r = runs_[static_cast<std::size_t>(run)];
    std::uint64_t before = Empty(r.area) ? 0 : overlapped(r.area);
    // The first batch of its state that no batch it must follow has to follow.
    const Group& g = groups_.back();
    int node = -1;
    for (int x = 0; x < g.count; ++x) {
        const Node& n = nodes_[static_cast<std::size_t>(g.nodes[static_cast<std::size_t>(x)])];
        if (n.mask < 0 && Fits(n.state, r.state) && (n.later & before) == 0) {
            node = x;
            break;
        }
    }
    if (node < 0) {
        const int generation = g.generation;
        node = newNode(r.state, -1);
        if (groups_.back().generation != generation) before = 0;  // all sealed: all before it
    }
    addBefore(before, node);
    Node& n =
        nodes_[static_cast<std::size_t>(groups_.back().nodes[static_cast<std::size_t>(node)])];
    Adopt(n.state, r.state);
    if (n.lastRun >= 0)
        runs_[static_cast<std::size_t>(n.lastRun)].next = run;
    else
        n.firstRun = run;
    n.lastRun = run;
    r.next = -1;
    if (!Empty(r.area)) enter(r.area, groups_.back(), node);
}

std::uint64_t GpuBatchList::overlapped(const Area& area) {
    const Group& g = groups_.back();
    std::uint64_t found = 0;
    int x0, x1, y0, y1;
    Cells(area.left, area.right, GRID, x0, x1);
    Cells(area.top, area.bottom, GRID, y0, y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const auto& cell = cells_[static_cast<std::size_t>(y * GRID + x)];
            if (cell.size() > kCellReads) {
                everythingBefore(found);
                return found;
            }
            for (const Entry& en : cell) {
                const bool hit = Overlap(en.area, area);
                if (en.scope == g.scope) {
                    const bool now = hit && en.generation == g.generation;
                    found |= Bit(en.node) & (std::uint64_t{0} - std::uint64_t{now});
                } else if (hit) {
                    // Drawn before the mask this run is in: that mask goes after it.
                    const int at = groupOf_[static_cast<std::size_t>(en.scope)];
                    if (at < 0) continue;
                    Group& around = groups_[static_cast<std::size_t>(at)];
                    if (en.generation == around.generation) around.beforeInner |= Bit(en.node);
                }
            }
        }
    }
    return found;
}

void GpuBatchList::everythingBefore(std::uint64_t& found) {
    for (Group& g : groups_) {
        const std::uint64_t all = g.count == NODES ? ~std::uint64_t{0} : Bit(g.count) - 1;
        if (&g == &groups_.back())
            found = all;
        else
            g.beforeInner = all;
    }
}

void GpuBatchList::enter(const Area& area, const Group& group, int node) {
    int x0, x1, y0, y1;
    Cells(area.left, area.right, GRID, x0, x1);
    Cells(area.top, area.bottom, GRID, y0, y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const auto at = static_cast<std::uint32_t>(y * GRID + x);
            auto& cell = cells_[at];
            entered_.push_back(at + static_cast<std::uint32_t>(cell.size()) * (GRID * GRID));
            cell.push_back(Entry{area, group.scope, group.generation, node});
        }
    }
}

int GpuBatchList::newNode(const State& state, int mask) {
    Group& g = groups_.back();
    if (g.count == NODES) seal(g);
    nodes_.push_back(Node{state, mask, -1, -1, 0});
    g.nodes[static_cast<std::size_t>(g.count)] = static_cast<int>(nodes_.size() - 1);
    return g.count++;
}

void GpuBatchList::addBefore(std::uint64_t before, int node) {
    before &= ~Bit(node);
    if (!before) return;
    const Group& g = groups_.back();
    const std::uint64_t after =
        Bit(node) | nodes_[static_cast<std::size_t>(g.nodes[static_cast<std::size_t>(node)])].later;
    for (int x = 0; x < g.count; ++x) {
        Node& n = nodes_[static_cast<std::size_t>(g.nodes[static_cast<std::size_t>(x)])];
        if (((before >> x) & 1) || (n.later & before)) n.later |= after;
    }
}

void GpuBatchList::seal(Group& g) {
    // The nodes in an order that keeps every "before", the oldest first where free.
    std::array<std::uint64_t, NODES> earlier{};
    for (int x = 0; x < g.count; ++x) {
        for (std::uint64_t m =
                 nodes_[static_cast<std::size_t>(g.nodes[static_cast<std::size_t>(x)])].later;
             m; m &= m - 1)
            earlier[static_cast<std::size_t>(std::countr_zero(m))] |= Bit(x);
    }
    auto& order = scopes_[static_cast<std::size_t>(g.scope)].order;
    std::uint64_t done = 0;
    for (int k = 0; k < g.count; ++k) {
        for (int y = 0; y < g.count; ++y) {
            if (((done >> y) & 1) || (earlier[static_cast<std::size_t>(y)] & ~done)) continue;
            order.push_back(g.nodes[static_cast<std::size_t>(y)]);
            done |= Bit(y);
            break;
        }
    }
    g.count = 0;
    ++g.generation;
    g.beforeInner = 0;
}

void GpuBatchList::emitScope(int scope) {
    const Scope& s = scopes_[static_cast<std::size_t>(scope)];
    for (const int id : s.order) {
        const Node& n = nodes_[static_cast<std::size_t>(id)];
        if (n.mask < 0) {
            emitBatch(n, s.depth);
            continue;
        }
        const Scope& inner = scopes_[static_cast<std::size_t>(n.mask)];
        emitWrites(Kind::MaskAdd, s.depth, inner.addFirst, inner.addEnd);
        emitScope(n.mask);
        emitWrites(Kind::MaskRemove, inner.depth, inner.removeFirst, inner.removeEnd);
    }
}

void GpuBatchList::emitBatch(const Node& node, int stencil) {
    Draw d{Kind::Colour, node.state, stencil, 0, indexCount_, 0};
    for (int r = node.firstRun; r >= 0; r = runs_[static_cast<std::size_t>(r)].next)
        appendRun(d, runs_[static_cast<std::size_t>(r)]);
    endDraw(d);
}

void GpuBatchList::emitWrites(Kind kind, int stencil, std::size_t first, std::size_t end) {
    Draw d{kind, State{}, stencil, 0, indexCount_, 0};
    for (std::size_t i = first; i < end; ++i) {
        const Run& r = runs_[i];
        if (d.indexCount && !Fits(d.state, r.state)) {
            endDraw(d);
            d.state = State{};
        }
        Adopt(d.state, r.state);
        appendRun(d, r);
    }
    endDraw(d);
}

void GpuBatchList::appendRun(Draw& d, const Run& r) {
    if (r.first + r.count > d.base + MAX_VERTICES) {
        endDraw(d);
        d.base = r.first;
    }
    std::uint16_t* at = indices_.data() + indexCount_;
    for (std::uint32_t q = 0; q < r.count; q += 4, at += 6) {
        const auto v = static_cast<std::uint16_t>(r.first + q - d.base);
        at[0] = v;
        at[1] = static_cast<std::uint16_t>(v + 1);
        at[2] = static_cast<std::uint16_t>(v + 2);
        at[3] = static_cast<std::uint16_t>(v + 1);
        at[4] = static_cast<std::uint16_t>(v + 3);
        at[5] = static_cast<std::uint16_t>(v + 2);
    }
    const std::size_t n = r.count / 4 * 6;
    indexCount_ += n;
    d.indexCount += n;
}

void GpuBatchList::endDraw(Draw& d) {
    if (d.indexCount) draws_.push_back(d);
    d.firstIndex = indexCount_;
    d.indexCount = 0;
}

}  // namespace tulvane::platform::gpu
