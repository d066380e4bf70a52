/*
 * Draws a rectangle of one colour through a quad list it keeps between frames: the list is filled
 * again only when the node's content version has moved on from the one it was made for.
 */
#include "platform/gpu/GpuQuad.h"

#include <algorithm>

#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

// std::max(0.0, width) gives 0 for a negative size and for NaN, since no comparison with NaN
// holds.
GpuQuad::GpuQuad(double width, double height, std::uint32_t rgb)
    : rect_{0, 0, std::max(0.0, width), std::max(0.0, height)}, rgb_(rgb & 0xFFFFFF) {}

void GpuQuad::setColor(std::uint32_t rgb) {
    // Drops the top byte: 0xFF3366CC is kept as 0x3366CC.
    rgb_ = rgb & 0xFFFFFF;
    contentChanged();
}

GpuRect GpuQuad::boundsIn(const GpuMatrix& toSpace) const {
    return toSpace.applyToRect(rect_);
}

bool GpuQuad::covers(const GpuPoint& local) const {
    return rect_.contains(local);
}

void GpuQuad::draw(GpuRenderer& renderer, const GpuDrawState& state) const {
    if (rect_.empty()) return;
    if (!quads_.madeFor(contentVersion())) {
        quads_.restart(contentVersion(), rgb_, true);
        quads_.add(rect_);
    }
    renderer.addQuads(state, quads_);
}

}  // namespace tulvane::platform::gpu
