#pragma once

#include <array>
#include <memory>

#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuQuadList.h"
#include "platform/gpu/GpuTexture.h"

namespace tulvane::platform::gpu {

// A texture cut into nine parts by a grid (the centre rectangle, in the texture's
// pixels) and stretched to a size of its own: corners keep their size, edges stretch
// along themselves, the centre both ways. When the size is smaller than two corners,
// the corners shrink in proportion. Setting width or height sets that size (divided
// by the object's scale), not the scale.
class GpuNineSlice : public GpuNode {
public:
    GpuNineSlice(std::shared_ptr<GpuTexture> texture, const GpuRect& grid);

    const std::shared_ptr<GpuTexture>& texture() const { return texture_; }
    const GpuRect& grid() const { return grid_; }
    // Kept inside the texture.
    void setGrid(const GpuRect& grid);
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setSize(double width, double height);
    void setWidth(double w) override;
    void setHeight(double h) override;
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on);

    GpuRect boundsIn(const GpuMatrix& toSpace) const override;
    bool covers(const GpuPoint& local) const override;
    void draw(GpuRenderer& renderer, const GpuDrawState& state) const override;

private:
    // What each part takes of the texture: it depends on the texture and the grid
    // alone, so a new size only places the parts again.
    void cutTexture();
    const GpuQuadList& quads() const;

    std::shared_ptr<GpuTexture> texture_;
    GpuRect grid_;
    // The parts' looks, row by row; none when the texture shows no pixels.
    std::array<GpuQuadList::Look, 9> parts_;
    bool hasParts_ = false;
    double boxWidth_ = 0, boxHeight_ = 0;
    bool smoothing_ = true;
    mutable GpuQuadList quads_;
    // Nine parts at most.
    GpuQuadList::Room<9> room_;
};

}  // namespace tulvane::platform::gpu
