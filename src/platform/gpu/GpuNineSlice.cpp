#include "platform/gpu/GpuNineSlice.h"

#include <algorithm>
#include <array>

#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

namespace {

// Edges of the three bands along one axis: in the texture, and in the box.
struct Bands {
    std::array<double, 4> source;
    std::array<double, 4> target;
};

Bands Cut(double textureSize, double gridStart, double gridSize, double boxSize) {
    Bands b;
    b.source = {0, gridStart, gridStart + gridSize, textureSize};
    double first = gridStart, last = textureSize - (gridStart + gridSize);
    if (first + last > boxSize && first + last > 0) {
        const double f = boxSize / (first + last);
        first *= f;
        last *= f;
    }
    b.target = {0, first, boxSize - last, boxSize};
    return b;
}

}  // namespace

GpuNineSlice::GpuNineSlice(std::shared_ptr<GpuTexture> texture, const GpuRect& grid)
    : texture_(std::move(texture)) {
    quads_.useRoom(room_);
    if (texture_) {
        boxWidth_ = texture_->width();
        boxHeight_ = texture_->height();
    }
    setGrid(grid);
}

void GpuNineSlice::setGrid(const GpuRect& grid) {
    const double w = texture_ ? texture_->width() : 0, h = texture_ ? texture_->height() : 0;
    const double x = std::clamp(grid.x, 0.0, w), y = std::clamp(grid.y, 0.0, h);
    grid_ = GpuRect{x, y, std::clamp(grid.width, 0.0, w - x), std::clamp(grid.height, 0.0, h - y)};
    contentChanged();
}

void GpuNineSlice::setSize(double width, double height) {
    boxWidth_ = std::max(0.0, width);
    boxHeight_ = std::max(0.0, height);
    contentChanged();
}

void GpuNineSlice::setSmoothing(bool on) {
    smoothing_ = on;
    contentChanged();
}

void GpuNineSlice::setWidth(double w) {
    setSize(scaleX() == 0 ? 0 : w / scaleX(), boxHeight_);
}

void GpuNineSlice::setHeight(double h) {
    setSize(boxWidth_, scaleY() == 0 ? 0 : h / scaleY());
}

GpuRect GpuNineSlice::boundsIn(const GpuMatrix& toSpace) const {
    return toSpace.applyToRect(GpuRect{0, 0, boxWidth_, boxHeight_});
}

bool GpuNineSlice::covers(const GpuPoint& local) const {
    return GpuRect{0, 0, boxWidth_, boxHeight_}.contains(local);
}

void GpuNineSlice::draw(GpuRenderer& renderer, const GpuDrawState& state) const {
    if (!texture_ || texture_->isReleased()) return;
    renderer.addQuads(state, quads());
}

const GpuQuadList& GpuNineSlice::quads() const {
    if (quads_.madeFor(contentVersion())) return quads_;
    quads_.restart(contentVersion(), 0xFFFFFF, smoothing_);
    const GpuRect content = texture_->contentRect();
    if (content.empty()) return quads_;
    quads_.reserve(9);
    const Bands cols = Cut(texture_->width(), grid_.x, grid_.width, boxWidth_);
    const Bands rows = Cut(texture_->height(), grid_.y, grid_.height, boxHeight_);
    const GpuQuadList::Face face = GpuQuadList::FaceOf(texture_.get());
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const GpuRect target{cols.target[c], rows.target[r],
                                 cols.target[c + 1] - cols.target[c],
                                 rows.target[r + 1] - rows.target[r]};
            if (target.empty()) continue;
            const double u0 = (cols.source[c] - content.x) / content.width;
            const double u1 = (cols.source[c + 1] - content.x) / content.width;
            const double v0 = (rows.source[r] - content.y) / content.height;
            const double v1 = (rows.source[r + 1] - content.y) / content.height;
            const GpuPoint uv[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
            quads_.add(target, face, uv);
        }
    }
    return quads_;
}

}  // namespace tulvane::platform::gpu
