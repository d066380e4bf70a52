#pragma once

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
    const GpuQuadList* quadsAsDrawn() const override { return &quads(); }

private:
    // What the parts take of the texture depends on the texture and the grid alone:
    // it is worked out when they are set, so that a new size only places the parts.
    struct Cut {
        bool shows = false;  // the texture has pixels to show
        GpuTextureSource* source = nullptr;
        // The corners' sizes in the texture, across and down.
        double left = 0, right = 0, top = 0, bottom = 0;
        // The parts' looks by row and column, whole: drawing a part then only places it.
        GpuQuadList::Look looks[3][3];
    };
    void cutTexture();
    // Its parts in the box, to a list's fill or the renderer's writer.
    template <class Sink>
    void addParts(Sink& sink) const;
    const GpuQuadList& quads() const;

    std::shared_ptr<GpuTexture> texture_;
    GpuRect grid_;
    Cut cut_;
    double boxWidth_ = 0, boxHeight_ = 0;
    bool smoothing_ = true;
    mutable GpuQuadList quads_;
    // Nine parts at most.
    GpuQuadList::Room<9> room_;
};

}  // namespace tulvane::platform::gpu
