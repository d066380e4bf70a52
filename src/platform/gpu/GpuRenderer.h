#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/GpuBatchList.h"
#include "platform/gpu/GpuBitmap.h"
#include "platform/gpu/GpuDrawState.h"
#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuQuadProgram.h"
#include "platform/gpu/GpuRect.h"
#include "platform/gpu/GpuRectClip.h"
#include "platform/gpu/GpuTextureSource.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

class GpuGroup;
class GpuNode;
class GpuRenderTarget;
class GpuRoot;
class GpuTexture;
class GpuTextureSource;

// Draws display trees with OpenGL ES 2 in the context that is current when it is
// made. Everything becomes quads, gathered while the tree is walked into batches of
// one texture, sampling, blend mode and mask (quads of plain colour join any of
// them), and each batch is drawn with one call when the drawing ends. Batches are
// merged across paint order wherever that cannot change the picture: see
// GpuBatchList. Colours are premultiplied throughout. A mask that is a plain
// rectangle upright on the target cuts the quads of its content instead (see
// GpuRectClip); other masks go through the stencil buffer: the mask is drawn into it
// (its fragments below half alpha left out), the content is drawn where the stencil
// matches, and the mask is drawn again to take it out; masks of both ways nest.
//
// Frames of a root mostly repeat the one before. The renderer keeps a record of each
// frame, object by object, and the vertices it wrote: an object in which nothing
// changed since (display objects stamp every change, see GpuNode), drawn with the
// same blend mode, is drawn again from the record without being visited, its
// vertices left where they are, or with their positions written again where only its
// place changed and their colours where only the alpha it is drawn with did (a fade);
// and the batch plan is kept while it holds (see GpuBatchList). That
// is so for what the kinds draw themselves: an object whose class draws otherwise
// (draw() of its own, adding quads or children apart from its base's) is visited
// every frame.
class GpuRenderer {
public:
    // Null, with the reason in `error`, when the context cannot serve.
    static std::unique_ptr<GpuRenderer> Create(std::string& error);
    ~GpuRenderer();
    GpuRenderer(const GpuRenderer&) = delete;
    GpuRenderer& operator=(const GpuRenderer&) = delete;

    // The renderer made last and still alive (what render targets draw with).
    static GpuRenderer* Active();

    // Clears the framebuffer to the root's clear colour and draws the root, its
    // coordinates (0..its width and height) filling `viewport` (framebuffer pixels,
    // origin at the top left).
    void renderRoot(const GpuRoot& root, unsigned framebuffer, int width, int height,
                    const GpuRect& viewport);
    // Draws the object into a new bitmap of the given size, cleared first to the
    // straight colour and alpha: `contentToBitmap` takes the object's own coordinates
    // to bitmap pixels (its own transform is not applied; its alpha, visibility and
    // mask are).
    GpuBitmap renderToBitmap(const GpuNode& node, const GpuMatrix& contentToBitmap, int width,
                             int height, std::uint32_t clearRgb, double clearAlpha);
    // Draws onto what the target already holds: with `transform` the object's own
    // coordinates go through it, else through the object's own transform. False when
    // the target is released or a drawing is already under way.
    bool drawInto(GpuRenderTarget& target, const GpuNode& node, const GpuMatrix* transform,
                  double alpha);
    bool clearTarget(GpuRenderTarget& target, std::uint32_t rgb, double alpha);

    // Draw calls of the last drawing finished (a frame, a bitmap or a target).
    int drawCalls() const { return lastDrawCalls_; }
    // Display objects of the last frame drawn from the record of the frame before.
    int keptObjects() const { return keptObjects_; }
    // Whether masks that are plain rectangles cut their content (the default) or go
    // through the stencil as other masks do (the two show the same pixels).
    void clipRectMasks(bool on) {
        clipRectMasks_ = on;
        lastFrameRepeatable_ = false;
    }
    std::uint64_t contextId() const { return contextId_; }
    int maxTextureSize() const { return maxTextureSize_; }

    // While a drawing runs: display objects call these. (Groups draw their children
    // through their own draw().)
    void drawChild(const GpuNode& child, const GpuDrawState& parent);
    // A quad over `rect` (the object's coordinates) in a straight colour times the
    // state's alpha, textured when a texture is given. `uv` holds the texture
    // coordinates of the corners top left, top right, bottom left, bottom right
    // (null: the whole texture).
    void addQuad(const GpuDrawState& state, const GpuRect& rect, std::uint32_t rgb,
                 const GpuTexture* texture = nullptr, const GpuPoint* uv = nullptr,
                 bool smoothing = true);
    // The quads of a list, in its colour times the state's alpha: a kind's own drawing,
    // with the state its draw() was given.
    void addQuads(const GpuDrawState& state, const GpuQuadList& quads);

    // Writes the quads of the object being drawn straight into the frame, as addQuads
    // would write them from its list, for a kind whose list would be made for this
    // drawing alone: the object changed since the frame before (a new screen's objects
    // all have). Its list is left unmade; should the renderer later have to write the
    // quads afresh, it asks quadsAsDrawn(). The quads come as a list's fill takes them,
    // of one texture source and colour:
    //   if (GpuRenderer::QuadWriter* w = renderer.writeStraight(state, *this, most, source,
    //                                                          rgb, smoothing)) {
    //       for (...) w->add(quad, look);
    //       w->end();
    //   } else {
    //       renderer.addQuads(state, quads());
    //   }
    using Pair = GpuQuadList::Quad::Pair;
    class QuadWriter {
    public:
        [[gnu::always_inline]] void add(const GpuQuadList::Quad& q, const GpuQuadList::Look& look) {
            static_assert(offsetof(GpuQuadList::Quad, top) == 8 &&
                          offsetof(GpuQuadList::Quad, right) == 16 &&
                          offsetof(GpuQuadList::Quad, bottom) == 24);
            // The quad's edges are read once, and go on from here in registers.
            Pair leftTop, rightBottom;
            std::memcpy(&leftTop, &q.left, sizeof leftTop);
            std::memcpy(&rightBottom, &q.right, sizeof rightBottom);
            if (count_ >= plainUntil_) [[unlikely]]
                addApart(leftTop, rightBottom, look);
            else
                put(leftTop, rightBottom, look, true);
        }
        // The quads added are drawn.
        void end() { renderer_->endStraight(); }

    private:
        friend class GpuRenderer;
        explicit QuadWriter(GpuRenderer* renderer) : renderer_(renderer) {}
        // A quad placed by a matrix that turns, or the one from which on vertices of the
        // frame before are kept first: both rare, one comparison asks for both. It takes
        // the edges as read, not the quad, whose address given away would keep the quad
        // in memory on the way there too.
        [[gnu::noinline]] void addApart(Pair leftTop, Pair rightBottom,
                                        const GpuQuadList::Look& look);
        [[gnu::always_inline]] void put(const Pair& leftTop, const Pair& rightBottom,
                                        const GpuQuadList::Look& look, bool upright) {
            if (upright)
                GpuQuadList::Quad::WriteUpright(scale_, move_, leftTop, rightBottom, positions_);
            else
                writeTurnedCorners(leftTop, rightBottom);
            positions_ += 4;
            // Around the quads and the sum of their areas: their edges are at hand here,
            // where a pass over the rects at the end would read them all again.
            GpuQuadList::Quad::Gather(leftTop, rightBottom, low_, high_, area_);
            // Stored from the edges as read: copied whole, the quad would be kept in memory
            // to be read again.
            std::memcpy(&rects_->left, &leftTop, sizeof leftTop);
            std::memcpy(&rects_->right, &rightBottom, sizeof rightBottom);
            ++rects_;
            WriteCornerLooks(look, rgba_, looks_);
            looks_ += 4;
            ++count_;
        }
        void writeTurnedCorners(const Pair& leftTop, const Pair& rightBottom);

        // The upright matrix's scale and move, by axis (see Quad::WriteUpright).
        Pair scale_{1, 1}, move_{0, 0};
        // Around the quads added and the sum of their areas, in the object's coordinates.
        Pair low_{0, 0}, high_{0, 0};
        double area_ = 0;
        GpuRenderer* const renderer_;
        const GpuMatrix* m_ = nullptr;  // when it turns
        bool upright_ = true;
        bool open_ = false;
        GpuVertex::Position* positions_ = nullptr;
        GpuVertex::Look* looks_ = nullptr;
        GpuQuadList::Quad* rects_ = nullptr;
        std::array<std::uint8_t, 4> rgba_{};
        std::size_t count_ = 0;
        // From this quad on, it writes past its own room of the frame before.
        std::size_t keepFrom_ = 0;
        // Up to this quad, the quads are upright and nothing is to be kept first.
        std::size_t plainUntil_ = 0;
        // Placed by a matrix that turns, around the quads placed (set only then).
        GpuBatchList::Area turned_;
        float turnedArea_ = 0;
        // What the leaf takes.
        GpuTextureSource* source_ = nullptr;
        std::uint32_t rgb_ = 0;
        bool smoothing_ = true;
        GpuBlend blend_ = GpuBlend::Normal;
        std::size_t rectFirst_ = 0;
    };
    // Null where the quads must go through the object's list: see QuadWriter.
    // (In line: every label and nine-slice of a screen's first frame comes here.)
    [[gnu::always_inline]] QuadWriter* writeStraight(const GpuDrawState& state, const GpuNode& node,
                                                     std::size_t most, GpuTextureSource* source,
                                                     std::uint32_t rgb, bool smoothing);
    // The same for an object of one quad (most objects are), without a writer: false
    // where the quad must go through the object's list.
    // (In line: every picture of a screen's first frame comes here.)
    [[gnu::always_inline]] bool writeOneStraight(const GpuDrawState& state, const GpuNode& node,
                                                 const GpuQuadList::Quad& q,
                                                 const GpuQuadList::Look& look,
                                                 GpuTextureSource* source, std::uint32_t rgb,
                                                 bool smoothing);

private:
    friend class GpuGroup;

    // The looks of a quad's corners in one premultiplied colour, byte for byte as
    // GpuQuadList::Look::writeCorners writes them, but what the corners share stored
    // whole at each: every quad of a screen's first frame goes through here.
    [[gnu::always_inline]] static void WriteCornerLooks(const GpuQuadList::Look& look,
                                                        const std::array<std::uint8_t, 4>& rgba,
                                                        GpuVertex::Look* out) {
        static_assert(sizeof(GpuVertex::Look) == 32 && offsetof(GpuVertex::Look, rx) == 8 &&
                      offsetof(GpuVertex::Look, r) == 24 && offsetof(GpuVertex::Look, mode) == 28);
        // The colour and the mode, side by side as they lie in a vertex.
        unsigned char tail[8];
        std::memcpy(tail, rgba.data(), 4);
        std::memcpy(tail + 4, &look.mode, 4);
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            auto* at = reinterpret_cast<unsigned char*>(out + k);
            std::memcpy(at, &look.u[k], 4);
            std::memcpy(at + 4, &look.v[k], 4);
            std::memcpy(at + 8, look.region, 16);
            std::memcpy(at + 24, tail, 8);
        }
    }

    // One object as a frame drew it; those of what it holds follow it. Every object of
    // a screen's first frame writes one, so it holds little, in one cache line: its own
    // transform is only read when what is around it moved and it is drawn again (see
    // localOf), and what most objects do not have (a world transform that turns, an
    // alpha other than one) is kept aside (see worldOf, alphaOf).
    struct alignas(64) Record {
        const GpuNode* node = nullptr;
        // Its world transform's scale and move (a, d, tx, ty); b and c are zero, bit for
        // bit, unless `turned`.
        double a = 1, d = 1, tx = 0, ty = 0;
        std::int32_t parent = -1;
        std::int32_t end = 0;  // one past the last record of what it holds
        // Its leaves, and those of what it holds, in leaves_; its own, or -1.
        std::int32_t leafBegin = 0, leafEnd = 0, leaf = -1;
        // Its blend mode (a GpuBlend) and its flags share one byte, written whole.
        std::uint8_t blend : 3 = static_cast<std::uint8_t>(GpuBlend::Normal);
        // Drawn only by the kinds' own drawing, and without a mask, itself and all in it.
        bool replayable : 1 = true;
        // A texture it, or something in it, drew with was released since.
        bool stale : 1 = false;
        // Its own transform is in locals_.
        bool localKept : 1 = false;
        // Its world transform's b and c are in turns_.
        bool turned : 1 = false;
        // Its alpha is in fadedAlphas_ (else it is one).
        bool faded : 1 = false;
    };
    static_assert(sizeof(Record) == 64);
    // The b and c of a record's world that turns (see Record), side by side as a
    // world's columns give them.
    struct Turn {
        double b = 0, c = 0;
    };
    // The quads an object drew, and where their vertices lie. (A frame writes one for
    // each object it draws: its fields are ordered to take little room, and it takes
    // one whole cache line, found by a shift. What only the frames after read lies
    // aside, see LeafAside; the serial of its source, read only when textures were
    // released, in sourceSerials_.)
    struct alignas(64) Leaf {
        GpuTextureSource* source = nullptr;
        GpuBatchList::Area area;  // around its quads
        float quadArea = 0;       // the sum of theirs
        std::int32_t record = 0;
        std::uint32_t rectFirst = 0;  // its quads' places, copied into rects_
        std::uint32_t rectRoom = 0;   // how many fit there
        std::uint32_t first = 0;      // vertex
        std::uint32_t count = 0;      // quads
        std::uint32_t rgb = 0;        // their colour, before alpha
        // Into runs.
        GpuBatchList::Joining joining = GpuBatchList::Joining::OneByOne;
        bool whole = false;  // every quad went in
        bool cut = false;    // cut by a mask's rectangle: written afresh
        // Its object, or one around it, is not drawn: its vertices' room is passed over.
        bool hidden = false;
        // Its aside holds its list (else it was written straight: see writeLeaf), and
        // its quads' extent (else it is found from their places when it is needed).
        bool listKept = false;
        bool extentKept = false;
        // Its quads' places are in rects_ (else, one quad written straight, its place is
        // taken from its list when its extent is found).
        bool rectsKept = true;
        // Side by side as in GpuBatchList::State, which takes them together.
        bool smoothing = true;
        GpuBlend blend = GpuBlend::Normal;

        // The flags of a leaf written straight.
        void startStraight(bool smoothingOn, bool cutNow) {
            whole = true;
            cut = cutNow;
            hidden = false;
            smoothing = smoothingOn;
            // Its list is made, and its extent found, only if a frame after needs them.
            listKept = false;
            extentKept = false;
        }
    };
    static_assert(sizeof(Leaf) == 64);
    // Beside each leaf (in asides_, by the same index), what is read only when a frame
    // after draws it again at another place or afresh: a screen's first frame writes
    // none of it for the objects that write their quads straight. (As large as a leaf,
    // it is found from the leaf's place by the same offset.)
    struct alignas(64) LeafAside {
        const GpuQuadList* quads = nullptr;
        GpuQuadList::Extent extent{0, 0, 0, 0, 0};
    };

    GpuRenderer() = default;
    // A group's own drawing: its children in turn.
    void drawChildren(const GpuGroup& group, const GpuDrawState& state);
    // Where the frame draws again from the record what it can, or draws no record.
    [[gnu::noinline]] void drawChildrenVisited(const GpuGroup& group, const GpuDrawState& state);
    // Where nothing is drawn again from the record (a screen's first frame).
    [[gnu::noinline]] void drawChildrenRecorded(const GpuGroup& group, const GpuDrawState& state);
    bool replay(const GpuNode& node, const GpuMatrix& world, double alpha, GpuBlend blend);
    // Draws again from the record an object that moved (its record `top`, at `at`, now
    // at `world`) and all in it, up to the record `end`: in the alphas taken into
    // alphas_ where `kRecoloured`.
    template <bool kRecoloured>
    void replayMoved(Record& top, std::int32_t at, std::int32_t end, const GpuMatrix& world);
    // An object not drawn this frame keeps the place of its records, leaves and vertices
    // (when they still lie where this frame has come to), so that what is drawn after it
    // is drawn again from the record, and it is drawn afresh into that place when it
    // shows again.
    void keepHidden(const GpuNode& node, const GpuMatrix& world);
    // Whether that many quads written next fill only room the frame before passed over.
    bool intoHiddenRoom(std::size_t quads) const;
    // `first`: the first leaf of what is drawn again (which weighs joining the run
    // before it afresh).
    // `moved`: where it is drawn now, when it moved (its record's world), else null.
    // `recolour`: its alpha changed, so its colour is written again.
    void replayLeaf(Leaf& leaf, const Record& record, const GpuMatrix* moved, bool first,
                    bool recolour);
    // Writes the leaf's vertices afresh where this frame has come to.
    void writeLeaf(Leaf& leaf, const GpuMatrix& m);
    LeafAside& asideOf(const Leaf& leaf) {
        static_assert(sizeof(LeafAside) == sizeof(Leaf));
        return asides_.data()[&leaf - leaves_.data()];
    }
    // The extent of the leaf's quads: found from their places the first time (and the
    // places from its list, where they were not copied), and kept aside for the frames
    // after.
    const GpuQuadList::Extent& extentOf(Leaf& leaf) {
        LeafAside& aside = asideOf(leaf);
        if (!leaf.extentKept) keepExtent(leaf, aside);
        return aside.extent;
    }
    [[gnu::noinline]] void keepExtent(Leaf& leaf, LeafAside& aside);
    // Whether the object being drawn may write its quads straight (see QuadWriter).
    [[gnu::always_inline]] bool mayWriteStraight(const GpuDrawState& state, const GpuNode& node,
                                                 std::size_t most) const;
    // How many quads written next fill only room that the leaf of the frame before in
    // this place had (whose object, when it is not this one, is not drawn again from the
    // record this frame: more leaves now come before it).
    std::size_t lastRoom() const;
    void endStraight();
    // The batch list and the record take the quads just written straight at the end of
    // the vertices: the leaf, its quads' places still to be put in its room (where the
    // leaf of the frame before in its place kept its own, when they fit, else at the end
    // of rects_, room for them reserved).
    [[gnu::always_inline]] Leaf& addStraight(const GpuBatchList::State& state, std::uint32_t rgb,
                                             std::size_t n, GpuBatchList::Area around, float area);
    // The corners of one quad placed by a matrix that turns it, around them and their area.
    [[gnu::noinline]] void writeOneTurned(const GpuMatrix& m, const GpuQuadList::Quad& q,
                                          GpuVertex::Position* out, GpuBatchList::Area& around,
                                          float& area);
    // The leaves of the record and what it holds, to where this frame's have come.
    void moveLeavesDown(std::int32_t at);
    // The transform of a record's object to its parent's coordinates, for drawing it
    // again: taken from the object (unchanged since it was recorded, or it would not be
    // drawn again) the first time, and kept beside the record for the frames after.
    const GpuMatrix& localOf(std::int32_t index) {
        if (!records_[static_cast<std::size_t>(index)].localKept) keepLocal(index);
        return locals_[static_cast<std::size_t>(index)];
    }
    void keepLocal(std::int32_t index);
    // What a record keeps aside, in its place beside records_.
    Turn& turnOf(const Record& r) {
        return turns_[static_cast<std::size_t>(&r - records_.data())];
    }
    const Turn& turnOf(const Record& r) const {
        return turns_[static_cast<std::size_t>(&r - records_.data())];
    }
    double& fadedAlphaOf(const Record& r) {
        return fadedAlphas_[static_cast<std::size_t>(&r - records_.data())];
    }
    double fadedAlphaOf(const Record& r) const {
        return fadedAlphas_[static_cast<std::size_t>(&r - records_.data())];
    }
    // A world transform as the columns of its matrix, (a, b), (c, d) and (tx, ty): how
    // the records of what moved take theirs, two numbers at a time.
    using Doubles2 = double __attribute__((vector_size(16)));
    struct Columns {
        Doubles2 first, second, third;
    };
    // The record's world in columns.
    Columns columnsOf(const Record& r) const;
    // Sets the record's world, telling whether it changed (as !sameWorld would).
    bool moveTo(Record& r, const Columns& world);
    GpuMatrix worldOf(const Record& r) const {
        if (r.turned) {
            const Turn& turn = turnOf(r);
            return GpuMatrix{r.a, turn.b, turn.c, r.d, r.tx, r.ty};
        }
        return GpuMatrix{r.a, 0, 0, r.d, r.tx, r.ty};
    }
    double alphaOf(const Record& r) const {
        return r.faded ? fadedAlphaOf(r) : 1;
    }
    // As worldOf(r) == world would be.
    bool sameWorld(const Record& r, const GpuMatrix& world) const {
        if (!(r.a == world.a && r.d == world.d && r.tx == world.tx && r.ty == world.ty))
            return false;
        if (!r.turned) return world.b == 0 && world.c == 0;
        const Turn& turn = turnOf(r);
        return turn.b == world.b && turn.c == world.c;
    }
    // Bit for bit zero: a negative zero is kept aside, for the products to come out as
    // they did.
    static bool Turns(const GpuMatrix& m) {
        return (std::bit_cast<std::uint64_t>(m.b) | std::bit_cast<std::uint64_t>(m.c)) != 0;
    }
    void setWorld(Record& r, const GpuMatrix& world) {
        r.a = world.a;
        r.d = world.d;
        r.tx = world.tx;
        r.ty = world.ty;
        if (r.turned || Turns(world)) {
            turnOf(r) = Turn{world.b, world.c};
            r.turned = true;
        }
    }
    // Sets the record's alpha, telling whether it changed.
    bool recolourTo(Record& r, double alpha) {
        if (r.faded) {
            double& kept = fadedAlphaOf(r);
            const bool changed = alpha != kept;
            kept = alpha;
            return changed;
        }
        if (alpha == 1) return false;
        fadedAlphaOf(r) = alpha;
        r.faded = true;
        return true;
    }
    // The alphas the records of an object drawn again in another alpha take, into
    // alphas_: false when one comes to nothing.
    bool takeAlphas(std::int32_t at, double alpha);
    // Where a leaf's quads lie: copied when the leaf is recorded (a picture's one quad
    // written straight: when its extent is first found), and kept there while it is
    // drawn again.
    const GpuQuadList::Quad* leafRects(const Leaf& leaf) const {
        return rects_.data() + leaf.rectFirst;
    }
    // Marks the records of the frame before that drew with a texture released since,
    // and those around them: false when the releases are not known one by one.
    bool markReleased();
    // Drops the places of leaves no longer drawn, once they are many.
    void compactRects();
    [[gnu::always_inline]] inline std::int32_t beginRecord(const GpuNode& node,
                                                           const GpuDrawState& state);
    [[gnu::cold, gnu::noinline]] void growRecords();
    [[gnu::always_inline]] inline void endRecord(std::int32_t index);
    // The object being recorded drew in a way of its own.
    void notReplayable();
    void recordLeaf(const GpuDrawState& state, const GpuQuadList& quads,
                    const GpuQuadList::Placement& placed, GpuBatchList::Joining joining);
    // The next leaf, of the object being recorded (the places of its quads still those
    // the leaf of the frame before in its place had).
    Leaf& newLeaf(GpuTextureSource* source, bool oneSource, std::uint32_t rgb, bool smoothing,
                  std::size_t quads);
    // Whether the leaf of the frame before in the next place had room for that many
    // quads' places.
    bool lastRectRoomFits(std::size_t quads) const {
        return leafCount_ < lastLeafCount_ &&
               leaves_[static_cast<std::size_t>(leafCount_)].rectRoom >= quads;
    }
    // Room for that many quads' places at the end of rects_; taken by the leaf.
    void reserveRects(std::size_t quads) {
        if (rects_.size() < rectEnd_ + quads) growRects(quads);
    }
    [[gnu::noinline]] void growRects(std::size_t quads);
    [[gnu::cold, gnu::noinline]] void growLeaves();
    void takeRectRoom(Leaf& leaf, std::size_t quads);
    bool init(std::string& error);
    void beginPass(GpuBatchList& batches, unsigned framebuffer, int width, int height);
    void beginGl(unsigned framebuffer, int width, int height);
    // Walks the root, drawing again what it can from the frame before's record.
    void drawFrame(const GpuRoot& root, const GpuMatrix& world, std::uint64_t releases,
                   std::uint64_t fonts);
    // The draws of the batch list, from the buffers as they are.
    void drawBatches();
    // Whether the GL buffers hold what the last frame drew.
    bool buffersHoldLastFrame() const;
    void endPass();
    void drawNodeAt(const GpuNode& node, const GpuMatrix& world, double parentAlpha,
                    GpuBlend parentBlend);
    // `state` comes with the parent's alpha and blend mode, which the object's own
    // then take over (made once, by the caller, for each object drawn).
    void drawNode(const GpuNode& node, GpuDrawState& state);
    // Into a record of its own (its index).
    std::int32_t drawRecorded(const GpuNode& node, const GpuDrawState& state);
    [[gnu::always_inline]] inline std::int32_t recordAndDraw(const GpuNode& node,
                                                             const GpuDrawState& state);
    // Where the frame before may have drawn it, and it is not drawn again from there.
    void drawAfresh(const GpuNode& node, const GpuDrawState& state);
    void drawMasked(const GpuNode& node, const GpuDrawState& state);
    void writeMask(const GpuNode& mask, const GpuMatrix& world, bool add);
    // Quads that are not upright where a rectangle cuts: drawn inside a stencil of the
    // rectangle (added before them and taken out after).
    GpuBatchList::Joining writeInClipStencil(const GpuMatrix& m, const GpuQuadList& quads,
                                             GpuBlend blend, GpuQuadList::Placement* keep);
    void writeClipRect(bool add);
    // Quads wholly outside the rectangle that cuts them: their room is passed over.
    GpuBatchList::Joining writeMissed(const GpuMatrix& m, std::size_t quads,
                                      const GpuBatchList::State& state,
                                      GpuQuadList::Placement* keep);
    // Notes where a list's quads were written in this drawing, for drawing them again.
    void keepPlacement(GpuQuadList::Placement& keep, const GpuMatrix& m, std::size_t first,
                       std::size_t vertices, bool cut, GpuBlend blend,
                       const GpuBatchList::Area& area, float quadArea) const;
    void submit();
    void applyStencil(GpuBatchList::Kind kind, int stencil);
    // Whether the source is in GPU memory here (putting it there when it is not).
    bool ready(GpuTextureSource& source) {
        const auto& gl = source.gl();
        return (gl.context == contextId_ && !gl.failed && !source.released()) || prepare(source);
    }
    bool prepare(GpuTextureSource& source);
    bool makeRenderStorage(GpuTextureSource& source);
    void applyBlend(GpuBlend blend);
    GpuBlend quadBlend(const GpuDrawState& state) const {
        if (writingMask_ || state.blend == GpuBlend::Inherit) return GpuBlend::Normal;
        return state.blend;
    }
    // Makes `colour_` the premultiplied colour. Quads come in runs of one colour (a
    // label's glyphs, a nine-slice's parts, pictures): mostly it is already. Where it
    // is not, it is mostly opaque (a label's between pictures): its channels as they
    // are, set in line, where a call would first save what the caller holds.
    void useColour(std::uint32_t rgb, double alpha) {
        if (rgb == colourRgb_ && alpha == colourAlpha_) return;
        if (alpha >= 1) {
            colourRgb_ = rgb;
            colourAlpha_ = alpha;
            colour_ = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb), 255};
            colourBytes_ = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u;
        } else {
            setColour(rgb, alpha);
        }
    }
    void setColour(std::uint32_t rgb, double alpha);
    // The ways addQuads writes a list's vertices.
    const GpuQuadList::Placement& placeQuads(const GpuMatrix& m, const GpuQuadList& quads,
                                             GpuBlend blend, GpuBatchList::Joining& joining);
    GpuBatchList::Joining writeQuads(const GpuMatrix& m, const GpuQuadList& quads, GpuBlend blend,
                                     GpuQuadList::Placement* keep);
    // Vertices already written by the frame before: their positions are written
    // again when they moved.
    GpuBatchList::Joining moveQuads(const GpuMatrix& m, const GpuQuadList& quads, GpuBlend blend,
                                    GpuQuadList::Placement& placed);
    void collectDead();
    // Sends what changed of the vertices to the buffers the draws will read.
    void uploadVertices();
    // Writing where the frame before wrote something else would lose what it wrote
    // further on, which objects drawn again may still take over: from the first such
    // place on, the vertices of the frame before are set aside first.
    void keepOldVertices();

    std::unique_ptr<GpuQuadProgram> program_;
    unsigned indexBuffer_ = 0, white_ = 0;
    std::uint64_t contextId_ = 0;
    int maxTextureSize_ = 0;
    bool packedStencil_ = false;

    bool inPass_ = false;
    int lastDrawCalls_ = 0;
    // Frames of a root, and the other drawings (bitmaps, targets), apart: what one
    // frame keeps for the next stays with frames.
    GpuBatchList frames_, others_;
    GpuBatchList* batches_ = &frames_;
    // Vertices written (from begin to end), in one stream.
    struct Span {
        std::size_t begin = 0, end = 0;
        void add(std::size_t first, std::size_t count) {
            if (count == 0) return;
            if (begin == end) {
                begin = first;
                end = first + count;
            } else {
                begin = std::min(begin, first);
                end = std::max(end, first + count);
            }
        }
    };
    // A pair of buffers for the two streams, and which drawing of which list they hold.
    struct Streams {
        unsigned positions = 0, looks = 0;
        std::uint64_t list = 0, number = 0;
        std::size_t vertices = 0;
    };
    // Frames go to two pairs in turn, so that a frame's upload never has to wait for
    // the one before to be drawn, and only what was written since the pair's frame is
    // sent; other drawings go to a pair of their own.
    std::array<Streams, 3> streams_;
    int frameStreams_ = 0;
    const Streams* drawingStreams_ = nullptr;
    // What the drawing under way wrote, and what the frame before did.
    Span positionsWritten_, looksWritten_, lastPositions_, lastLooks_;
    const GpuBatchList* indexBufferHolds_ = nullptr;
    bool writingMask_ = false;
    // The state last set while batches are drawn.
    GpuBlend appliedBlend_ = GpuBlend::Inherit;
    bool stencilTest_ = false, stencilWrite_ = false;
    int stencilRef_ = -1;
    unsigned stencilOp_ = 0;
    // The colour of the last quad, premultiplied.
    std::uint32_t colourRgb_ = 0;
    double colourAlpha_ = 0;
    std::array<std::uint8_t, 4> colour_{0, 0, 0, 0};
    std::uint32_t colourBytes_ = 0;  // the same, packed
    std::vector<const GpuNode*> masksInUse_;
    GpuRectClip clip_;
    bool clipRectMasks_ = true;

    // The records of the frame under way, written over those of the frame before
    // (which stay valid up to where this one has come).
    bool recording_ = false;
    // Objects may write their quads straight (see mayWriteStraight): a frame's record is
    // under way, outside a mask's writing and an open writer. Asked for every object
    // drawn, it is kept as one flag.
    bool straight_ = false;
    std::vector<Record> records_;
    std::int32_t recordRoom_ = 0;      // records_.size(), which every new record is checked against
    std::vector<GpuMatrix> locals_;    // beside records_ (see localOf)
    std::vector<Turn> turns_;          // beside records_ (see Record)
    std::vector<double> fadedAlphas_;  // the same
    std::vector<Leaf> leaves_;
    std::vector<LeafAside> asides_;  // beside leaves_
    // Beside leaves_: the serial of each leaf's source (0: plain colour), or that its
    // quads' sources differ.
    std::vector<std::uint64_t> sourceSerials_;
    static constexpr std::uint64_t kSeveralSources = std::numeric_limits<std::uint64_t>::max();
    std::int32_t leafRoom_ = 0;  // leaves_.size(), which every new leaf is checked against
    // The quads of the leaves, each leaf's together, mostly in paint order (where
    // replaying reads them one after another).
    std::vector<GpuQuadList::Quad> rects_;
    std::size_t rectEnd_ = 0;    // what is taken
    std::size_t liveRects_ = 0;  // of that, the leaves of the last frame's
    // What rects_ is packed into (see compactRects).
    std::vector<GpuQuadList::Quad> spareRects_;
    std::int32_t recordCount_ = 0, leafCount_ = 0;
    std::int32_t lastRecordCount_ = 0, lastLeafCount_ = 0;
    int keptObjects_ = 0;
    // The record of the object being drawn, or -1; those around it follow from its
    // parent.
    std::int32_t openRecord_ = -1;
    const GpuDrawState* drawing_ = nullptr;  // the state given to the object being recorded
    // What a record can be drawn again from: changes stamped up to the reading taken
    // when the frame before began, with textures and fonts as they were then.
    bool replayAllowed_ = false;
    std::uint64_t lastReading_ = 0;
    std::uint64_t lastReleases_ = 0, lastFonts_ = 0;
    GpuQuadList::Placement scratchPlacement_;
    QuadWriter writer_{this};
    std::vector<double> alphas_;
    std::vector<std::uint64_t> released_;
    // The vertices of the frame before, from where this frame first wrote over what
    // it had not written itself (see keepOldVertices).
    std::vector<GpuVertex::Position> oldPositions_;
    std::vector<GpuVertex::Look> oldLooks_;
    std::size_t oldFrom_ = 0, oldEnd_ = 0;
    bool oldKept_ = false;
    std::size_t lastVertexCount_ = 0;

    // Where a frame went: a frame of the same root to the same place, with nothing
    // changed, is the last one again.
    struct Target {
        const GpuRoot* root = nullptr;
        unsigned framebuffer = 0;
        int width = 0, height = 0;
        GpuMatrix world;
        friend bool operator==(const Target&, const Target&) = default;
    };
    Target lastTarget_;
    const GpuRoot* frameRoot_ = nullptr;
    // Drawn only by the kinds' own drawing, with masks of its own tree.
    bool frameRepeatable_ = false, lastFrameRepeatable_ = false;
};

// What a first frame does for every object it draws, in line where the kinds call it.

inline bool GpuRenderer::mayWriteStraight(const GpuDrawState& state, const GpuNode& node,
                                          std::size_t most) const {
    // Only into a frame's record, by the object being recorded, once: what a bitmap, a
    // target or a mask draws, and what an object draws beyond one list, goes through
    // lists. Quads turned inside a rectangle that cuts may need its stencil first.
    if (!straight_ || most == 0 || &state != drawing_ || openRecord_ < 0) return false;
    const Record& r = records_[static_cast<std::size_t>(openRecord_)];
    if (r.node != &node || r.leaf >= 0) return false;
    if (clip_.active() && !GpuRectClip::Upright(state.matrix)) return false;
    // Unchanged, the object is drawn again from the record, or visited again: its list
    // then serves the frames after, and is made now.
    return !replayAllowed_ || node.changedAt_ > lastReading_;
}

inline GpuRenderer::QuadWriter* GpuRenderer::writeStraight(const GpuDrawState& state,
                                                           const GpuNode& node, std::size_t most,
                                                           GpuTextureSource* source,
                                                           std::uint32_t rgb, bool smoothing) {
    if (!mayWriteStraight(state, node, most) || (source && !ready(*source))) return nullptr;
    QuadWriter& w = writer_;
    // Past its own room, it writes over vertices of the frame before that something
    // drawn again may still take over: they are kept first. (Room is taken for most
    // quads, but a label's spaces, say, draw none.)
    w.keepFrom_ = std::numeric_limits<std::size_t>::max();
    if (replayAllowed_) {
        w.keepFrom_ = lastRoom();
        if (w.keepFrom_ == 0) {
            keepOldVertices();
            w.keepFrom_ = std::numeric_limits<std::size_t>::max();
        }
    }
    useColour(rgb, state.alpha);
    w.upright_ = GpuRectClip::Upright(state.matrix);
    w.scale_ = Pair{state.matrix.a, state.matrix.d};
    w.move_ = Pair{state.matrix.tx, state.matrix.ty};
    if (!w.upright_) {
        w.m_ = &state.matrix;
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        w.turned_ = GpuBatchList::Area{kInfinity, kInfinity, -kInfinity, -kInfinity};
        w.turnedArea_ = 0;
    }
    constexpr double kInf = std::numeric_limits<double>::infinity();
    w.low_ = Pair{kInf, kInf};
    w.high_ = Pair{-kInf, -kInf};
    w.area_ = 0;
    w.open_ = true;
    straight_ = false;
    // The quads' places go where the leaf in this place kept its own, when they fit.
    if (lastRectRoomFits(most)) {
        w.rectFirst_ = leaves_[static_cast<std::size_t>(leafCount_)].rectFirst;
    } else {
        reserveRects(most);
        w.rectFirst_ = rectEnd_;
    }
    w.rects_ = rects_.data() + w.rectFirst_;
    const GpuBatchList::Corners out = batches_->room(most);
    w.positions_ = out.position;
    w.looks_ = out.look;
    w.rgba_ = colour_;
    w.count_ = 0;
    w.plainUntil_ = w.upright_ ? w.keepFrom_ : 0;
    w.source_ = source;
    w.rgb_ = rgb;
    w.smoothing_ = smoothing;
    w.blend_ = quadBlend(state);
    return &w;
}

inline GpuRenderer::Leaf& GpuRenderer::addStraight(const GpuBatchList::State& state,
                                                   std::uint32_t rgb, std::size_t n,
                                                   GpuBatchList::Area around, float area) {
    const std::size_t first = batches_->vertexCount();
    const std::int32_t index = leafCount_++;
    if (leafCount_ > leafRoom_) growLeaves();
    Leaf& l = leaves_[static_cast<std::size_t>(index)];
    records_[static_cast<std::size_t>(openRecord_)].leaf = index;
    // The quads' places go where the leaf in this place kept its own, when they fit.
    std::uint32_t rectFirst = 0, rectRoom = 0;
    if (index < lastLeafCount_ && l.rectRoom >= n) {
        rectFirst = l.rectFirst;
        rectRoom = l.rectRoom;
    } else {
        reserveRects(n);
        rectFirst = static_cast<std::uint32_t>(rectEnd_);
        rectRoom = static_cast<std::uint32_t>(n);
        rectEnd_ += n;
    }
    liveRects_ += rectRoom;
    // Field by field: every object of a screen's first frame writes one, and one made
    // aside would be copied over. What does not hang on the runs goes first.
    l.source = state.texture;
    sourceSerials_[static_cast<std::size_t>(index)] = state.texture ? state.texture->serial() : 0;
    l.record = openRecord_;
    l.rectFirst = rectFirst;
    l.rectRoom = rectRoom;
    l.first = static_cast<std::uint32_t>(first);
    l.count = static_cast<std::uint32_t>(n);
    l.rgb = rgb;
    l.blend = state.blend;
    if (clip_.active() && clip_.misses(around)) {
        // Wholly outside the rectangle that cuts it: its room is passed over.
        batches_->skip(4 * n);
        l.startStraight(state.smoothing, true);
        l.area = GpuBatchList::Area{};
        l.quadArea = 0;
        l.joining = GpuBatchList::Joining::OneByOne;
        return l;
    }
    // A frame that draws nothing again notes its range once, at its end.
    if (replayAllowed_) {
        positionsWritten_.add(first, 4 * n);
        looksWritten_.add(first, 4 * n);
    }
    bool cut = false;
    if (clip_.active()) {
        const GpuBatchList::Corners out = batches_->room(n);
        cut = clip_.cutWritten(out.position, out.look, n, around, area);
    }
    l.joining = batches_->addWritten(state, around, area, n);
    l.startStraight(state.smoothing, cut);
    l.area = around;
    l.quadArea = area;
    return l;
}

inline bool GpuRenderer::writeOneStraight(const GpuDrawState& state, const GpuNode& node,
                                          const GpuQuadList::Quad& q, const GpuQuadList::Look& look,
                                          GpuTextureSource* source, std::uint32_t rgb,
                                          bool smoothing) {
    if (!mayWriteStraight(state, node, 1) || (source && !ready(*source))) return false;
    // Past its own room of the frame before, it writes over vertices that something
    // drawn again may still take over: they are kept first.
    if (replayAllowed_ && lastRoom() == 0) keepOldVertices();
    useColour(rgb, state.alpha);
    const GpuMatrix& m = state.matrix;
    const GpuBatchList::Corners out = batches_->room(1);
    GpuBatchList::Area around;
    float area;
    if (GpuRectClip::Upright(m)) {
        // The edges its corners are written with are those of its bounds (see
        // UprightCover), placed once for both, as a writer places them.
        using Placed = GpuQuadList::Quad::Placed;
        using Floats2 = float __attribute__((vector_size(8)));
        const Placed both =
            GpuQuadList::Quad::WriteUpright(Pair{m.a, m.d}, Pair{m.tx, m.ty}, Pair{q.left, q.top},
                                            Pair{q.right, q.bottom}, out.position);
        const Floats2 topLeft = __builtin_shufflevector(both, both, 0, 1);
        const Floats2 bottomRight = __builtin_shufflevector(both, both, 2, 3);
        // As std::min and std::max take them, edge by edge.
        const Floats2 low = bottomRight < topLeft ? bottomRight : topLeft;
        const Floats2 high = topLeft < bottomRight ? bottomRight : topLeft;
        const Placed edges = __builtin_shufflevector(low, high, 0, 1, 2, 3);
        around = std::bit_cast<GpuBatchList::Area>(edges);
        // Its area weighed by the scale, as a writer weighs its quads' (see
        // UprightCover).
        area = static_cast<float>((q.right - q.left) * (q.bottom - q.top) * std::abs(m.a * m.d));
    } else {
        writeOneTurned(m, q, out.position, around, area);
    }
    WriteCornerLooks(look, colour_, out.look);
    // (Never while a mask is written: see mayWriteStraight.)
    const GpuBlend blend = state.blend == GpuBlend::Inherit ? GpuBlend::Normal : state.blend;
    Leaf& l = addStraight(GpuBatchList::State{source, smoothing, blend}, rgb, 1, around, area);
    // Its place is only read where it is drawn again at another place: taken from its
    // list then (see keepExtent), it is not copied now.
    l.rectsKept = false;
    return true;
}

}  // namespace tulvane::platform::gpu
