#pragma once

#include <cstdint>

#include "platform/gpu/GpuNode.h"
#include "platform/gpu/GpuQuadList.h"

namespace tulvane::platform::gpu {

// A rectangle of one colour, width x height at the origin (scaled like any object).
// A quad of no size is allowed: it draws nothing and takes no touch.
class GpuQuad : public GpuNode {
public:
    GpuQuad(double width, double height, std::uint32_t rgb = 0xFFFFFF);

    std::uint32_t color() const { return rgb_; }
    void setColor(std::uint32_t rgb);

    GpuRect boundsIn(const GpuMatrix& toSpace) const override;
    bool covers(const GpuPoint& local) const override;
    void draw(GpuRenderer& renderer, const GpuDrawState& state) const override;

private:
    GpuRect rect_;
    std::uint32_t rgb_;
    mutable GpuQuadList quads_;
};

}  // namespace tulvane::platform::gpu
