#include "platform/gpu/GpuQuadList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTextureSource.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

bool GpuQuadList::madeFor(std::uint64_t version) const {
    return made_ && version_ == version &&
           (!withoutReleased_ || releases_ == GpuTextureSource::Releases());
}

void GpuQuadList::keepOverReleases(std::uint64_t version) {
    if (made_ && version_ == version) releases_ = GpuTextureSource::Releases();
}

void GpuQuadList::restart(std::uint64_t version, std::uint32_t rgb, bool smoothing,
                          bool withoutReleased) {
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

void GpuQuadList::grow(std::size_t quads) {
    static_assert(alignof(Look) <= alignof(Quad) && sizeof(Quad) % alignof(Look) == 0);
    static_assert(std::is_trivially_copyable_v<Quad> && std::is_trivially_copyable_v<Look>);
    const std::size_t capacity = std::max({quads, 2 * capacity_, std::size_t{4}});
    auto store =
        std::make_unique_for_overwrite<std::byte[]>(capacity * (sizeof(Quad) + sizeof(Look)));
    if (count_ >= 2) {
        std::memcpy(store.get(), manyQuads(), count_ * sizeof(Quad));
        std::memcpy(store.get() + capacity * sizeof(Quad), manyLooks(), count_ * sizeof(Look));
    }
    store_ = std::move(store);
    data_ = store_.get();
    capacity_ = capacity;
}

GpuQuadList::Look& GpuQuadList::place(const Quad& q) {
    if (count_ == 0) {
        ++count_;
        oneQuad_ = q;
        oneLook_ = Look{};
        return oneLook_;
    }
    if (count_ + 1 > capacity_) grow(count_ + 1);
    if (count_ == 1) {
        new (manyQuads()) Quad(oneQuad_);
        new (manyLooks()) Look(oneLook_);
    }
    new (manyQuads() + count_) Quad(q);
    Look* look = new (manyLooks() + count_) Look();
    ++count_;
    return *look;
}

void GpuQuadList::add(const GpuRect& rect, const GpuTexture* texture, const GpuPoint* uv) {
    GpuTextureSource* source = texture ? texture->source().get() : nullptr;
    if (count_ == 0) {
        source_ = source;
    } else if (sources_.empty() && source != source_) {
        sources_.assign(count_, source_);
    }
    if (!sources_.empty()) sources_.push_back(source);
    const Quad q{rect.x, rect.y, rect.right(), rect.bottom()};
    if (count_ == 0) {
        extent_ = Extent{q.left, q.top, q.right, q.bottom, 0};
    } else {
        extent_.left = std::min(extent_.left, q.left);
        extent_.top = std::min(extent_.top, q.top);
        extent_.right = std::max(extent_.right, q.right);
        extent_.bottom = std::max(extent_.bottom, q.bottom);
    }
    extent_.area += (q.right - q.left) * (q.bottom - q.top);
    Look& look = place(q);
    if (!texture) {
        look.mode = GpuVertex::MODE_COLOR;
        return;
    }
    look.mode = texture->repeat() ? GpuVertex::MODE_REPEAT : GpuVertex::MODE_CLAMP;
    const auto& r = texture->regionInSource();
    for (int i = 0; i < 4; ++i) look.region[i] = r[static_cast<std::size_t>(i)];
    if (!uv && !texture->rotated()) return;
    static const GpuPoint kWhole[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const GpuPoint* t = uv ? uv : kWhole;
    for (int i = 0; i < 4; ++i) {
        // A rotated region is stored turned anticlockwise: the view's (s, t) lies at
        // (t, 1 - s) of the stored rectangle.
        const GpuPoint st = texture->rotated() ? GpuPoint{t[i].y, 1 - t[i].x} : t[i];
        look.u[i] = static_cast<float>(st.x);
        look.v[i] = static_cast<float>(st.y);
    }
}

}  // namespace tulvane::platform::gpu
