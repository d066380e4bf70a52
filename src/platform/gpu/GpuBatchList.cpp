#include "platform/gpu/GpuBatchList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tulvane::platform::gpu {

namespace {

// How many entries of one cell a search reads before it counts the cell as
// overlapping everything (where hundreds of things are piled up).
constexpr std::size_t kCellReads = 128;
// Clip space runs from -1 to 1; beyond this much nothing shows, so bounds are judged
// within it (which also keeps coordinates small enough for the closeness below).
constexpr float kReach = 8;
// Where the content of a mask moved by one offset, rounding may leave each edge of a
// run this far from where the offset takes it: a few units in the last place of
// coordinates within kReach, with room to spare.
constexpr double kSlack = 1e-5;
// Runs this close to each other without overlapping are noted when the plan is made:
// each moved within the slack, they might overlap.
constexpr float kNear = 4e-5f;
// More runs than this lying elsewhere than the plan had them: it is made again.
constexpr std::size_t kMostChanged = 64;

using Area = GpuBatchList::Area;

bool Overlap(const Area& a, const Area& b) {
    // Edges that only touch share no pixel: a pixel belongs to one side of an edge.
    // Without branches: the answer is hard to guess.
    return (int{a.left < b.right} & int{b.left < a.right} & int{a.top < b.bottom} &
            int{b.top < a.bottom}) != 0;
}

[[gnu::always_inline]] inline bool IsEmpty(const Area& a) {
    return !(a.left < a.right && a.top < a.bottom);
}

// Within reach; empty where nothing of it is.
[[gnu::always_inline]] inline Area Judge(const Area& a) {
    const Area r{std::max(a.left, -kReach), std::max(a.top, -kReach), std::min(a.right, kReach),
                 std::min(a.bottom, kReach)};
    return IsEmpty(r) ? Area{} : r;
}

Area Widen(const Area& a, float by) {
    return Area{a.left - by, a.top - by, a.right + by, a.bottom + by};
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

// Across a content too narrow to be divided into `cells` (an object scaled almost to
// nothing), every item lies in the first: an infinite scale would make an edge at the
// content's start no number, and no cell.
float CellsPerUnit(float from, float to, int cells) {
    const float per = to > from ? static_cast<float>(cells) / (to - from) : 0;
    return std::isfinite(per) ? per : 0;
}

std::uint64_t Bit(int i) {
    return std::uint64_t{1} << i;
}

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));
using LaneInts = LaneMask;

Lanes Same(float f) {
    return Lanes{f, f, f, f};
}

Lanes LoadLanes(const float* at) {
    Lanes v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// An area in each lane, to compare four at once.
struct AreaLanes {
    Lanes left, top, right, bottom;
};

AreaLanes Spread(const Area& a) {
    return AreaLanes{Same(a.left), Same(a.top), Same(a.right), Same(a.bottom)};
}

using Edges = float[4];

// Which of the four areas given by their edges (16 bytes aligned) overlap `a`, as bits 0
// to 3 (as Overlap judges each, for edges that are numbers, as all judged are).
unsigned OverlapBits(const Edges& left, const Edges& top, const Edges& right, const Edges& bottom,
                     const AreaLanes& a) {
#if defined(__SSE2__)
    // The right and bottom edges as "not at or before" the left and top of `a`, which
    // compares them where they are loaded, and each lane's sign in one instruction.
    const auto lanes = [](const AreaLanes& x, Lanes AreaLanes::*edge) {
        return std::bit_cast<__m128>(x.*edge);
    };
    const __m128 across = _mm_and_ps(_mm_cmplt_ps(_mm_load_ps(left), lanes(a, &AreaLanes::right)),
                                     _mm_cmpnle_ps(_mm_load_ps(right), lanes(a, &AreaLanes::left)));
    const __m128 down = _mm_and_ps(_mm_cmplt_ps(_mm_load_ps(top), lanes(a, &AreaLanes::bottom)),
                                   _mm_cmpnle_ps(_mm_load_ps(bottom), lanes(a, &AreaLanes::top)));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(across, down)));
#else
    const LaneMask m = (LoadLanes(left) < a.right) & (a.left < LoadLanes(right)) &
                       (LoadLanes(top) < a.bottom) & (a.top < LoadLanes(bottom));
    const LaneMask bits = m & LaneMask{1, 2, 4, 8};
    return static_cast<unsigned>(bits[0] | bits[1] | bits[2] | bits[3]);
#endif
}

// Whether every lane of the comparison holds.
bool AllLanes(const LaneMask& m) {
#if defined(__SSE2__)
    return _mm_movemask_ps(std::bit_cast<__m128>(m)) == 0xF;
#else
    return (m[0] & m[1] & m[2] & m[3]) != 0;
#endif
}

}  // namespace

bool GpuBatchList::reachesBack(const Run& open, const Area& bounds, const Area& joined) const {
    // A few runs back: those drawn just before are the ones a row's parts lie on.
    constexpr std::size_t kLookBack = 3;
    // Two areas overlap where each one's near edges lie before the other's far edges:
    // with the far edges negated, (a.left, a.top, -a.right, -a.bottom) < (b.right,
    // b.bottom, -b.left, -b.top) lane by lane, one comparison for Overlap's four and
    // with their answers (negating changes none, and none holds where an edge is no
    // number). A first frame asks this of most objects it draws.
    const Lanes flip{1, 1, -1, -1};
    const auto nearEdges = [&](const Area& a) { return LoadLanes(&a.left) * flip; };
    const Lanes around = nearEdges(joined);
    // A run of colour in the open run's mask: its kind and scope, side by side, as one
    // number.
    struct KindScope {
        Kind kind;
        int scope;
    };
    static_assert(offsetof(Run, scope) == offsetof(Run, kind) + sizeof(Kind) &&
                  sizeof(KindScope) == sizeof(std::uint64_t));
    const auto colourHere = std::bit_cast<std::uint64_t>(KindScope{Kind::Colour, open.scope});
    const std::size_t n = runs_.size();
    const Run* before = runs_.data() + (n - 1);  // the open run
    for (std::size_t k = std::min(n - 1, kLookBack); k > 0; --k) {
        --before;
        std::uint64_t kindScope;
        std::memcpy(&kindScope, &before->kind, sizeof kindScope);
        if (kindScope != colourHere) break;
        const Lanes edges = LoadLanes(&before->area.left);
        const Lanes at = __builtin_shufflevector(edges, edges, 2, 3, 0, 1) * flip;
        if (AllLanes(around < at) && !AllLanes(nearEdges(open.area) < at) &&
            !AllLanes(nearEdges(bounds) < at))
            return true;
    }
    return false;
}

GpuBatchList::GpuBatchList() {
    static std::uint64_t made = 0;
    id_ = ++made;
    clear();
}

void GpuBatchList::clear() {
    ++number_;
    vertexCount_ = 0;
    runs_.clear();
    runOpen_ = false;
    if (scopes_.empty()) scopes_.emplace_back();
    scopes_[0] = Scope{};
    scopeCount_ = 1;
    events_.clear();
    open_.assign(1, 0);
    depth_ = 0;
    writing_ = Kind::Colour;
}

void GpuBatchList::makeRoom(std::size_t vertices) {
    const std::size_t size = std::max<std::size_t>({positions_.size() * 2, 1024, vertices});
    positions_.resize(size);
    looks_.resize(size);
    vertexRoom_ = size;
}

void GpuBatchList::startRun(const State& state, const Area& area, float quadArea,
                            std::uint32_t first, std::uint32_t count, Kind kind, int scope) {
    // Filled in place: a run built aside and copied in waits on its own stores.
    Run& r = runs_.emplace_back();
    r.state = state;
    r.area = area;
    r.quadArea = quadArea;
    r.first = first;
    r.count = count;
    r.kind = kind;
    r.scope = scope;
    runOpen_ = true;
}

GpuBatchList::Joining GpuBatchList::addWrittenApart(const State& state, const Area& area,
                                                    float quadArea, std::size_t quads) {
    if (quads == 0) return Joining::Joined;
    const auto count = static_cast<std::uint32_t>(4 * quads);
    if (writing_ == Kind::Colour && 4 * quads <= RUN_VERTICES && !Empty(area) &&
        Size(area) <= RUN_SPREAD * quadArea) {
        const auto first = static_cast<std::uint32_t>(vertexCount_);
        vertexCount_ += count;
        if (runOpen_) {
            Run& r = runs_.back();
            const Area joined = Join(r.area, area);
            const float both = r.quadArea + quadArea;
            if (Fits(r.state, state) && r.count + count <= RUN_VERTICES &&
                Size(joined) <= RUN_SPREAD * both && !reachesBack(r, area, joined)) {
                r.area = joined;
                r.quadArea = both;
                Adopt(r.state, state);
                r.count += count;
                return Joining::Joined;
            }
        }
        startRun(state, area, quadArea, first, count, Kind::Colour, open_.back());
        return Joining::Started;
    }
    // One by one, each within the bounds of its vertices.
    for (std::size_t q = 0; q < quads; ++q) {
        const GpuVertex::Position* v = positions_.data() + vertexCount_;
        const Area bounds{std::min(std::min(v[0].x, v[1].x), std::min(v[2].x, v[3].x)),
                          std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y)),
                          std::max(std::max(v[0].x, v[1].x), std::max(v[2].x, v[3].x)),
                          std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y))};
        add(state, bounds);
    }
    return Joining::OneByOne;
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
        s.clip = Area{};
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
    writing_ = Kind::Colour;
}

GpuBatchList::Corners GpuBatchList::addAnew(const State& state, const Area& bounds) {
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
        startRun(state, Area{}, 0, first, 4, writing_, maskScope_);
        return moreVertices();
    }
    if (runOpen_) {
        // A textured quad after plain colour may still continue the run.
        Run& r = runs_.back();
        const Area joined = Join(r.area, bounds);
        const float quads = r.quadArea + Size(bounds);
        if (Fits(r.state, state) && r.count + 4 <= RUN_VERTICES &&
            Size(joined) <= RUN_SPREAD * quads && !reachesBack(r, bounds, joined)) {
            r.area = joined;
            r.quadArea = quads;
            Adopt(r.state, state);
            r.count += 4;
            return moreVertices();
        }
    }
    startRun(state, bounds, Size(bounds), first, 4, Kind::Colour, open_.back());
    return moreVertices();
}

void GpuBatchList::finish() {
    runOpen_ = false;
    bool sameLayout = false;
    planKept_ = planHolds(sameLayout);
    indicesKept_ = planKept_ && sameLayout;
    if (!planKept_) {
        makePlan();
    } else if (!sameLayout) {
        emit();
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            planRuns_[r].first = runs_[r].first;
            planRuns_[r].count = runs_[r].count;
        }
    }
}

bool GpuBatchList::Follows(const Run& now, const Run& then) {
    // Plain colour now where a texture was: the batch draws it as well.
    return now.kind == then.kind && now.scope == then.scope &&
           (now.state == then.state || (!now.state.texture && now.state.blend == then.state.blend));
}

bool GpuBatchList::SameShape(const Run& now, const Area& judgedNow, const Run& then) {
    // Moved perhaps, but as many quads over as wide and high an area.
    if (now.count != then.count) return false;
    if (IsEmpty(judgedNow) || IsEmpty(then.area)) return IsEmpty(judgedNow) && IsEmpty(then.area);
    return std::abs((judgedNow.right - judgedNow.left) - (then.area.right - then.area.left)) <=
               2 * kSlack &&
           std::abs((judgedNow.bottom - judgedNow.top) - (then.area.bottom - then.area.top)) <=
               2 * kSlack;
}

// Items.

int GpuBatchList::scopeOf(Item item) const {
    if (item & MASK_ITEM) return scopes_[item & ~MASK_ITEM].parent;
    return runs_[item].scope;
}

GpuBatchList::Area GpuBatchList::judged(Item item) const {
    if (item & MASK_ITEM) {
        const Scope& s = scopes_[item & ~MASK_ITEM];
        return s.clipped ? Judge(s.clip) : Area{};
    }
    const Run& r = runs_[item];
    return r.kind == Kind::Colour ? Judge(r.area) : Area{};
}

GpuBatchList::Area GpuBatchList::judgedInPlan(Item item) const {
    if (item & MASK_ITEM) return planClips_[item & ~MASK_ITEM];
    const Run& r = planRuns_[item];
    return r.kind == Kind::Colour ? r.area : Area{};
}

int GpuBatchList::rank(Item item) const {
    const int node = (item & MASK_ITEM) ? maskNode_[item & ~MASK_ITEM] : runNode_[item];
    return nodes_[static_cast<std::size_t>(node)].rank;
}

std::uint64_t GpuBatchList::paintPlace(Item item) const {
    // A run at its place, a mask (the whole of it) where it begins, before the run that
    // begins there, in the order masks begin.
    if (item & MASK_ITEM) {
        const std::uint64_t scope = item & ~MASK_ITEM;
        return (std::uint64_t{scopes_[scope].addFirst} * 2) << 24 | scope;
    }
    return (std::uint64_t{item} * 2 + 1) << 24;
}

bool GpuBatchList::keepsOrder(Item a, Item b) const {
    const bool aFirst = paintPlace(a) < paintPlace(b);
    const int ra = rank(a), rb = rank(b);
    // One rank is one batch, which keeps the paint order of its runs.
    return aFirst ? ra <= rb : rb <= ra;
}

namespace {

// The cells of edges along their axes, from the first to `last` (four lanes in CellSpan's
// order).
[[gnu::always_inline]] inline LaneInts CellLanes(const Lanes& edges, const Lanes& origin,
                                                 const Lanes& scale, const Lanes& last) {
    const Lanes first = Same(0);
    Lanes at = (edges - origin) * scale;
#if defined(__SSE2__)
    // Two instructions, the same for every lane that is a number (as all are: the edges
    // and the grid's origin and scale are).
    at = std::bit_cast<Lanes>(
        _mm_max_ps(_mm_min_ps(std::bit_cast<__m128>(at), std::bit_cast<__m128>(last)),
                   std::bit_cast<__m128>(first)));
#else
    at = at < first ? first : (last < at ? last : at);
#endif
    return __builtin_convertvector(at, LaneInts);
}

}  // namespace

GpuBatchList::CellSpan GpuBatchList::SpanOf(const Grid& grid, const Area& area) {
    // The four edges at once.
    const LaneInts cell = CellLanes(Lanes{area.left, area.right, area.top, area.bottom},
                                    grid.origin, grid.cellsPerUnit, grid.lastCell);
    return CellSpan{static_cast<std::uint8_t>(cell[0]), static_cast<std::uint8_t>(cell[1]),
                    static_cast<std::uint8_t>(cell[2]), static_cast<std::uint8_t>(cell[3])};
}

[[gnu::always_inline]] inline GpuBatchList::ItemCells GpuBatchList::CellsOf(const Grid& grid,
                                                                            const Area& area) {
    // Both spans at once: every item is looked up so when a plan is made.
    const Lanes edges{area.left, area.right, area.top, area.bottom};
    const LaneInts own = CellLanes(edges, grid.origin, grid.cellsPerUnit, grid.lastCell);
    // As Widen moves them.
    const LaneInts near = CellLanes(edges + Lanes{-kNear, kNear, -kNear, kNear}, grid.origin,
                                    grid.cellsPerUnit, grid.lastCell);
    // The places of the first and last cells of each, in ItemCells' order.
    const LaneInts x = __builtin_shufflevector(own, near, 0, 1, 4, 5);
    const LaneInts y = __builtin_shufflevector(own, near, 2, 3, 6, 7);
    return std::bit_cast<ItemCells>(x + y * GRID);
}

namespace {

// How many cells of each row a range takes (the same in every row: the last cell lies
// right of the first).
[[gnu::always_inline]] inline std::uint32_t RowWidth(std::uint32_t first, std::uint32_t last,
                                                     int grid) {
    return (last - first) % static_cast<std::uint32_t>(grid) + 1;
}

}  // namespace

// Making a plan.

void GpuBatchList::makePlan() {
    const std::size_t n = runs_.size();
    nodes_.clear();
    groups_.clear();
    near_.clear();
    // Filled as the runs are placed (and never read past the runs of the plan): only
    // made larger here, where they would otherwise be written twice.
    if (runNode_.size() < n) {
        runNode_.resize(n);
        nextRun_.resize(n);
    }
    maskNode_.assign(scopeCount_, -1);
    if (orders_.size() < scopeCount_) orders_.resize(scopeCount_);
    for (std::size_t s = 0; s < scopeCount_; ++s) orders_[s].clear();
    prepareGrids();
    openGroup(0);
    // The runs between one mask opening or closing and the next, in a loop of their
    // own. A mask's writes are in no batch.
    const Run* const runs = planRuns_.data();
    const auto placeRuns = [this, runs](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (runs[i].kind == Kind::Colour) {
                place(static_cast<int>(i));
            } else {
                runNode_[i] = -1;
                nextRun_[i] = -1;
            }
        }
    };
    std::size_t i = 0;
    for (const Event& event : events_) {
        // In paint order: each before the run it comes before.
        placeRuns(i, event.run);
        i = event.run;
        if (event.open)
            openGroup(event.scope);
        else
            closeGroup();
    }
    placeRuns(i, n);
    while (groups_.size() > 1) closeGroup();  // a mask never taken out
    seal(groups_.back());
    groups_.clear();
    // Each batch's last run is followed by none.
    for (const Node& node : nodes_)
        if (node.lastRun >= 0) nextRun_[static_cast<std::size_t>(node.lastRun)] = -1;
    emit();
    // Of the close ones, only those drawn out of paint order matter.
    std::erase_if(near_, [this](const auto& pair) { return keepsOrder(pair.first, pair.second); });
    // The cells name the runs by their numbers now (until runs go: see matchRuns).
    entriesRenumbered_ = false;
    planEvents_ = events_;
    planClips_.assign(scopeCount_, Area{});
    for (std::size_t s = 1; s < scopeCount_; ++s)
        planClips_[s] = judged(MASK_ITEM | static_cast<Item>(s));
    planned_ = true;
}

void GpuBatchList::prepareGrids() {
    if (grids_.size() < scopeCount_) grids_.resize(scopeCount_);
    const std::size_t n = runs_.size();
    // Around every item judged, where one is (else nothing): the edges at their
    // farthest, from none.
    constexpr float kFar = std::numeric_limits<float>::infinity();
    extents_.assign(scopeCount_, Area{kFar, kFar, -kFar, -kFar});
    const auto extend = [](Area& x, const Area& a) {
        x = Area{std::min(x.left, a.left), std::min(x.top, a.top), std::max(x.right, a.right),
                 std::max(x.bottom, a.bottom)};
    };
    scopeItems_.assign(scopeCount_, 0);
    // The runs judged as Judge does, with the left and top edges negated so that one
    // comparison keeps every edge within reach and one maximum extends the extent.
    static_assert(sizeof(Area) == sizeof(Lanes));
    const LaneMask flip{std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::min(), 0, 0};
    const Lanes reach = Same(kReach);
    farthest_.assign(scopeCount_, Same(-kFar));
    // The runs as the plan has them, with their areas as judged (which it reads as it
    // goes): copied as they are judged. What the runs of one mask's content cover and
    // how many show is held here while the runs before were of that content too.
    if (planRuns_.size() < n) planRuns_.resize(n);
    planRunCount_ = n;
    Run* to = planRuns_.data();
    int scope = 0;
    Lanes* farAt = farthest_.data();
    std::uint32_t* itemsAt = scopeItems_.data();
    Lanes far = *farAt;
    std::uint32_t items = 0;
    // All of a run but its area is copied as it is.
    constexpr std::size_t kArea = offsetof(Run, area), kAfter = kArea + sizeof(Area);
    for (const Run& run : runs_) {
        Lanes v = std::bit_cast<Lanes>(std::bit_cast<LaneMask>(run.area) ^ flip);
        Run& r = *to++;
        std::memcpy(reinterpret_cast<unsigned char*>(&r), &run, kArea);
        std::memcpy(reinterpret_cast<unsigned char*>(&r) + kAfter,
                    reinterpret_cast<const unsigned char*>(&run) + kAfter, sizeof(Run) - kAfter);
        // As std::min, which keeps a lane that is no number.
#if defined(__SSE2__)
        v = std::bit_cast<Lanes>(
            _mm_min_ps(std::bit_cast<__m128>(reach), std::bit_cast<__m128>(v)));
#else
        v = reach < v ? reach : v;
#endif
        // Left before right and top before bottom (lanes 0 and 1 against 2 and 3, and
        // the same again the other way round).
        const Lanes across = __builtin_shufflevector(v, v, 2, 3, 0, 1);
        const LaneMask before = -v < across;
#if defined(__SSE2__)
        const bool judgedShows = _mm_movemask_ps(std::bit_cast<__m128>(before)) == 15;
#else
        const bool judgedShows = (before[0] & before[1]) != 0;
#endif
        if (judgedShows && run.kind == Kind::Colour) {
            r.area = std::bit_cast<Area>(std::bit_cast<LaneMask>(v) ^ flip);
            if (run.scope != scope) [[unlikely]] {
                *farAt = far;
                *itemsAt = items;
                scope = run.scope;
                farAt = farthest_.data() + scope;
                itemsAt = scopeItems_.data() + scope;
                far = *farAt;
                items = *itemsAt;
            }
            // Every lane is a number here.
            far = far < v ? v : far;
            ++items;
        } else {
            r.area = Area{};
        }
    }
    *farAt = far;
    *itemsAt = items;
    for (std::size_t s = 0; s < scopeCount_; ++s) {
        extents_[s] = std::bit_cast<Area>(std::bit_cast<LaneMask>(farthest_[s]) ^ flip);
    }
    for (std::size_t s = 1; s < scopeCount_; ++s) {
        const Area a = judged(MASK_ITEM | static_cast<Item>(s));
        if (IsEmpty(a)) continue;
        const auto scope = static_cast<std::size_t>(scopes_[s].parent);
        extend(extents_[scope], a);
        ++scopeItems_[scope];
    }
    for (std::size_t s = 0; s < scopeCount_; ++s) {
        Grid& g = grids_[s];
        // About four items a cell (eight to sixteen cells along each axis): a search
        // passes over a cell that holds only batches it has nothing to learn of, which
        // small cells leave it doing more often, for more cells to enter an item in.
        const auto wanted = static_cast<int>(std::ceil(std::sqrt(scopeItems_[s] / 4.0)));
        g.size = std::clamp(wanted, GRID / 2, GRID);
        for (int y = 0; y < g.size; ++y) std::fill_n(g.cells.begin() + y * GRID, g.size, Cell{});
        g.crowded = false;
        const Area x = extents_[s].left <= extents_[s].right ? extents_[s] : Area{};
        const float perX = CellsPerUnit(x.left, x.right, g.size);
        const float perY = CellsPerUnit(x.top, x.bottom, g.size);
        g.origin = Lanes{x.left, x.left, x.top, x.top};
        g.cellsPerUnit = Lanes{perX, perX, perY, perY};
        g.lastCell = Same(static_cast<float>(g.size - 1));
    }
    // Blocks for about two cells an item, to begin with.
    const std::size_t blocks = 2 * (n + scopeCount_) + 64;
    if (blocks_.size() < blocks) growBlocks(blocks);
    blockCount_ = 0;
}

void GpuBatchList::growBlocks(std::size_t blocks) {
    blocks_.resize(blocks);
}

void GpuBatchList::openGroup(int scope) {
    groups_.emplace_back().scope = scope;
}

[[gnu::always_inline]] inline std::uint64_t GpuBatchList::overlapped(const Area& area,
                                                                     const CellRange& range,
                                                                     Item item,
                                                                     std::uint64_t drawnBefore,
                                                                     std::uint64_t drawnAfter) {
    const Group& g = groups_.back();
    const Grid& grid = grids_[static_cast<std::size_t>(g.scope)];
    const AreaLanes at = Spread(area);
    const Lanes by = Same(kNear);
    // As Widen moves the edges.
    const AreaLanes near{at.left - by, at.top - by, at.right + by, at.bottom + by};
    // Held here: the stores below might otherwise be taken to change it.
    const Area own = area;
    const char* const blocks = reinterpret_cast<const char*>(blocks_.data());
    std::uint64_t found = 0;
    // What the search has nothing to learn of: the batches found and those passed over.
    std::uint64_t known = drawnBefore;
    // The entries found near, held here while they are few (most searches find none).
    std::array<NearEntry, 8> held;
    std::size_t heldCount = 0;
    const Cell* const cells = grid.cells.data();
    const std::uint32_t width = RowWidth(range.first, range.last, GRID);
    const Cell* const lastRow = cells + (range.last + 1 - width);
    if (grid.crowded) [[unlikely]] {
        for (const Cell* row = cells + range.first;; row += GRID) {
            for (const Cell *cell = row, *const end = row + width; cell != end; ++cell)
                if (cell->count > kCellReads)
                    return g.count == NODES ? ~std::uint64_t{0} : Bit(g.count) - 1;
            if (row == lastRow) break;
        }
    }
    for (const Cell* row = cells + range.first;; row += GRID) {
        for (const Cell *cell = row, *const end = row + width; cell != end; ++cell) {
            // A batch found already comes before, which is all its other entries could
            // tell (and what is drawn in paint order is never close enough to matter):
            // a cell of no other batch, nor of those passed over, tells nothing new (nor
            // one of an earlier generation, which holds none).
            if ((cell->nodes & ~known) == 0) continue;
            // To the cell's last block, the one that has no next.
            for (std::uint32_t b = cell->live; b != NO_BLOCK;) {
                // Most lie apart even from what is near it: one comparison passes them.
                const Block& e = *reinterpret_cast<const Block*>(blocks + b);
                const unsigned close = OverlapBits(e.left, e.top, e.right, e.bottom, near);
                // The few close ones (mostly one or two) each as it lies: whether it overlaps.
                for (unsigned c = close; c; c &= c - 1) [[unlikely]] {
                        const auto k = static_cast<unsigned>(std::countr_zero(c));
                        const std::uint64_t node = e.nodes[k];
                        if (node & drawnBefore) continue;
                        if (Overlap(own, Area{e.left[k], e.top[k], e.right[k], e.bottom[k]})) {
                            // The batch passed over would not do: the caller searches again.
                            if (node & drawnAfter) [[unlikely]] {
                                nearEntries_.clear();
                                return node;
                            }
                            found |= node;
                            known |= node;
                        } else {
                            const NearEntry n{cell, b | k};
                            if (heldCount < held.size())
                                held[heldCount++] = n;
                            else
                                nearEntries_.push_back(n);
                        }
                    }
                b = e.next;
            }
        }
        if (row == lastRow) break;
    }
    // Nearness to a batch found is not noted either (found by the end: it comes before,
    // or is the one the item joins, and keeps paint order either way).
    if (heldCount != 0) [[unlikely]] {
        const Area wide = Widen(area, kNear);
        const auto note = [&](const NearEntry& e) {
            if (!(found & blockAt(e.entry & ~3u).nodes[e.entry & 3]))
                noteNear(grid, e.entry, wide, static_cast<std::uint32_t>(e.cell - cells), item);
        };
        for (std::size_t k = 0; k < heldCount; ++k) note(held[k]);
        for (const NearEntry& e : nearEntries_) note(e);
        nearEntries_.clear();
    }
    return found;
}

void GpuBatchList::noteNear(const Grid& grid, std::uint32_t entry, const Area& wide,
                            std::uint32_t cell, Item item) {
    // Noted once, in the cell where the two first meet.
    const Area other = entryArea(entry);
    const CellSpan meet =
        SpanOf(grid, Area{std::max(other.left, wide.left), std::max(other.top, wide.top), 0, 0});
    if (meet.x0 + meet.y0 * GRID == static_cast<int>(cell))
        near_.emplace_back(blockAt(entry & ~3u).items[entry & 3], item);
}

[[gnu::always_inline]] inline std::uint32_t GpuBatchList::newBlock(Cell& cell) {
    if (blockCount_ == blocks_.size()) growBlocks(2 * blocks_.size());
    const auto b = static_cast<std::uint32_t>(blockCount_++ * sizeof(Block));
    // Lanes not taken cover nothing: no comparison finds them (so their nodes are never
    // read, and are left as they are).
    constexpr float kFar = std::numeric_limits<float>::infinity();
    Block& to = blockAt(b);
    const Lanes after = Same(kFar), before = Same(-kFar);
    std::memcpy(to.left, &after, sizeof after);
    std::memcpy(to.top, &after, sizeof after);
    std::memcpy(to.right, &before, sizeof before);
    std::memcpy(to.bottom, &before, sizeof before);
    to.items = {NO_ITEM, NO_ITEM, NO_ITEM, NO_ITEM};
    to.next = NO_BLOCK;
    if (cell.last == NO_BLOCK)
        cell.first = b;
    else
        blockAt(cell.last).next = b;
    cell.last = b;
    cell.fill = 0;
    return b;
}

[[gnu::always_inline]] inline void GpuBatchList::enter(const Area& area, Grid& grid,
                                                       const CellRange& range, int generation,
                                                       int node, Item item) {
    const std::uint64_t bit = Bit(node);
    // Held here: the stores below might otherwise be taken to change them.
    const float left = area.left, top = area.top, right = area.right, bottom = area.bottom;
    char* blocks = reinterpret_cast<char*>(blocks_.data());
    Cell* const cells = grid.cells.data();
    const std::uint32_t width = RowWidth(range.first, range.last, GRID);
    Cell* const lastRow = cells + (range.last + 1 - width);
    for (Cell* row = cells + range.first;; row += GRID) {
        for (Cell *cell = row, *const end = row + width; cell != end; ++cell) {
            if (cell->generation != generation || cell->fill == 4) [[unlikely]] {
                if (cell->generation != generation) {
                    // What the cell holds is sealed: drawn before all that comes now.
                    cell->generation = generation;
                    cell->live = newBlock(*cell);
                    cell->nodes = 0;
                } else {
                    newBlock(*cell);
                }
                // Until the cell takes another block, it takes no more than one's entries.
                if (cell->count + 4 > kCellReads) grid.crowded = true;
                blocks = reinterpret_cast<char*>(blocks_.data());
            }
            const std::uint32_t k = cell->fill;
            Block& to = *reinterpret_cast<Block*>(blocks + cell->last);
            to.left[k] = left;
            to.top[k] = top;
            to.right[k] = right;
            to.bottom[k] = bottom;
            to.nodes[k] = bit;
            to.items[k] = item;
            cell->fill = k + 1;
            ++cell->count;
            cell->nodes |= bit;
        }
        if (row == lastRow) break;
    }
}

namespace {

std::size_t FitSlot(const GpuBatchList::State& state) {
    const auto at = reinterpret_cast<std::uintptr_t>(state.texture);
    return (at >> 4) ^ (at >> 9) ^ (static_cast<std::uintptr_t>(state.blend) * 5) ^
           (std::uintptr_t{state.smoothing} * 3);
}

}  // namespace

[[gnu::always_inline]] inline std::uint64_t GpuBatchList::fitting(Group& g, const State& state) {
    Fit& f = g.fits[FitSlot(state) % FITS];
    if (f.known && f.state == state) return f.nodes;
    f.state = state;
    f.known = true;
    f.nodes = 0;
    for (int x = 0; x < g.count; ++x)
        if (!((g.masks >> x) & 1) && Fits(g.states[static_cast<std::size_t>(x)], state))
            f.nodes |= Bit(x);
    return f.nodes;
}

void GpuBatchList::Refit(Group& g, int node) {
    const State& state = g.states[static_cast<std::size_t>(node)];
    for (Fit& f : g.fits) {
        if (!f.known) continue;
        if (Fits(state, f.state))
            f.nodes |= Bit(node);
        else
            f.nodes &= ~Bit(node);
    }
}

int GpuBatchList::newNode(const State& state, int mask) {
    Group& g = groups_.back();
    if (g.count == NODES) seal(g);
    nodes_.push_back(Node{state, mask, -1, -1, 0});
    const auto at = static_cast<std::size_t>(g.count);
    g.nodes[at] = static_cast<int>(nodes_.size() - 1);
    g.later[at] = g.earlier[at] = 0;
    g.states[at] = state;
    if (mask >= 0)
        g.masks |= Bit(g.count);
    else
        for (Fit& f : g.fits)
            if (f.known && Fits(state, f.state)) f.nodes |= Bit(g.count);
    return g.count++;
}

[[gnu::always_inline]] inline void GpuBatchList::addBefore(std::uint64_t before, int node) {
    Group& g = groups_.back();
    // Those it follows already change nothing (mostly all: the same batches lie under
    // one another again and again).
    before &= ~(Bit(node) | g.earlier[static_cast<std::size_t>(node)]);
    if (!before) return;
    // Those it now follows, with all they follow, come before it and all that follows
    // it (the node chosen follows none of those it must come after).
    std::uint64_t first = before;
    for (std::uint64_t m = before; m; m &= m - 1)
        first |= g.earlier[static_cast<std::size_t>(std::countr_zero(m))];
    const std::uint64_t after = Bit(node) | g.later[static_cast<std::size_t>(node)];
    for (std::uint64_t m = first; m; m &= m - 1)
        g.later[static_cast<std::size_t>(std::countr_zero(m))] |= after;
    for (std::uint64_t m = after; m; m &= m - 1)
        g.earlier[static_cast<std::size_t>(std::countr_zero(m))] |= first;
}

void GpuBatchList::closeGroup() {
    seal(groups_.back());
    const int scope = groups_.back().scope;
    groups_.pop_back();
    // The whole mask is one node among the content around it, after everything drawn
    // before it there within its bounds.
    const Item item = MASK_ITEM | static_cast<Item>(scope);
    const Area area = judged(item);
    const ItemCells at =
        IsEmpty(area) ? ItemCells{}
                      : CellsOf(grids_[static_cast<std::size_t>(groups_.back().scope)], area);
    std::uint64_t before = IsEmpty(area) ? 0 : overlapped(area, at.near, item, 0, 0);
    const int generation = groups_.back().generation;
    const int node = newNode(State{}, scope);
    if (groups_.back().generation != generation) before = 0;  // all sealed: all before it
    addBefore(before, node);
    maskNode_[static_cast<std::size_t>(scope)] =
        groups_.back().nodes[static_cast<std::size_t>(node)];
    if (!IsEmpty(area))
        enter(area, grids_[static_cast<std::size_t>(groups_.back().scope)], at.own,
              groups_.back().generation, node, item);
}

void GpuBatchList::place(int run) {
    const Run& r = planRuns_[static_cast<std::size_t>(run)];
    const Area& area = r.area;
    const bool shows = !IsEmpty(area);
    Grid& grid = grids_[static_cast<std::size_t>(groups_.back().scope)];
    const ItemCells at = shows ? CellsOf(grid, area) : ItemCells{};
    Group* g = &groups_.back();
    const std::uint64_t fits = fitting(*g, r.state);
    std::uint64_t before = 0;
    if (shows) {
        // Mostly the run goes into the first batch of its state, and all it lies on is
        // drawn in that batch or before it. Entries of those tell nothing then (they
        // come before it already, and are drawn in paint order with it, so nearness to
        // them does not matter either) and are passed over, unless the search meets a
        // batch drawn after that one: then that one will not do, and the search is made
        // again in full.
        std::uint64_t drawnBefore = 0, drawnAfter = 0;
        if (fits) {
            const auto first = static_cast<std::size_t>(std::countr_zero(fits));
            drawnBefore = Bit(static_cast<int>(first)) | g->earlier[first];
            drawnAfter = g->later[first];
        }
        before = overlapped(area, at.near, static_cast<Item>(run), drawnBefore, drawnAfter);
        if (before & drawnAfter) [[unlikely]]
            before = overlapped(area, at.near, static_cast<Item>(run), 0, 0);
    }
    // The first batch of its state that no batch it must follow has to follow.
    std::uint64_t blocked = 0;
    for (std::uint64_t m = before; m; m &= m - 1)
        blocked |= g->earlier[static_cast<std::size_t>(std::countr_zero(m))];
    const std::uint64_t free = fits & ~blocked;
    int node;
    if (free) {
        node = std::countr_zero(free);
    } else {
        const int generation = g->generation;
        node = newNode(r.state, -1);
        g = &groups_.back();
        if (g->generation != generation) before = 0;  // all sealed: all before it
    }
    addBefore(before, node);
    const int id = g->nodes[static_cast<std::size_t>(node)];
    Node& n = nodes_[static_cast<std::size_t>(id)];
    if (!n.state.texture && r.state.texture) {
        Adopt(n.state, r.state);
        Adopt(g->states[static_cast<std::size_t>(node)], r.state);
        Refit(*g, node);
    }
    if (n.lastRun >= 0)
        nextRun_[static_cast<std::size_t>(n.lastRun)] = run;
    else
        n.firstRun = run;
    n.lastRun = run;
    runNode_[static_cast<std::size_t>(run)] = id;
    if (shows) enter(area, grid, at.own, g->generation, node, static_cast<Item>(run));
}

void GpuBatchList::seal(Group& g) {
    // The nodes in an order that keeps every "before", the oldest first where free.
    auto& order = orders_[static_cast<std::size_t>(g.scope)];
    std::uint64_t done = 0;
    for (int k = 0; k < g.count; ++k) {
        for (int y = 0; y < g.count; ++y) {
            if (((done >> y) & 1) || (g.earlier[static_cast<std::size_t>(y)] & ~done)) continue;
            order.push_back(g.nodes[static_cast<std::size_t>(y)]);
            done |= Bit(y);
            break;
        }
    }
    g.count = 0;
    g.masks = 0;
    for (Fit& f : g.fits) f.nodes = 0;
    ++g.generation;
    // The nodes' bits stand for the next generation's from here on.
    Grid& grid = grids_[static_cast<std::size_t>(g.scope)];
    for (int y = 0; y < grid.size; ++y)
        for (int x = 0; x < grid.size; ++x)
            grid.cells[static_cast<std::size_t>(y * GRID + x)].nodes = 0;
}

// Keeping a plan.

bool GpuBatchList::planHolds(bool& sameLayout) {
    if (!planned_ || scopeCount_ != planClips_.size()) return false;
    // Runs gone or come since: the plan is taken over for those that stay.
    const bool matched = runs_.size() != planRunCount_ || events_ != planEvents_;
    if (matched && !matchRuns()) return false;
    offsets_.assign(scopeCount_, {0, 0});
    offsetKnown_.assign(scopeCount_, 0);
    changed_.clear();
    runChanged_.assign(runs_.size(), 0);
    maskChanged_.assign(scopeCount_, 0);
    // One pass: the same runs in the same states, and which lie elsewhere, each mask's
    // content taken to have moved as its first item judged now and then did.
    sameLayout = true;
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const Run &now = runs_[r], &then = planRuns_[r];
        if (!Follows(now, then)) return false;
        if (now.first != then.first || now.count != then.count) sameLayout = false;
        if (now.kind == Kind::Colour)
            checkItem(static_cast<Item>(r), Judge(now.area), then.area, now.scope);
    }
    for (std::size_t s = 1; s < scopeCount_; ++s)
        checkItem(MASK_ITEM | static_cast<Item>(s), judged(MASK_ITEM | static_cast<Item>(s)),
                  planClips_[s], scopes_[s].parent);
    if (changed_.size() > kMostChanged) {
        // Perhaps the first items were the ones that moved: offsets from a few, again.
        findOffsets();
        std::fill(offsetKnown_.begin(), offsetKnown_.end(), 1);
        changed_.clear();
        std::fill(runChanged_.begin(), runChanged_.end(), 0);
        std::fill(maskChanged_.begin(), maskChanged_.end(), 0);
        for (std::size_t r = 0; r < runs_.size(); ++r) {
            const Run& now = runs_[r];
            if (now.kind == Kind::Colour)
                checkItem(static_cast<Item>(r), Judge(now.area), planRuns_[r].area, now.scope);
        }
        for (std::size_t s = 1; s < scopeCount_; ++s)
            checkItem(MASK_ITEM | static_cast<Item>(s), judged(MASK_ITEM | static_cast<Item>(s)),
                      planClips_[s], scopes_[s].parent);
        if (changed_.size() > kMostChanged) return false;
    }
    // The draws lose the runs that went and take those that came, wherever the
    // others lie.
    if (matched) sameLayout = false;
    bool moved = false;
    const bool holds = changedOnesHold(moved);
    if (moved) sameLayout = false;
    return holds;
}

bool GpuBatchList::matchRuns() {
    // Each run now is taken for the next run of the plan that it can stand for, among
    // the next few; those passed over are gone. A run that finds none is new: the
    // drawing changed in more than what went (runs on either side of a gap joined, rows
    // scrolled in), and planning afresh may find fewer draws for it. Which one is taken
    // only decides how much is checked: a run taken for another lies elsewhere than
    // that one did.
    constexpr std::size_t kLookAhead = 64;
    const std::size_t n = runs_.size(), was = planRunCount_;
    if (n >= was) return false;
    planIndex_.assign(was, -1);
    std::size_t m = 0;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t f = m;
        const std::size_t end = std::min(was, m + kLookAhead);
        const Run& now = runs_[k];
        const Area judgedNow = Judge(now.area);
        while (f < end && !(Follows(now, planRuns_[f]) && SameShape(now, judgedNow, planRuns_[f])))
            ++f;
        if (f == end) return false;
        planIndex_[f] = static_cast<int>(k);
        m = f + 1;
    }
    // The masks open and close in the same order, between the same runs of those taken.
    if (planEvents_.size() != events_.size()) return false;
    {
        std::size_t r = 0, taken = 0;
        for (std::size_t e = 0; e < events_.size(); ++e) {
            const Event& then = planEvents_[e];
            for (; r < then.run && r < was; ++r) taken += planIndex_[r] >= 0;
            if (!(Event{taken, then.scope, then.open} == events_[e])) return false;
        }
    }
    // The plan, in the runs' new numbers (none higher than it was).
    for (std::size_t r = 0; r < was; ++r) {
        const int k = planIndex_[r];
        if (k < 0) continue;
        planRuns_[static_cast<std::size_t>(k)] = planRuns_[r];
        runNode_[static_cast<std::size_t>(k)] = runNode_[r];
    }
    planRunCount_ = n;
    planEvents_ = events_;
    // Each batch keeps its runs in paint order.
    for (Node& node : nodes_) node.firstRun = node.lastRun = -1;
    std::fill_n(nextRun_.begin(), n, -1);
    for (std::size_t k = 0; k < n; ++k) {
        const int id = runNode_[k];
        if (id < 0) continue;
        Node& node = nodes_[static_cast<std::size_t>(id)];
        if (node.lastRun >= 0)
            nextRun_[static_cast<std::size_t>(node.lastRun)] = static_cast<int>(k);
        else
            node.firstRun = static_cast<int>(k);
        node.lastRun = static_cast<int>(k);
    }
    // The cells are only read for checking from here on: their runs are renumbered, the
    // runs gone marked (not taken out of them).
    if (!entriesRenumbered_) {
        entryRuns_.resize(was);
        for (std::size_t r = 0; r < was; ++r) {
            const int k = planIndex_[r];
            entryRuns_[r] = k < 0 ? GONE : static_cast<Item>(k);
        }
        entriesRenumbered_ = true;
    } else {
        for (Item& item : entryRuns_) {
            const int k = item == GONE ? -1 : planIndex_[item];
            item = k < 0 ? GONE : static_cast<Item>(k);
        }
    }
    const auto index = [this](Item item) {
        return (item & MASK_ITEM) ? static_cast<std::int64_t>(item) : planIndex_[item];
    };
    std::erase_if(near_, [&](std::pair<Item, Item>& pair) {
        const std::int64_t a = index(pair.first), b = index(pair.second);
        if (a < 0 || b < 0) return true;
        pair = {static_cast<Item>(a), static_cast<Item>(b)};
        return false;
    });
    return true;
}

void GpuBatchList::checkItem(Item item, const Area& now, const Area& then, int scope) {
    if (IsEmpty(now)) return;  // shows nothing
    const auto at = static_cast<std::size_t>(scope);
    if (!IsEmpty(then)) {
        if (!offsetKnown_[at]) {
            offsets_[at] = {double{now.left} - then.left, double{now.top} - then.top};
            offsetKnown_[at] = 1;
        }
        const auto [dx, dy] = offsets_[at];
        if (std::abs(now.left - (then.left + dx)) <= kSlack &&
            std::abs(now.top - (then.top + dy)) <= kSlack &&
            std::abs(now.right - (then.right + dx)) <= kSlack &&
            std::abs(now.bottom - (then.bottom + dy)) <= kSlack)
            return;
    }
    if (item & MASK_ITEM)
        maskChanged_[item & ~MASK_ITEM] = 1;
    else
        runChanged_[item] = 1;
    changed_.push_back(item);
}

void GpuBatchList::findOffsets() {
    // From the first few items of each mask's content that are judged now and were
    // then: where two of three agree, that offset, else the first one's.
    constexpr int kSamples = 3;
    struct Samples {
        int count = 0;
        std::array<std::pair<double, double>, kSamples> offset;
    };
    std::vector<Samples> samples(scopeCount_);
    const auto sample = [&](Item item) {
        Samples& s = samples[static_cast<std::size_t>(scopeOf(item))];
        if (s.count == kSamples) return;
        const Area now = judged(item), then = judgedInPlan(item);
        if (IsEmpty(now) || IsEmpty(then)) return;
        s.offset[static_cast<std::size_t>(s.count++)] = {double{now.left} - then.left,
                                                         double{now.top} - then.top};
    };
    for (std::size_t r = 0; r < runs_.size(); ++r) sample(static_cast<Item>(r));
    for (std::size_t s = 1; s < scopeCount_; ++s) sample(MASK_ITEM | static_cast<Item>(s));
    const auto same = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
        return std::abs(a.first - b.first) <= 2 * kSlack &&
               std::abs(a.second - b.second) <= 2 * kSlack;
    };
    for (std::size_t s = 0; s < scopeCount_; ++s) {
        const Samples& x = samples[s];
        if (x.count == 0) continue;
        const bool later = x.count == kSamples && same(x.offset[1], x.offset[2]) &&
                           !same(x.offset[0], x.offset[1]);
        offsets_[s] = later ? x.offset[1] : x.offset[0];
    }
}

bool GpuBatchList::changedOnesHold(bool& moved) {
    const auto isChanged = [this](Item item) {
        return (item & MASK_ITEM) ? maskChanged_[item & ~MASK_ITEM] != 0 : runChanged_[item] != 0;
    };
    // Those that came close when the plan was made, out of paint order: still apart?
    for (const auto& [a, b] : near_) {
        const Area x = judged(a), y = judged(b);
        if (!IsEmpty(x) && !IsEmpty(y) && Overlap(x, y)) return false;
    }
    // The ones lying elsewhere, in paint order, against all they overlap now: those
    // that lie where the plan has them are found in its cells, and the others among
    // themselves.
    std::sort(changed_.begin(), changed_.end(),
              [this](Item a, Item b) { return paintPlace(a) < paintPlace(b); });
    const Item* const renumbered = entriesRenumbered_ ? entryRuns_.data() : nullptr;
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        const Item x = changed_[i];
        const int scope = scopeOf(x);
        const Grid& grid = grids_[static_cast<std::size_t>(scope)];
        // The ranks of what it overlaps and is painted over, and under.
        int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
        const Area now = judged(x);
        for (std::size_t k = 0; k < i && !(x & MASK_ITEM); ++k) {
            const Item y = changed_[k];
            if (scopeOf(y) == scope && Overlap(now, judged(y))) lowest = std::max(lowest, rank(y));
        }
        const auto [dx, dy] = offsets_[static_cast<std::size_t>(scope)];
        const Area there =
            Widen(Area{static_cast<float>(now.left - dx), static_cast<float>(now.top - dy),
                       static_cast<float>(now.right - dx), static_cast<float>(now.bottom - dy)},
                  kNear);
        const CellSpan span = SpanOf(grid, there);
        for (int cy = span.y0; cy <= span.y1; ++cy) {
            for (int cx = span.x0; cx <= span.x1; ++cx) {
                const Cell& cell = grid.cells[static_cast<std::size_t>(cy * GRID + cx)];
                if (cell.count > 4 * kCellReads) return false;
                for (std::uint32_t b = cell.first; b != NO_BLOCK;
                     b = b == cell.last ? NO_BLOCK : blockAt(b).next) {
                    for (const Item entered : blockAt(b).items) {
                        if (entered == NO_ITEM) continue;
                        const Item item =
                            (entered & MASK_ITEM) || !renumbered ? entered : renumbered[entered];
                        if (item == x || item == GONE || isChanged(item)) continue;
                        const Area other = judged(item);
                        if (IsEmpty(other) || !Overlap(now, other)) continue;
                        if (x & MASK_ITEM) {
                            if (!keepsOrder(x, item)) return false;
                        } else if (paintPlace(item) < paintPlace(x)) {
                            lowest = std::max(lowest, rank(item));
                        } else {
                            highest = std::min(highest, rank(item));
                        }
                    }
                }
            }
        }
        // A run drawn too early or too late for them goes to another batch of its state
        // that comes in between, if there is one.
        if (!(x & MASK_ITEM) && !(lowest <= rank(x) && rank(x) <= highest)) {
            if (!moveRun(static_cast<int>(x), lowest, highest)) return false;
            moved = true;
        }
    }
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        const Area a = judged(changed_[i]);
        for (std::size_t k = i + 1; k < changed_.size(); ++k) {
            if (scopeOf(changed_[i]) != scopeOf(changed_[k])) continue;
            if (Overlap(a, judged(changed_[k])) && !keepsOrder(changed_[i], changed_[k]))
                return false;
        }
    }
    return true;
}

bool GpuBatchList::moveRun(int run, int lowest, int highest) {
    const Run& r = runs_[static_cast<std::size_t>(run)];
    int to = -1;
    for (const int id : orders_[static_cast<std::size_t>(r.scope)]) {
        const Node& n = nodes_[static_cast<std::size_t>(id)];
        if (n.rank > highest) break;
        if (n.mask < 0 && n.rank >= lowest && Fits(n.state, r.state)) {
            to = id;
            break;
        }
    }
    // None: a new batch might make more draws than planning afresh.
    if (to < 0) return false;
    // Out of its batch's runs, and into the other's at its place in paint order.
    const auto unlink = [this](Node& n, int x) {
        int before = -1;
        for (int k = n.firstRun; k != x; k = nextRun_[static_cast<std::size_t>(k)]) before = k;
        const int after = nextRun_[static_cast<std::size_t>(x)];
        (before < 0 ? n.firstRun : nextRun_[static_cast<std::size_t>(before)]) = after;
        if (n.lastRun == x) n.lastRun = before;
    };
    unlink(nodes_[static_cast<std::size_t>(runNode_[static_cast<std::size_t>(run)])], run);
    Node& n = nodes_[static_cast<std::size_t>(to)];
    int before = -1;
    for (int k = n.firstRun; k >= 0 && k < run; k = nextRun_[static_cast<std::size_t>(k)])
        before = k;
    int& link = before < 0 ? n.firstRun : nextRun_[static_cast<std::size_t>(before)];
    nextRun_[static_cast<std::size_t>(run)] = link;
    link = run;
    if (n.lastRun == before) n.lastRun = run;
    Adopt(n.state, r.state);
    runNode_[static_cast<std::size_t>(run)] = to;
    return true;
}

// The draws of the plan.

void GpuBatchList::emit() {
    draws_.clear();
    indexCount_ = 0;
    // Room for a run's last four quads past the last run (see WriteQuadIndices).
    if (indices_.size() < vertexCount_ / 4 * 6 + 24) indices_.resize(vertexCount_ / 4 * 6 + 24);
    nextRank_ = 0;
    emitScope(0);
}

void GpuBatchList::emitScope(int scope) {
    const Scope& s = scopes_[static_cast<std::size_t>(scope)];
    for (const int id : orders_[static_cast<std::size_t>(scope)]) {
        Node& n = nodes_[static_cast<std::size_t>(id)];
        n.rank = nextRank_++;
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

namespace {

// Writes the indices of the quads of `count` vertices (four a quad), the first lying
// `from` past the draw's base, at `at`: where the next ones go. Each quad's two
// triangles: top left, top right, bottom left, and top right, bottom right, bottom
// left. Four quads make 24 indices, three blocks of eight, written at once (the draws
// of a frame index every quad of it), the last four perhaps partly past the run: the
// next run's indices go over those, and the store has room for them past the last.
[[gnu::always_inline]] inline std::uint16_t* WriteQuadIndices(std::uint16_t* at, std::uint32_t from,
                                                              std::uint32_t count) {
    using Block = std::uint16_t __attribute__((vector_size(16)));
    static constexpr Block kFour[3] = {
        {0, 1, 2, 1, 3, 2, 4, 5}, {6, 5, 7, 6, 8, 9, 10, 9}, {11, 10, 12, 13, 14, 13, 15, 14}};
    static constexpr Block kNext = {16, 16, 16, 16, 16, 16, 16, 16};
    const auto f = static_cast<std::uint16_t>(from);
    const Block base = {f, f, f, f, f, f, f, f};
    Block b0 = kFour[0] + base, b1 = kFour[1] + base, b2 = kFour[2] + base;
    std::uint16_t* const end = at + std::size_t{count / 4} * 6;
    // A run has a quad at least: most have no more than four.
    for (;;) {
        std::memcpy(at, &b0, sizeof b0);
        std::memcpy(at + 8, &b1, sizeof b1);
        std::memcpy(at + 16, &b2, sizeof b2);
        at += 24;
        if (at >= end) return end;
        b0 += kNext;
        b1 += kNext;
        b2 += kNext;
    }
}

}  // namespace

void GpuBatchList::appendRun(Draw& d, std::uint32_t first, std::uint32_t count) {
    if (first + count > d.base + MAX_VERTICES) {
        endDraw(d);
        d.base = first;
    }
    std::uint16_t* const at = indices_.data() + indexCount_;
    const auto n = static_cast<std::size_t>(
        WriteQuadIndices(at, first - static_cast<std::uint32_t>(d.base), count) - at);
    indexCount_ += n;
    d.indexCount += n;
}

void GpuBatchList::emitBatch(const Node& node, int stencil) {
    // The texture of its runs now: a kept plan's batch may have lost those it took
    // its own from.
    Draw d{Kind::Colour, State{nullptr, true, node.state.blend}, stencil, 0, indexCount_, 0};
    // Every run of every batch passes here: what it reads and writes is held in
    // locals, and the draw is only written where it ends.
    const Run* const runs = runs_.data();
    const int* const next = nextRun_.data();
    std::uint16_t* const indices = indices_.data();
    std::uint16_t* at = indices + indexCount_;
    std::uint32_t base = 0;
    std::size_t limit = MAX_VERTICES;
    const auto append = [&](const Run& run) {
        if (run.first + run.count > limit) [[unlikely]] {
            indexCount_ = static_cast<std::size_t>(at - indices);
            d.indexCount = indexCount_ - d.firstIndex;
            endDraw(d);
            base = run.first;
            d.base = base;
            limit = std::size_t{base} + MAX_VERTICES;
        }
        at = WriteQuadIndices(at, run.first - base, run.count);
    };
    int r = node.firstRun;
    // The draw takes the texture of the first run that has one: the runs after it are
    // not looked at for that.
    for (; r >= 0 && !d.state.texture; r = next[r]) {
        Adopt(d.state, runs[r].state);
        append(runs[r]);
    }
    if (vertexCount_ <= MAX_VERTICES) {
        // All of them from the first vertex on: no draw is cut.
        for (; r >= 0; r = next[r]) at = WriteQuadIndices(at, runs[r].first, runs[r].count);
    } else {
        for (; r >= 0; r = next[r]) append(runs[r]);
    }
    indexCount_ = static_cast<std::size_t>(at - indices);
    d.indexCount = indexCount_ - d.firstIndex;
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
        appendRun(d, r.first, r.count);
    }
    endDraw(d);
}

void GpuBatchList::endDraw(Draw& d) {
    if (d.indexCount) draws_.push_back(d);
    d.firstIndex = indexCount_;
    d.indexCount = 0;
}

}  // namespace tulvane::platform::gpu
