/*
 * Gathers an object's quads, each as a place and a look, along with the extent around them and
 * their texture sources. restart() empties the list for a version, then add() or a Fill appends to
 * it. A lone quad lives in the list's own members; from two on, all lie in one block, places first
 * and looks after them. Blocks come from the owner's room or from shared free lists, and go back
 * to those when the list outgrows them or is destroyed.
 */
#include "platform/gpu/GpuQuadList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTextureSource.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

bool GpuQuadList::noReleaseSince() const {
    return releases_ == GpuTextureSource::Releases();
}

void GpuQuadList::keepOverReleases(std::uint64_t version) {
    if (made_ && version_ == version) releases_ = GpuTextureSource::Releases();
}

void GpuQuadList::restart(std::uint64_t version, std::uint32_t rgb, bool smoothing,
                          bool withoutReleased) {
    // The block and its capacity are left alone, so a list remade with no more quads than fit
    // takes no new memory.
    count_ = 0;
    extent_ = Extent{0, 0, 0, 0, 0};
    source_ = nullptr;
    sources_.clear();
    rgb_ = rgb;
    smoothing_ = smoothing;
    version_ = version;
    releases_ = GpuTextureSource::Releases();
    withoutReleased_ = withoutReleased;
    made_ = true;
    // Where its vertices were stays known; what they hold is stale.
    for (Placement& p : placements_) p.whole = false;
}

namespace {

// Stores of lists, kept by class when their lists go: a screen's objects go with it,
// and the next screen's take their places, so that a screen's first frame does not
// wait on the allocator object by object. Class k holds 4 << k quads; larger lists
// have stores of their own. Lists are made and dropped on the one thread that draws.
class Stores {
public:
    static constexpr int CLASSES = 12;
    // A free list may hold this many stores: past it, they go back to the allocator.
    static constexpr std::size_t KEPT = 4096;

    static std::size_t Quads(int storeClass) { return std::size_t{4} << storeClass; }
    // The smallest class that holds that many: 5 quads give class 1, with room for 8. Above 8192
    // quads the answer is CLASSES itself, which take() and give() treat as not pooled.
    static int ClassFor(std::size_t quads) {
        int k = 0;
        while (k < CLASSES && Quads(k) < quads) ++k;
        return k;
    }
    static std::size_t Bytes(std::size_t quads) {
        return quads * (sizeof(GpuQuadList::Quad) + sizeof(GpuQuadList::Look));
    }
    // For a pooled class, `quads` has to be the full Quads(storeClass): a later taker gets the
    // store by its class alone and counts on that size. A reused store still holds its old bytes.
    std::byte* take(int storeClass, std::size_t quads) {
        if (storeClass < CLASSES && !free_[storeClass].empty()) {
            std::byte* store = free_[storeClass].back();
            free_[storeClass].pop_back();
            return store;
        }
        return new std::byte[Bytes(quads)];
    }
    void give(std::byte* store, int storeClass) {
        if (storeClass < CLASSES && free_[storeClass].size() < KEPT)
            free_[storeClass].push_back(store);
        else
            delete[] store;
    }

private:
    std::array<std::vector<std::byte*>, CLASSES> free_;
};

// Never destroyed: lists held by static objects may go after anything else.
Stores& TheStores() {
    static Stores* stores = new Stores();
    return *stores;
}

}  // namespace

GpuQuadList::~GpuQuadList() {
    // Only store_ is given back: data_ may point into the owner's room, which does not belong to
    // the list.
    if (store_) TheStores().give(store_, storeClass_);
}

void GpuQuadList::grow(std::size_t quads) {
    // Looks start right behind the last place, so the places must end where a Look may be aligned.
    // The memcpy calls below need both types trivially copyable.
    static_assert(alignof(Look) <= alignof(Quad) && sizeof(Quad) % alignof(Look) == 0);
    static_assert(std::is_trivially_copyable_v<Quad> && std::is_trivially_copyable_v<Look>);
    // Doubling keeps repeated adding cheap: with a capacity of 4, asking for 5 gives wanted = 8
    // and class 1. A list too large for the classes gets exactly `wanted`.
    const std::size_t wanted = std::max({quads, 2 * capacity_, std::size_t{4}});
    const int storeClass = Stores::ClassFor(wanted);
    const std::size_t capacity = storeClass < Stores::CLASSES ? Stores::Quads(storeClass) : wanted;
    std::byte* store = TheStores().take(storeClass, capacity);
    // Must run before capacity_ changes and the old store is given back, because manyLooks() finds
    // the old looks through the old capacity. A lone quad is not in the block, so the callers move
    // it themselves.
    if (count_ >= 2) {
        std::memcpy(store, manyQuads(), count_ * sizeof(Quad));
        std::memcpy(store + capacity * sizeof(Quad), manyLooks(), count_ * sizeof(Look));
    }
    if (store_) TheStores().give(store_, storeClass_);
    store_ = store;
    storeClass_ = storeClass;
    data_ = store_;
    capacity_ = capacity;
}

GpuQuadList::Slot GpuQuadList::addOne() {
    if (count_ == 0) {
        count_ = 1;
        return Slot{&oneQuad_, &oneLook_};
    }
    // Growing comes before the pointers are taken, as it moves the block and shifts where the
    // looks begin.
    if (count_ + 1 > capacity_) grow(count_ + 1);
    Quad* quads = manyQuads();
    Look* looks = manyLooks();
    // The second quad brings the first into the block, even when nothing grew: after a restart,
    // slot 0 of a kept block holds an old quad.
    if (count_ == 1) {
        quads[0] = oneQuad_;
        looks[0] = oneLook_;
    }
    const std::size_t at = count_++;
    return Slot{quads + at, looks + at};
}

GpuQuadList::Face GpuQuadList::FaceOf(const GpuTexture* texture) {
    Face face;
    if (!texture) {
        face.mode = GpuVertex::MODE_COLOR;
        return face;
    }
    // A plain pointer: neither the face nor the list keeps the source alive.
    face.source = texture->source().get();
    face.textured = true;
    face.mode = texture->repeat() ? GpuVertex::MODE_REPEAT : GpuVertex::MODE_CLAMP;
    const auto& r = texture->regionInSource();
    for (int i = 0; i < 4; ++i) face.region[i] = r[static_cast<std::size_t>(i)];
    face.rotated = texture->rotated();
    return face;
}

void GpuQuadList::add(const GpuRect& rect, const GpuTexture* texture, const GpuPoint* uv) {
    add(rect, FaceOf(texture), uv);
}

void GpuQuadList::add(const GpuRect& rect, const Face& face, const GpuPoint* uv) {
    GpuTextureSource* source = face.source;
    // One pointer serves while all quads share a source. The first that differs spells it out for
    // the earlier ones: two quads of A and then one of B give {A, A, B}. This needs count_ without
    // the new quad, so it comes before addOne().
    if (count_ == 0) {
        source_ = source;
    } else if (sources_.empty() && source != source_) {
        sources_.assign(count_, source_);
    }
    if (!sources_.empty()) sources_.push_back(source);
    const Quad q{rect.x, rect.y, rect.right(), rect.bottom()};
    // The first quad sets the extent outright; joined to the zeros of restart(), a quad from 100
    // to 110 would give an extent from 0 to 110.
    if (count_ == 0) {
        extent_ = Extent{q.left, q.top, q.right, q.bottom, 0};
    } else {
        extent_.left = std::min(extent_.left, q.left);
        extent_.top = std::min(extent_.top, q.top);
        extent_.right = std::max(extent_.right, q.right);
        extent_.bottom = std::max(extent_.bottom, q.bottom);
    }
    extent_.area += (q.right - q.left) * (q.bottom - q.top);
    const Slot slot = addOne();
    *slot.quad = q;
    WriteLook(*slot.look, face, uv);
}

GpuQuadList::Look GpuQuadList::LookOf(const Face& face, const GpuPoint* uv) {
    Look look;
    WriteLook(look, face, uv);
    return look;
}

void GpuQuadList::WriteLook(Look& look, const Face& face, const GpuPoint* uv) {
    static constexpr Look kWhole;
    look.mode = face.mode;
    std::copy_n(face.textured ? face.region : kWhole.region, 4, look.region);
    // A rotated face without coordinates does not stop here: its whole corners still have to be
    // turned below.
    if (!face.textured || (!uv && !face.rotated)) {
        std::copy_n(kWhole.u, 4, look.u);
        std::copy_n(kWhole.v, 4, look.v);
        return;
    }
    static const GpuPoint kWholeCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const GpuPoint* t = uv ? uv : kWholeCorners;
    if (!face.rotated) {
        for (int i = 0; i < 4; ++i) {
            look.u[i] = static_cast<float>(t[i].x);
            look.v[i] = static_cast<float>(t[i].y);
        }
        return;
    }
    // A rotated region is stored turned anticlockwise: the view's (s, t) lies at
    // (t, 1 - s) of the stored rectangle.
    for (int i = 0; i < 4; ++i) {
        // The view's top left (0, 0) is read at (0, 1), and its top right (1, 0) at (0, 0).
        look.u[i] = static_cast<float>(t[i].y);
        look.v[i] = static_cast<float>(1 - t[i].x);
    }
}

// The edges start at infinities, so the first quad added replaces all four. The list's count,
// extent and sources stay as they were until end(), so a fill dropped before that adds nothing.
GpuQuadList::Fill::Fill(GpuQuadList& list, std::size_t most, GpuTextureSource* source)
    : list_(list),
      source_(source),
      most_(most),
      left_(std::numeric_limits<double>::infinity()),
      top_(left_),
      right_(-left_),
      bottom_(-left_) {
    if (list.count_ + most < 2) {
        // At most the one quad kept in the list itself.
        quads_ = &list.oneQuad_;
        looks_ = &list.oneLook_;
        return;
    }
    if (list.count_ + most > list.capacity_) list.grow(list.count_ + most);
    // The lone quad is copied, not moved out: if the fill adds nothing, the count stays 1 and
    // quads() still reads oneQuad_.
    if (list.count_ == 1) {
        list.manyQuads()[0] = list.oneQuad_;
        list.manyLooks()[0] = list.oneLook_;
    }
    // These point into the block, so growing the list during the fill would leave them dangling.
    quads_ = list.manyQuads() + list.count_;
    looks_ = list.manyLooks() + list.count_;
}

void GpuQuadList::Fill::end() {
    if (count_ == 0) return;
    GpuQuadList& list = list_;
    const std::size_t before = list.count_;
    if (before == 0) {
        list.source_ = source_;
    } else if (list.sources_.empty() && source_ != list.source_) {
        list.sources_.assign(before, list.source_);
    }
    // Gives each new quad the fill's source; while sources_ is empty, source_ already speaks for
    // all.
    if (!list.sources_.empty()) list.sources_.resize(before + count_, source_);
    if (before == 0) {
        list.extent_ = Extent{left_, top_, right_, bottom_, area_};
    } else {
        Extent& e = list.extent_;
        e.left = std::min(e.left, left_);
        e.top = std::min(e.top, top_);
        e.right = std::max(e.right, right_);
        e.bottom = std::max(e.bottom, bottom_);
        e.area += area_;
    }
    list.count_ = before + count_;
    // Room was taken for more, but one quad alone is kept in the list itself.
    if (list.count_ == 1 && quads_ != &list.oneQuad_) {
        list.oneQuad_ = quads_[0];
        list.oneLook_ = looks_[0];
    }
    // A second end() then does nothing. The write pointers have not moved on, so further quads
    // take a new Fill.
    count_ = 0;
}

}  // namespace tulvane::platform::gpu
