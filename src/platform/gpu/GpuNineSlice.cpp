#include "platform/gpu/GpuNineSlice.h"

#include <algorithm>
#include <array>

#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

namespace {

// Edges of the three bands along one axis in the box: the corners keep their size in
// the texture, shrunk in proportion when the box is smaller than both.
std::array<double, 4> Stretch(double first, double last, double boxSize) {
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
    cut_ = Cut{};
    if (!texture_) return;
    const GpuRect content = texture_->contentRect();
    if (content.empty()) return;
    const GpuQuadList::Face face = GpuQuadList::FaceOf(texture_.get());
    cut_.shows = true;
    cut_.source = face.source;
    cut_.left = grid_.x;
    cut_.right = texture_->width() - (grid_.x + grid_.width);
    cut_.top = grid_.y;
    cut_.bottom = texture_->height() - (grid_.y + grid_.height);
    const double across[4] = {0, grid_.x, grid_.right(), texture_->width()};
    const double down[4] = {0, grid_.y, grid_.bottom(), texture_->height()};
    float s[4], t[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const double at = (across[i] - content.x) / content.width;
        // A rotated region is stored turned anticlockwise: the view's (s, t) lies at
        // (t, 1 - s) of the stored rectangle.
        s[i] = static_cast<float>(face.rotated ? 1 - at : at);
        t[i] = static_cast<float>((down[i] - content.y) / content.height);
    }
    // A part's corners (top left, top right, bottom left, bottom right) take their s from
    // the grid's edges across at its column, and their t from those down at its row. A
    // rotated region takes its u from t and its v from s.
    for (std::size_t r = 0; r < 3; ++r) {
        const float tAt[4] = {t[r], t[r], t[r + 1], t[r + 1]};
        for (std::size_t c = 0; c < 3; ++c) {
            const float sAt[4] = {s[c], s[c + 1], s[c], s[c + 1]};
            GpuQuadList::Look& look = cut_.looks[r][c];
            std::copy_n(face.rotated ? tAt : sAt, 4, look.u);
            std::copy_n(face.rotated ? sAt : tAt, 4, look.v);
            std::copy_n(face.region, 4, look.region);
            look.mode = face.mode;
        }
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

template <class Sink>
void GpuNineSlice::addParts(Sink& sink) const {
    const auto xs = Stretch(cut_.left, cut_.right, boxWidth_);
    const auto ys = Stretch(cut_.top, cut_.bottom, boxHeight_);
    // A band of no size draws no parts. Unrolled, each part's edges are at hand and its
    // look at a fixed place, with no count to keep.
#pragma GCC unroll 3
    for (std::size_t r = 0; r < 3; ++r) {
        if (ys[r + 1] <= ys[r]) continue;
#pragma GCC unroll 3
        for (std::size_t c = 0; c < 3; ++c) {
            if (xs[c + 1] <= xs[c]) continue;
            sink.add(GpuQuadList::Quad{xs[c], ys[r], xs[c + 1], ys[r + 1]}, cut_.looks[r][c]);
        }
    }
    sink.end();
}

void GpuNineSlice::draw(GpuRenderer& renderer, const GpuDrawState& state) const {
    if (!texture_ || texture_->isReleased()) return;
    if (cut_.shows && !quads_.madeFor(contentVersion())) {
        if (GpuRenderer::QuadWriter* w =
                renderer.writeStraight(state, *this, 9, cut_.source, 0xFFFFFF, smoothing_)) {
            addParts(*w);
            return;
        }
    }
    renderer.addQuads(state, quads());
}

const GpuQuadList& GpuNineSlice::quads() const {
    if (quads_.madeFor(contentVersion())) return quads_;
    quads_.restart(contentVersion(), 0xFFFFFF, smoothing_);
    if (!cut_.shows) return quads_;
    GpuQuadList::Fill fill(quads_, 9, cut_.source);
    addParts(fill);
    return quads_;
}

}  // namespace tulvane::platform::gpu
