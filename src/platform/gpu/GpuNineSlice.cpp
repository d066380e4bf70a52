#include "platform/gpu/GpuNineSlice.h"

#include <algorithm>
#include <array>

#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

namespace {

// Edges of the three bands along one axis in the box: the corners keep their size in
// the texture, shrunk in proportion when the box is smaller than both.
std::array<double, 4> Stretch(double textureSize, double gridStart, double gridSize,
                              double boxSize) {
    double first = gridStart, last = textureSize - (gridStart + gridSize);
    if (first + last > boxSize && first + last > 0) {
        const double f = boxSize / (first + last);
        first *= f;
        last *= f;
    }
    return {0, first, boxSize - last, boxSize};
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
    cutTexture();
    contentChanged();
}

void GpuNineSlice::cutTexture() {
    hasParts_ = false;
    if (!texture_) return;
    const GpuRect content = texture_->contentRect();
    if (content.empty()) return;
    hasParts_ = true;
    // The grid's edges across and down the view, and the same as shares of the stored
    // pixels' rectangle: a part's corners take them by its column and its row.
    const double across[4] = {0, grid_.x, grid_.right(), texture_->width()};
    const double down[4] = {0, grid_.y, grid_.bottom(), texture_->height()};
    const GpuQuadList::Face face = GpuQuadList::FaceOf(texture_.get());
    // A rotated region is stored turned anticlockwise: the view's (s, t) lies at
    // (t, 1 - s) of the stored rectangle.
    float s[4], t[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const double share = (across[i] - content.x) / content.width;
        s[i] = static_cast<float>(face.rotated ? 1 - share : share);
        t[i] = static_cast<float>((down[i] - content.y) / content.height);
    }
    const GpuQuadList::Look whole = GpuQuadList::LookOf(face, nullptr);
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            // s and t at the corners: top left, top right, bottom left, bottom right.
            const float sAt[4] = {s[c], s[c + 1], s[c], s[c + 1]};
            const float tAt[4] = {t[r], t[r], t[r + 1], t[r + 1]};
            GpuQuadList::Look& part = parts_[3 * r + c];
            part = whole;
            std::copy_n(face.rotated ? tAt : sAt, 4, part.u);
            std::copy_n(face.rotated ? sAt : tAt, 4, part.v);
        }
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
    if (!hasParts_) return quads_;
    const auto xs = Stretch(texture_->width(), grid_.x, grid_.width, boxWidth_);
    const auto ys = Stretch(texture_->height(), grid_.y, grid_.height, boxHeight_);
    GpuQuadList::Fill fill(quads_, 9, texture_->source().get());
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            const GpuQuadList::Quad q{xs[c], ys[r], xs[c + 1], ys[r + 1]};
            if (q.right <= q.left || q.bottom <= q.top) continue;  // a band of no size
            fill.add(q, parts_[3 * r + c]);
        }
    fill.end();
    return quads_;
}

}  // namespace tulvane::platform::gpu
