#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "platform/gpu/GpuBatchList.h"
#include "platform/gpu/GpuBlend.h"
#include "platform/gpu/GpuMatrix.h"
#include "platform/gpu/GpuRect.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

class GpuTexture;
class GpuTextureSource;

// The quads of one display object in its own coordinates, with all that does not
// depend on where the object is drawn (texture coordinates by corner, the region of
// the texture, the mode of the quad shader) already worked out: a kind makes its list
// again only when it changes, and a frame only places the quads (see
// GpuRenderer::addQuads). The first frame after a change needs no list: the kind writes
// its quads straight into it (see GpuRenderer::QuadWriter), and makes the list when it
// is drawn again unchanged, or when the renderer asks for it.
class GpuQuadList {
public:
    GpuQuadList() = default;
    ~GpuQuadList();
    GpuQuadList(const GpuQuadList&) = delete;
    GpuQuadList& operator=(const GpuQuadList&) = delete;

    // Where a quad lies: what placing it reads.
    struct Quad {
        double left = 0, top = 0, right = 0, bottom = 0;
        // Its edges placed by a matrix that neither turns nor skews (mirrored, the left
        // edge may lie right of the right one): the numbers its vertices are written with.
        GpuBatchList::Area placedUpright(const GpuMatrix& m) const {
            return GpuBatchList::Area{
                static_cast<float>(m.a * left + m.tx), static_cast<float>(m.d * top + m.ty),
                static_cast<float>(m.a * right + m.tx), static_cast<float>(m.d * bottom + m.ty)};
        }
        // Two coordinates of one corner (x and y), or two edges of one axis, in doubles.
        using Pair = double __attribute__((vector_size(16)));
        // The left top and right bottom corners, placed, side by side.
        using Placed = float __attribute__((vector_size(16)));
        // Its corners so placed, top left, top right, bottom left, bottom right: each
        // shares its x with one neighbour and its y with another.
        [[gnu::always_inline]] void writeUpright(const GpuMatrix& m,
                                                 GpuVertex::Position* out) const {
            WriteUpright(Pair{m.a, m.d}, Pair{m.tx, m.ty}, Pair{left, top}, Pair{right, bottom},
                         out);
        }
        // The same for a quad's edges by corner, placed by an upright matrix's `scale` {a,
        // d} and `move` {tx, ty}: as placedUpright() places them (the same products and
        // sums, rounded to floats the same way), two at once, and put together in two
        // blocks of four. Answers the placed corners.
        [[gnu::always_inline]] static Placed WriteUpright(const Pair& scale, const Pair& move,
                                                          const Pair& leftTop,
                                                          const Pair& rightBottom,
                                                          GpuVertex::Position* out) {
            static_assert(sizeof(GpuVertex::Position) == 8);
            using Doubles4 = double __attribute__((vector_size(32)));
            const Doubles4 placed = __builtin_shufflevector(leftTop * scale + move,
                                                            rightBottom * scale + move, 0, 1, 2, 3);
            // Side by side, the two corners give each of the others one number.
            const Placed both = __builtin_convertvector(placed, Placed);
            const Placed upper = __builtin_shufflevector(both, both, 0, 1, 2, 1);
            const Placed lower = __builtin_shufflevector(both, both, 0, 3, 2, 3);
            std::memcpy(out, &upper, sizeof upper);
            std::memcpy(out + 2, &lower, sizeof lower);
            return both;
        }
        // Takes a quad's edges by corner into what lies around quads (`low` and `high`,
        // from infinities) and the sum of their areas, as std::min and std::max take them,
        // edge by edge: quads gathered in the same order so come to the same numbers,
        // wherever they are gathered.
        [[gnu::always_inline]] static void Gather(const Pair& leftTop, const Pair& rightBottom,
                                                  Pair& low, Pair& high, double& area) {
            low = leftTop < low ? leftTop : low;
            high = high < rightBottom ? rightBottom : high;
            const Pair size = rightBottom - leftTop;
            area += size[0] * size[1];
        }
    };
    // How it looks: what only writing its vertices afresh reads.
    struct Look {
        // By corner: top left, top right, bottom left, bottom right.
        float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
        float region[4] = {0, 0, 1, 1};  // x, y, width, height as shares of the source
        float mode = 0;                  // GpuVertex::MODE_*
        // Its corners' vertices in one premultiplied colour. Each vertex is two blocks of
        // four lanes: its texture coordinates with the region's corner, then the region's
        // size, the colour and the mode, which all four share: the blocks are put together
        // from the look's lanes as they lie, and only moved (their bits stay as they are).
        [[gnu::always_inline]] void writeCorners(const std::array<std::uint8_t, 4>& rgba,
                                                 GpuVertex::Look* out) const {
            using Block = std::uint32_t __attribute__((vector_size(16)));
            static_assert(offsetof(GpuVertex::Look, rw) == 16 && sizeof(GpuVertex::Look) == 32);
            Block us, vs, at;
            std::memcpy(&us, u, sizeof us);
            std::memcpy(&vs, v, sizeof vs);
            std::memcpy(&at, region, sizeof at);
            std::uint32_t colour, m;
            std::memcpy(&colour, rgba.data(), sizeof colour);
            std::memcpy(&m, &mode, sizeof m);
            const Block shared = __builtin_shufflevector(at, Block{colour, m, 0, 0}, 2, 3, 4, 5);
            const Block top = __builtin_shufflevector(us, vs, 0, 4, 1, 5);     // u0 v0 u1 v1
            const Block bottom = __builtin_shufflevector(us, vs, 2, 6, 3, 7);  // u2 v2 u3 v3
            auto* bytes = reinterpret_cast<std::byte*>(out);
            const auto put = [&](const Block& own) __attribute__((always_inline)) {
                std::memcpy(bytes, &own, sizeof own);
                std::memcpy(bytes + sizeof own, &shared, sizeof shared);
                bytes += sizeof(GpuVertex::Look);
            };
            put(__builtin_shufflevector(top, at, 0, 1, 4, 5));
            put(__builtin_shufflevector(top, at, 2, 3, 4, 5));
            put(__builtin_shufflevector(bottom, at, 0, 1, 4, 5));
            put(__builtin_shufflevector(bottom, at, 2, 3, 4, 5));
        }
    };

    // Whether the list was made for that version of its object and, for a list that
    // leaves out what released textures would draw (a label's glyphs), no texture was
    // released since. An object that draws nothing once its texture is released keeps
    // its list over releases.
    bool madeFor(std::uint64_t version) const {
        return madeForVersion(version) && (!withoutReleased_ || noReleaseSince());
    }
    // Whether it was made for that version, whatever was released since.
    bool madeForVersion(std::uint64_t version) const { return made_ && version_ == version; }
    // For a list that leaves out released textures, once it found that none of those
    // it holds was released since it was made: it was made for the releases so far.
    void keepOverReleases(std::uint64_t version);
    // Starts the list again for that version of its object; `withoutReleased`: it
    // leaves out quads of textures released by now.
    void restart(std::uint64_t version, std::uint32_t rgb, bool smoothing,
                 bool withoutReleased = false);

    // Room for N quads kept inside the object that owns the list, so that a list that
    // never holds more needs no memory of its own.
    template <std::size_t N>
    struct Room {
        alignas(double) std::byte bytes[N * (sizeof(Quad) + sizeof(Look))];
    };
    // The list takes its quads there until they outgrow it; the room lives as long as
    // the list (they are members of one object).
    template <std::size_t N>
    void useRoom(Room<N>& room) {
        if (count_ >= 2 || store_ != nullptr) return;
        data_ = room.bytes;
        capacity_ = N;
    }

    // Room for that many quads, added next.
    void reserve(std::size_t quads) {
        if (quads >= 2 && quads > capacity_) grow(quads);
    }
    // A quad over `rect`, in plain colour without a texture. `uv` holds the texture
    // coordinates of the corners top left, top right, bottom left, bottom right (null:
    // the whole texture), as the view shows them (a rotated region is turned here).
    void add(const GpuRect& rect, const GpuTexture* texture = nullptr,
             const GpuPoint* uv = nullptr);
    // What a quad takes of its texture (null: plain colour), worked out once for the
    // quads of one texture.
    struct Face {
        GpuTextureSource* source = nullptr;
        float region[4] = {0, 0, 1, 1};
        float mode = 0;
        bool textured = false;
        bool rotated = false;
    };
    static Face FaceOf(const GpuTexture* texture);
    // The same as add() with the face's texture.
    void add(const GpuRect& rect, const Face& face, const GpuPoint* uv);
    // How a quad of the face looks with those texture coordinates (as add() takes
    // them), for kinds that keep the looks of their quads while their places change.
    static Look LookOf(const Face& face, const GpuPoint* uv);
    // Makes the list, just restarted, of one quad whose look is worked out already:
    // what most objects draw, without the bookkeeping of adding many.
    void makeOne(const Quad& q, const Look& look, GpuTextureSource* source) {
        assert(count_ == 0 && sources_.empty());
        oneQuad_ = q;
        oneLook_ = look;
        source_ = source;
        extent_ = Extent{q.left, q.top, q.right, q.bottom, (q.right - q.left) * (q.bottom - q.top)};
        count_ = 1;
    }

    // Adds many quads of one texture source (null: plain colour) at the cost of writing
    // them: room for at most `most` quads is taken once, each quad and its look go
    // straight into the list, and the extent is kept as they go. The quads join the
    // list at end(); nothing else may change the list while a fill is under way.
    //   GpuQuadList::Fill fill(list, glyphs, source);
    //   for (...) fill.add(quad, look);
    //   fill.end();
    class Fill {
    public:
        Fill(GpuQuadList& list, std::size_t most, GpuTextureSource* source);
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;

        void add(const Quad& q, const Look& look) {
            assert(count_ < most_);
            quads_[count_] = q;
            looks_[count_] = look;
            ++count_;
            left_ = std::min(left_, q.left);
            top_ = std::min(top_, q.top);
            right_ = std::max(right_, q.right);
            bottom_ = std::max(bottom_, q.bottom);
            area_ += (q.right - q.left) * (q.bottom - q.top);
        }
        std::size_t count() const { return count_; }
        // The quads added join the list.
        void end();

    private:
        GpuQuadList& list_;
        GpuTextureSource* source_;
        std::size_t most_;
        Quad* quads_;
        Look* looks_;
        std::size_t count_ = 0;
        double left_, top_, right_, bottom_, area_ = 0;
    };

    std::span<const Quad> quads() const { return {count_ < 2 ? &oneQuad_ : manyQuads(), count_}; }
    // Around all the quads, and the sum of their areas, in the object's coordinates.
    struct Extent {
        double left, top, right, bottom;
        double area;
    };
    const Extent& extent() const { return extent_; }
    std::span<const Look> looks() const { return {count_ < 2 ? &oneLook_ : manyLooks(), count_}; }
    // The texture source of a quad (null: plain colour); mostly one for all.
    GpuTextureSource* source(std::size_t quad) const {
        return sources_.empty() ? source_ : sources_[quad];
    }
    bool oneSource() const { return sources_.empty(); }
    std::uint32_t rgb() const { return rgb_; }
    bool smoothing() const { return smoothing_; }

    // Where the renderer last wrote the list's vertices into the drawings of a frame,
    // and how: a frame that places it the same way again finds them still there, and
    // one that only moves it rewrites their positions. Two, for an object drawn twice
    // in a frame (a mask is, to be added and taken out).
    struct Placement {
        std::uint64_t drawing = 0;  // the batch list's id
        std::uint64_t number = 0;   // its drawing
        std::size_t first = 0;      // its first vertex there
        std::size_t vertices = 0;   // how many it wrote
        bool whole = false;         // every quad went in
        bool cut = false;           // cut by a mask's rectangle (see GpuRectClip)
        GpuMatrix matrix;
        std::uint32_t colour = 0;  // the premultiplied colour, a byte a channel
        GpuBlend blend = GpuBlend::Normal;
        // Around the quads as placed, and the sum of their areas.
        GpuBatchList::Area area;
        float quadArea = 0;
    };
    Placement& placement(int which) const { return placements_[static_cast<std::size_t>(which)]; }

private:
    // Room for one more quad, counted: where its place and its look are to be written.
    struct Slot {
        Quad* quad;
        Look* look;
    };
    Slot addOne();
    bool noReleaseSince() const;
    static void WriteLook(Look& look, const Face& face, const GpuPoint* uv);
    // Room for that many quads in the store, what it holds kept.
    void grow(std::size_t quads);
    Quad* manyQuads() const { return reinterpret_cast<Quad*>(data_); }
    Look* manyLooks() const { return reinterpret_cast<Look*>(data_ + capacity_ * sizeof(Quad)); }

    // What a draw asks first, whether the list is made for the object as it is, comes
    // first: next to the fields of the object that draw reads anyway.
    std::uint64_t version_ = 0;
    std::uint64_t releases_ = 0;
    bool withoutReleased_ = false;
    bool made_ = false;
    // Most objects draw one quad: it is kept here, the store holding two and more (their
    // places, then their looks, in one block: one allocation a list).
    Quad oneQuad_;
    Look oneLook_;
    std::size_t count_ = 0;
    // Its own store (see grow), of `storeClass_`.
    std::byte* store_ = nullptr;
    int storeClass_ = 0;
    std::byte* data_ = nullptr;  // the store, or the owner's room
    std::size_t capacity_ = 0;
    Extent extent_{0, 0, 0, 0, 0};
    GpuTextureSource* source_ = nullptr;
    std::vector<GpuTextureSource*> sources_;  // by quad, once they differ
    std::uint32_t rgb_ = 0xFFFFFF;
    bool smoothing_ = true;
    mutable std::array<Placement, 2> placements_;
};

}  // namespace tulvane::platform::gpu
