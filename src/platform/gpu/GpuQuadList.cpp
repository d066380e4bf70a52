#include "platform/gpu/GpuQuadList.h"

#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTextureSource.h"
#include "platform/gpu/GpuVertex.h"

namespace tulvane::platform::gpu {

bool GpuQuadList::madeFor(std::uint64_t version) const {
    return made_ && version_ == version && releases_ == GpuTextureSource::Releases();
}

void GpuQuadList::restart(std::uint64_t version, std::uint32_t rgb, bool smoothing) {
    quads_.clear();
    rgb_ = rgb;
    smoothing_ = smoothing;
    version_ = version;
    releases_ = GpuTextureSource::Releases();
    made_ = true;
}

void GpuQuadList::add(const GpuRect& rect, const GpuTexture* texture, const GpuPoint* uv) {
    Quad& q = quads_.emplace_back();
    q.left = rect.x;
    q.top = rect.y;
    q.right = rect.right();
    q.bottom = rect.bottom();
    if (!texture) {
        q.mode = GpuVertex::MODE_COLOR;
        return;
    }
    q.source = texture->source().get();
    q.mode = texture->repeat() ? GpuVertex::MODE_REPEAT : GpuVertex::MODE_CLAMP;
    const auto& r = texture->regionInSource();
    for (int i = 0; i < 4; ++i) q.region[i] = r[static_cast<std::size_t>(i)];
    if (!uv && !texture->rotated()) return;
    static const GpuPoint kWhole[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const GpuPoint* t = uv ? uv : kWhole;
    for (int i = 0; i < 4; ++i) {
        // A rotated region is stored turned anticlockwise: the view's (s, t) lies at
        // (t, 1 - s) of the stored rectangle.
        const GpuPoint st = texture->rotated() ? GpuPoint{t[i].y, 1 - t[i].x} : t[i];
        q.u[i] = static_cast<float>(st.x);
        q.v[i] = static_cast<float>(st.y);
    }
}

}  // namespace tulvane::platform::gpu
