#pragma once

#include <array>
#include <memory>

#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuTexture.h"

namespace tulvane::platform::gpu {

// A texture shown on a quad of the texture's size (scaled like any object). Each
// corner has its own texture coordinates, 0..1 across the texture's pixels by
// default; beyond that range a repeating texture tiles and any other stretches its
// edge. A picture without a texture, or on a released one, draws nothing.
class GpuPicture : public GpuNode {
public:
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    explicit GpuPicture(std::shared_ptr<GpuTexture> texture = nullptr);

    const std::shared_ptr<GpuTexture>& texture() const { return texture_; }
    // The quad takes the new texture's size; the scale stays.
    void setTexture(std::shared_ptr<GpuTexture> texture);
    GpuPoint texCoords(Corner corner) const { return texCoords_[corner]; }
    void setTexCoords(Corner corner, const GpuPoint& uv);
    // Linear sampling when on (the default), nearest pixel when off.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);

    GpuRect boundsIn(const GpuMatrix& toSpace) const override;
    bool covers(const GpuPoint& local) const override;
    bool maskCovers(const GpuPoint& local) const override;
    void draw(GpuRenderer& renderer, const GpuDrawState& state) const override;
    const GpuQuadList* quadsAsDrawn() const override { return &quads(); }

private:
    GpuRect frame() const;
    const GpuQuadList& quads() const;
    // Its one quad, over the stored pixels, and how it looks.
    GpuQuadList::Quad quad() const;
    GpuQuadList::Look look() const;
    // The texture coordinates at (s, t) across the quad (0..1 each).
    GpuPoint texCoordsAt(double s, double t) const;

    std::shared_ptr<GpuTexture> texture_;
    std::array<GpuPoint, 4> texCoords_;
    bool wholeTexture_ = true;  // the coordinates are those the texture starts with
    bool smoothing_ = true;
    mutable GpuQuadList quads_;
};

}  // namespace tulvane::platform::gpu
