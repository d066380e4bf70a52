#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gpu/GpuBlend.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

class GpuTextureSource;

// The quads of one drawing, and the draw calls that show them: as few as it finds,
// in an order that shows the same picture as painting every quad in turn.
//
// Vertices stay where they were written, in paint order; each draw call picks its
// quads out of them through indices. Quads that follow one another in one state and
// lie close together form a run. When the drawing ends, each run joins a batch of its
// state, and the batches form a partial order: a run that overlaps earlier runs of
// other batches puts those batches before its own. A run joins the first batch of its
// state that this leaves without a cycle, else it starts a new batch; the batches are
// then drawn in an order that keeps every such "before". Two quads that overlap are so
// always drawn in paint order (within a batch its runs keep theirs), and the ones that
// do not may be drawn in any order, since blending works pixel by pixel. Overlap is
// judged on each run's axis-aligned bounds in the target's clip space (so a judgement
// may be too cautious, never too bold), as far as they lie within a few target sizes
// of the target (beyond that nothing shows); earlier runs are found through a grid of
// cells over what the runs cover.
//
// Masks write the stencil: a mask adds itself where the enclosing masks pass, the
// masked content draws where the stencil says it is inside, and the mask takes itself
// out again. Those writes touch no colour and leave the stencil as they found it, so
// the whole of a mask (its writes and its content, in their own order) is one item
// among the batches around it, judged there by the mask's bounds (within those of the
// masks around it), outside which its content cannot show. Inside, its content is
// judged among itself as at the top.
//
// Frames mostly repeat the one before, or move whole parts of it. So the plan (which
// run goes in which batch, and the order of the batches) is kept from one drawing to
// the next while it still shows the picture: when the runs come in the same states
// and, in each mask's content, lie where they lay when the plan was made, moved
// together by one offset (to within what rounding may do, and where they come that
// close to runs they missed then, they still miss them). Runs that lie elsewhere are
// looked at one by one against what they overlap now. When the quads also lie where
// they did, the indices stay too.
class GpuBatchList {
public:
    // A draw's indices are 16 bits, counted from its first vertex.
    static constexpr std::size_t MAX_VERTICES = 65536;

    // Where the four vertices of a quad, or of quads one after another, are written.
    struct Corners {
        GpuVertex::Position* position;
        GpuVertex::Look* look;
    };

    enum class Kind { Colour, MaskAdd, MaskRemove };

    // What a batch draws with. A quad of plain colour has no texture and goes with any.
    // Textures are held by the objects drawn, which do not change while they are drawn.
    struct State {
        GpuTextureSource* texture = nullptr;
        bool smoothing = true;
        GpuBlend blend = GpuBlend::Normal;

        friend bool operator==(const State&, const State&) = default;
    };
    // A rectangle in clip space; right and bottom are the larger values.
    struct Area {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    // One draw call: `indexCount` indices from `firstIndex` on, where index 0 is the
    // vertex `base`.
    struct Draw {
        Kind kind = Kind::Colour;
        State state;
        // Colour: the mask depth its content is drawn at (0: unmasked). Mask writes:
        // the depth they are made at.
        int stencil = 0;
        std::size_t base = 0;
        std::size_t firstIndex = 0, indexCount = 0;
    };

    GpuBatchList();
    // Starts a drawing: no quads, no mask. The plan of the drawing before stays on
    // offer to the next finish(), and the vertices stay in memory until written over.
    void clear();
    // Tells this list from every other one made (also from one that once lay at the
    // same address), and counts its drawings.
    std::uint64_t id() const { return id_; }
    std::uint64_t number() const { return number_; }
    // Four vertices to fill for a quad of that state within those bounds.
    [[gnu::always_inline]] Corners add(const State& state, const Area& bounds) {
        // Most quads continue the run before them: that much is done here.
        if (runOpen_ && writing_ == Kind::Colour) {
            Run& r = runs_.back();
            if (state.blend == r.state.blend &&
                (!state.texture ||
                 (state.texture == r.state.texture && state.smoothing == r.state.smoothing)) &&
                bounds.left < bounds.right && bounds.top < bounds.bottom && r.quadArea > 0 &&
                joinRun(r, bounds, (bounds.right - bounds.left) * (bounds.bottom - bounds.top), 4))
                return moreVertices();
        }
        return addAnew(state, bounds);
    }
    // Room for the vertices of `quads` more quads, to be written there and then added
    // with addWritten (valid until the next quad is added).
    Corners room(std::size_t quads) {
        if (vertexCount_ + 4 * quads > vertexRoom_) makeRoom(vertexCount_ + 4 * quads);
        return Corners{positions_.data() + vertexCount_, looks_.data() + vertexCount_};
    }
    // Vertices written by the drawing before from `first` on (up to `end`), which are
    // still there, stay where they are: the ones from here up to `first` are left
    // unused, when they are fewer than those that stay. Whether that is so (then the
    // next quads go at `first`, in a run of their own).
    bool keepPlace(std::size_t first, std::size_t end) {
        if (first <= vertexCount_ || end > positions_.size() || first > end ||
            first - vertexCount_ > end - first)
            return false;
        vertexCount_ = first;
        runOpen_ = false;
        return true;
    }
    // How written quads went into runs.
    enum class Joining : std::uint8_t { Joined, Started, OneByOne };
    // Adds the quads whose vertices were written at room(), all in one state: `area`
    // lies around them and `quadArea` is the sum of their areas. Quads that fill their
    // area closely enough go on as one (the way quads after one another join a run);
    // the others one by one.
    [[gnu::always_inline]] Joining addWritten(const State& state, const Area& area, float quadArea,
                                              std::size_t quads) {
        // Most objects' quads continue the open run or start the next one, in a state
        // that needs no adopting: that much is done here, the same way the rest goes.
        if (writing_ == Kind::Colour && quads != 0 && 4 * quads <= RUN_VERTICES &&
            area.left < area.right && area.top < area.bottom &&
            (area.right - area.left) * (area.bottom - area.top) <= RUN_SPREAD * quadArea) {
            const auto count = static_cast<std::uint32_t>(4 * quads);
            if (!runOpen_) return startWritten(state, area, quadArea, count);
            Run& r = runs_.back();
            // Another state, as Fits() judges it: a run of its own.
            if (state.blend != r.state.blend ||
                (state.texture && r.state.texture &&
                 (state.texture != r.state.texture || state.smoothing != r.state.smoothing)))
                return startWritten(state, area, quadArea, count);
            if ((!state.texture || r.state.texture) && r.area.left < r.area.right &&
                r.area.top < r.area.bottom) {
                if (!joinRun(r, area, quadArea, count))
                    return startWritten(state, area, quadArea, count);
                vertexCount_ += count;
                return Joining::Joined;
            }
        }
        return addWrittenApart(state, area, quadArea, quads);
    }
    // The same, going the way they went before (any cut into runs shows the same
    // picture; this one needs no weighing): joining the run before when they did and
    // its state still fits, else as addWritten.
    Joining addWrittenAsBefore(const State& state, const Area& area, float quadArea,
                               std::size_t quads, Joining before) {
        if (before == Joining::Joined && runOpen_ && writing_ == Kind::Colour) {
            Run& r = runs_.back();
            const auto count = static_cast<std::uint32_t>(4 * quads);
            if (state.blend == r.state.blend &&
                (!state.texture ||
                 (state.texture == r.state.texture && state.smoothing == r.state.smoothing)) &&
                r.count + count <= RUN_VERTICES) {
                r.area =
                    Area{std::min(r.area.left, area.left), std::min(r.area.top, area.top),
                         std::max(r.area.right, area.right), std::max(r.area.bottom, area.bottom)};
                r.quadArea += quadArea;
                r.count += count;
                vertexCount_ += count;
                return Joining::Joined;
            }
        }
        if (before == Joining::Started && writing_ == Kind::Colour && 4 * quads <= RUN_VERTICES) {
            const auto count = static_cast<std::uint32_t>(4 * quads);
            startRun(state, area, quadArea, static_cast<std::uint32_t>(vertexCount_), count,
                     Kind::Colour, open_.back());
            vertexCount_ += count;
            return Joining::Started;
        }
        return addWrittenApart(state, area, quadArea, quads);
    }
    // Passes over that many vertices, which no run takes: the room of something not
    // drawn this time, kept so that what follows stays where it was.
    void skip(std::size_t vertices) {
        runOpen_ = false;
        if (vertexCount_ + vertices > vertexRoom_) makeRoom(vertexCount_ + vertices);
        vertexCount_ += vertices;
    }
    // The quads added between these go into the stencil: adding the mask at the current
    // depth (and raising it) or taking it out (and lowering it).
    void beginMask(bool adding);
    void endMask();
    int maskDepth() const { return depth_; }

    // Works out the draws, once everything is added.
    void finish();
    const std::vector<Draw>& draws() const { return draws_; }
    const GpuVertex::Position* positions() const { return positions_.data(); }
    const GpuVertex::Look* looks() const { return looks_.data(); }
    std::size_t vertexCount() const { return vertexCount_; }
    const std::uint16_t* indices() const { return indices_.data(); }
    std::size_t indexCount() const { return indexCount_; }
    // Whether the last finish() kept the plan of the drawing before, and whether it
    // kept its draws and indices as they were too.
    bool planKept() const { return planKept_; }
    bool indicesKept() const { return indicesKept_; }

private:
    // A run's rectangle may cover this many times the area of its quads (the gaps
    // between the glyphs of a few lines of text) before the run is cut.
    static constexpr float RUN_SPREAD = 2.0f;
    // A run fits one draw.
    static constexpr std::uint32_t RUN_VERTICES = 16383 * 4;
    static constexpr int GRID = 16;
    // Batches of one mask's content worked out together; past that, those so far are
    // drawn first and the rest after them.
    static constexpr int NODES = 64;

    struct Run {
        State state;  // with the texture of any textured quad in it
        Area area;
        float quadArea = 0;                  // the sum of its quads' areas
        std::uint32_t first = 0, count = 0;  // its vertices
        Kind kind = Kind::Colour;
        int scope = 0;  // the mask whose content it is or which it writes
    };
    // The content of one mask (0: of none).
    struct Scope {
        int parent = -1;
        int depth = 0;
        bool clipped = false;
        Area clip;  // the mask's bounds, within the enclosing masks'
        std::size_t addFirst = 0, addEnd = 0, removeFirst = 0, removeEnd = 0;  // its writes
    };
    // A mask opened or closed before the run `run`.
    struct Event {
        std::size_t run;
        int scope;
        bool open;

        friend bool operator==(const Event&, const Event&) = default;
    };
    // A batch, or a whole inner mask, among the content of one mask.
    struct Node {
        State state;
        int mask = -1;  // the inner mask it stands for, or -1
        int firstRun = -1, lastRun = -1;
        int rank = 0;  // its place in drawing order
    };
    // The batches of the group a run of this state may join (as Fits judges them).
    struct Fit {
        State state;
        bool known = false;
        std::uint64_t nodes = 0;
    };
    static constexpr std::size_t FITS = 16;
    // The nodes being worked out for one mask's content: what placing a run reads
    // lies here side by side.
    struct Group {
        int scope = 0;
        int generation = 0;  // counts the seals
        std::array<int, NODES> nodes{};
        int count = 0;
        // By node: those of the group that must be drawn after it and those that must
        // be drawn before it (each relation whole: what comes after what comes after
        // it comes after it), and its state (as its Node has it).
        std::array<std::uint64_t, NODES> later{}, earlier{};
        std::array<State, NODES> states{};
        std::uint64_t masks = 0;  // the nodes that stand for inner masks
        // A screen draws with a few states, over and over: which batches each fits is
        // kept (by a hash of the state) and mended as batches come or take a texture.
        std::array<Fit, FITS> fits{};
    };
    // What is judged: a run (its index), or a whole mask in the content around it.
    using Item = std::uint32_t;
    static constexpr Item MASK_ITEM = Item{1} << 31;
    // An entry of a run no longer drawn, left in the cells of a kept plan.
    static constexpr Item GONE = MASK_ITEM - 1;
    // The cells an area covers, first to last along each axis.
    struct CellSpan {
        std::uint8_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    // The cells an area covers, by their places in the grid's cells (rows GRID apart):
    // the first (top left) and the last (bottom right).
    struct CellRange {
        std::uint32_t first = 0, last = 0;
    };
    // Where an item goes in the grid of the content it is judged in: the cells it is
    // listed in, and those a search for what lies at or near it reads.
    struct ItemCells {
        CellRange own, near;
    };
    // Four entries of one cell, edge by edge (a search compares the four at once): the
    // areas of items as judged (those not taken yet cover nothing), and beside them what
    // a search reads of the ones it finds, each entry's node in its group (as its bit
    // among the group's) and its item; and the cell's next block (NO_BLOCK after its last).
    //
    // A block is named by its place in the store, in bytes (a multiple of its size,
    // which leaves the low bits free): the search goes from block to block without
    // turning numbers into places. An entry is named by its block's place and its lane.
    struct alignas(16) Block {
        float left[4], top[4], right[4], bottom[4];
        std::array<std::uint64_t, 4> nodes;
        std::array<Item, 4> items;
        std::uint32_t next;
    };
    static_assert(sizeof(Block) % 16 == 0);
    static constexpr std::uint32_t NO_BLOCK = ~std::uint32_t{0};
    // What a lane of a block not taken names (no item: it has the mask bit, and no
    // scope so high).
    static constexpr Item NO_ITEM = ~Item{0};
    // The items listed in one cell, in the order the plan placed them: blocks of the
    // store one after another from `first` to `last` (of whose lanes `fill` are taken),
    // `count` entries in all. The search reads those of the group's generation (from
    // the block `live` on) and passes over a cell that holds no batch it has not found
    // yet. A generation begins a block of its own.
    struct Cell {
        std::uint32_t first = NO_BLOCK, last = NO_BLOCK, live = NO_BLOCK;
        std::uint32_t count = 0, fill = 0;
        int generation = -1;
        // The nodes of the entries from `live` on; none once the generation is sealed.
        std::uint64_t nodes = 0;
    };
    // The cells over the items of one mask's content, as the plan found them: `size`
    // along each axis (rows GRID cells apart).
    using EdgeLanes = float __attribute__((vector_size(16)));
    struct Grid {
        // Where the first cell begins and how many cells a unit holds, and the last cell,
        // along the axis of each edge of an area taken as CellSpan orders them.
        EdgeLanes origin{}, cellsPerUnit{}, lastCell{};
        int size = GRID;
        // Whether a cell may hold more entries than a search reads.
        bool crowded = false;
        std::array<Cell, GRID * GRID> cells;
    };

    // Also for bounds that are not numbers: they cover nothing.
    static bool Empty(const Area& a) { return !(a.left < a.right && a.top < a.bottom); }
    static float Size(const Area& a) {
        return Empty(a) ? 0 : (a.right - a.left) * (a.bottom - a.top);
    }
    static Area Intersect(const Area& a, const Area& b) {
        return Area{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
    }
    // Around both, where an empty area adds nothing.
    static Area Join(const Area& a, const Area& b) {
        if (Empty(a)) return b;
        if (Empty(b)) return a;
        return Area{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
    }
    // Whether joining quads within `bounds` to the open run `open` (making it `joined`)
    // would make it overlap a run just before it that neither overlaps alone: a run is
    // one item to the plan, judged by its rectangle, so the whole run would then have
    // to follow that one where its parts need not (a row's last icon joined with the
    // next row's background would follow the first row's text).
    bool reachesBack(const Run& open, const Area& bounds, const Area& joined) const;
    // Joins quads within `area` (their own areas summing to `quadArea`; `count`
    // vertices) to the open run `r`, of a state it fits and around quads of its own,
    // when the run stays close around its quads and does not come to reach back over
    // the runs before it: whether it did. (The vertices are the caller's to take.)
    [[gnu::always_inline]] bool joinRun(Run& r, const Area& area, float quadArea,
                                        std::uint32_t count) {
        const Area joined{std::min(r.area.left, area.left), std::min(r.area.top, area.top),
                          std::max(r.area.right, area.right), std::max(r.area.bottom, area.bottom)};
        const float both = r.quadArea + quadArea;
        if (!(r.count + count <= RUN_VERTICES &&
              (joined.right - joined.left) * (joined.bottom - joined.top) <= RUN_SPREAD * both &&
              !reachesBack(r, area, joined)))
            return false;
        r.area = joined;
        r.quadArea = both;
        r.count += count;
        return true;
    }
    Corners moreVertices() {
        if (vertexCount_ + 4 > vertexRoom_) makeRoom(vertexCount_ + 4);
        const Corners at{positions_.data() + vertexCount_, looks_.data() + vertexCount_};
        vertexCount_ += 4;
        return at;
    }
    void makeRoom(std::size_t vertices);
    Corners addAnew(const State& state, const Area& bounds);
    // All of addWritten, out of line: what its quick way leaves (quads of no area or
    // spread wide, one by one; a run of plain colour taking a texture; mask writes), and
    // what goes as before when the way before no longer fits.
    Joining addWrittenApart(const State& state, const Area& area, float quadArea,
                            std::size_t quads);
    // The written quads start a run of their own.
    [[gnu::always_inline]] Joining startWritten(const State& state, const Area& area,
                                                float quadArea, std::uint32_t count) {
        // In line while there is room (most objects of a first frame start one), filled
        // in place as startRun fills it.
        if (runs_.size() == runs_.capacity()) [[unlikely]] {
            startRun(state, area, quadArea, static_cast<std::uint32_t>(vertexCount_), count,
                     Kind::Colour, open_.back());
        } else {
            Run& r = runs_.emplace_back();
            r.state = state;
            r.area = area;
            r.quadArea = quadArea;
            r.first = static_cast<std::uint32_t>(vertexCount_);
            r.count = count;
            r.kind = Kind::Colour;
            r.scope = open_.back();
            runOpen_ = true;
        }
        vertexCount_ += count;
        return Joining::Started;
    }
    void startRun(const State& state, const Area& area, float quadArea, std::uint32_t first,
                  std::uint32_t count, Kind kind, int scope);

    // Items.
    int scopeOf(Item item) const;
    Area judged(Item item) const;
    Area judgedInPlan(Item item) const;
    int rank(Item item) const;
    // Whether the plan draws the two in their paint order.
    bool keepsOrder(Item a, Item b) const;
    // Its place in paint order, to be compared.
    std::uint64_t paintPlace(Item item) const;
    static CellSpan SpanOf(const Grid& grid, const Area& area);
    // Its own span and the one within kNear of it.
    static ItemCells CellsOf(const Grid& grid, const Area& area);

    // Making a plan.
    void makePlan();
    void prepareGrids();
    void place(int run);
    // The batches of the entries that overlap the area in those cells (noting those near
    // it), passing over entries of `drawnBefore`; once one of `drawnAfter` is found, that
    // one alone.
    std::uint64_t overlapped(const Area& area, const CellRange& cells, Item item,
                             std::uint64_t drawnBefore, std::uint64_t drawnAfter);
    // The entry lies near the area searched for in that cell without overlapping it.
    void noteNear(const Grid& grid, std::uint32_t entry, const Area& wide, std::uint32_t cell,
                  Item item);
    const Block& blockAt(std::uint32_t place) const {
        return *reinterpret_cast<const Block*>(reinterpret_cast<const char*>(blocks_.data()) +
                                               place);
    }
    Block& blockAt(std::uint32_t place) {
        return *reinterpret_cast<Block*>(reinterpret_cast<char*>(blocks_.data()) + place);
    }
    Area entryArea(std::uint32_t entry) const {
        const Block& b = blockAt(entry & ~3u);
        const std::uint32_t k = entry & 3;
        return Area{b.left[k], b.top[k], b.right[k], b.bottom[k]};
    }
    // Into the cells (of the grid whose cells those are) for the group's generation.
    void enter(const Area& area, Grid& grid, const CellRange& range, int generation, int node,
               Item item);
    // A block for the cell, after its last (the store grows, so pointers into it do not
    // hold across).
    std::uint32_t newBlock(Cell& cell);
    void growBlocks(std::size_t blocks);
    int newNode(const State& state, int mask);
    std::uint64_t fitting(Group& group, const State& state);
    // The group's batch `node` took a texture: whether it fits each state anew.
    static void Refit(Group& group, int node);
    void addBefore(std::uint64_t before, int node);
    void seal(Group& group);
    void openGroup(int scope);
    void closeGroup();
    // Keeping one.
    // Whether a run now can be drawn where the plan drew that one.
    static bool Follows(const Run& now, const Run& then);
    // Whether it could be that one moved (`judgedNow`: its area as judged).
    static bool SameShape(const Run& now, const Area& judgedNow, const Run& then);
    bool planHolds(bool& sameLayout);
    // Where runs of the plan's drawing are gone (what drew them draws nothing now):
    // the plan in the runs' new numbers, when each of the others stands for one of its
    // runs, in the same order.
    bool matchRuns();
    // Notes the item as lying elsewhere unless it lies where the plan had it, moved by
    // its mask's offset.
    void checkItem(Item item, const Area& now, const Area& then, int scope);
    void findOffsets();
    // `moved`: runs went to other batches.
    bool changedOnesHold(bool& moved);
    // Into the first batch of its state whose rank lies between those, if any.
    bool moveRun(int run, int lowest, int highest);
    // The draws of the plan.
    void emit();
    void emitScope(int scope);
    void emitBatch(const Node& node, int stencil);
    void emitWrites(Kind kind, int stencil, std::size_t first, std::size_t end);
    // The indices of the quads of the vertices from `first` on.
    void appendRun(Draw& draw, std::uint32_t first, std::uint32_t count);
    void endDraw(Draw& draw);

    // What the drawing added.
    std::uint64_t id_ = 0;
    std::uint64_t number_ = 0;
    std::vector<GpuVertex::Position> positions_;
    std::vector<GpuVertex::Look> looks_;
    std::size_t vertexCount_ = 0;
    // The size of both, which every quad added is checked against.
    std::size_t vertexRoom_ = 0;
    std::vector<Run> runs_;
    bool runOpen_ = false;
    std::vector<Scope> scopes_;
    std::size_t scopeCount_ = 0;
    std::vector<Event> events_;
    std::vector<int> open_;  // the masks open, innermost last; the first is none
    int depth_ = 0;
    Kind writing_ = Kind::Colour;
    int maskScope_ = 0;  // the mask being written
    Area maskArea_;      // the bounds of the mask being added

    // The plan, and what it was made for.
    bool planned_ = false;
    // The plan's runs, with their areas as judged: the first planRunCount_ (the store
    // keeps its largest size, so that a new plan only copies the runs in).
    std::vector<Run> planRuns_;
    std::size_t planRunCount_ = 0;
    std::vector<Event> planEvents_;
    std::vector<Area> planClips_;  // by scope: the mask's bounds as judged then
    std::vector<Node> nodes_;
    std::vector<int> runNode_;              // by run: its node
    std::vector<int> nextRun_;              // by run: the next run of its node, or -1
    std::vector<int> maskNode_;             // by scope: the node that stands for it around it
    std::vector<std::vector<int>> orders_;  // by scope: its nodes in drawing order
    std::vector<Grid> grids_;               // by scope
    // The cells' entries, four to a block.
    std::vector<Block> blocks_;
    std::size_t blockCount_ = 0;
    // While the plan is made: by scope, what its content covers (found as its edges,
    // the left and top negated, four at a time) and how many items it has; the entries
    // a search found near the item past those it holds itself (with the cell they were
    // found in).
    std::vector<Area> extents_;
    std::vector<EdgeLanes> farthest_;
    std::vector<std::uint32_t> scopeItems_;
    struct NearEntry {
        const Cell* cell;
        std::uint32_t entry;
    };
    std::vector<NearEntry> nearEntries_;
    // Items that lay close to each other, without overlapping, and are drawn out of
    // their paint order: rounding might make them overlap.
    std::vector<std::pair<Item, Item>> near_;
    std::vector<Group> groups_;  // while the plan is made
    int nextRank_ = 0;

    // Keeping the plan: by scope, how far its content moved since the plan was made;
    // the items that lie elsewhere.
    std::vector<std::pair<double, double>> offsets_;
    std::vector<std::uint8_t> offsetKnown_;
    std::vector<Item> changed_;
    std::vector<std::uint8_t> runChanged_, maskChanged_;
    std::vector<int> planIndex_;  // by run of the plan: its number now, or -1
    // The cells name runs by their numbers when the plan was made: by those, their
    // numbers now, or GONE (once runs went; till then the numbers are the same).
    std::vector<Item> entryRuns_;
    bool entriesRenumbered_ = false;
    bool planKept_ = false;
    bool indicesKept_ = false;

    std::vector<Draw> draws_;
    std::vector<std::uint16_t> indices_;
    std::size_t indexCount_ = 0;
};

}  // namespace tulvane::platform::gpu
