#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpu/GpuRect.h"

namespace tulvane::platform::gpu {

class GpuTexture;
class GpuTextureSource;

// The quads of one display object in its own coordinates, with all that does not
// depend on where the object is drawn (texture coordinates by corner, the region of
// the texture, the mode of the quad shader) already worked out: a kind makes its list
// again only when it changes, and a frame only places the quads (see
// GpuRenderer::addQuads).
class GpuQuadList {
public:
    struct Quad {
        double left = 0, top = 0, right = 0, bottom = 0;
        // By corner: top left, top right, bottom left, bottom right.
        float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
        float region[4] = {0, 0, 1, 1};      // x, y, width, height as shares of the source
        float mode = 0;                      // GpuVertex::MODE_*
        GpuTextureSource* source = nullptr;  // null: plain colour
    };

    // Whether the list was made for that version of its object, and since then no
    // texture was released (a released texture draws nothing).
    bool madeFor(std::uint64_t version) const;
    // Starts the list again for that version of its object.
    void restart(std::uint64_t version, std::uint32_t rgb, bool smoothing);

    // A quad over `rect`, in plain colour without a texture. `uv` holds the texture
    // coordinates of the corners top left, top right, bottom left, bottom right (null:
    // the whole texture), as the view shows them (a rotated region is turned here).
    void add(const GpuRect& rect, const GpuTexture* texture = nullptr,
             const GpuPoint* uv = nullptr);

    const std::vector<Quad>& quads() const { return quads_; }
    std::uint32_t rgb() const { return rgb_; }
    bool smoothing() const { return smoothing_; }

private:
    std::vector<Quad> quads_;
    std::uint32_t rgb_ = 0xFFFFFF;
    bool smoothing_ = true;
    std::uint64_t version_ = 0;
    std::uint64_t releases_ = 0;
    bool made_ = false;
};

}  // namespace tulvane::platform::gpu
