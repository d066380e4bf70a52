#include "platform/gpu/GpuPicture.h"

#include "platform/gpu/GpuRenderer.h"

namespace tulvane::platform::gpu {

namespace {

const std::array<GpuPoint, 4> kWhole{GpuPoint{0, 0}, {1, 0}, {0, 1}, {1, 1}};

}  // namespace

GpuPicture::GpuPicture(std::shared_ptr<GpuTexture> texture)
    : texture_(std::move(texture)), texCoords_(kWhole) {}

void GpuPicture::setTexCoords(Corner corner, const GpuPoint& uv) {
    texCoords_[corner] = uv;
    wholeTexture_ = texCoords_ == kWhole;
    contentChanged();
}

void GpuPicture::setTexture(std::shared_ptr<GpuTexture> texture) {
    texture_ = std::move(texture);
    contentChanged();
}

void GpuPicture::setSmoothing(bool on) {
    smoothing_ = on;
    contentChanged();
}

GpuRect GpuPicture::frame() const {
    if (!texture_) return GpuRect{};
    return GpuRect{0, 0, texture_->width(), texture_->height()};
}

GpuRect GpuPicture::boundsIn(const GpuMatrix& toSpace) const {
    return toSpace.applyToRect(frame());
}

bool GpuPicture::covers(const GpuPoint& local) const {
    return frame().contains(local);
}

bool GpuPicture::maskCovers(const GpuPoint& local) const {
    if (!texture_) return false;
    const GpuRect quad = texture_->contentRect();
    if (quad.empty() || !quad.contains(local)) return false;
    return texture_->coversAt(
        texCoordsAt((local.x - quad.x) / quad.width, (local.y - quad.y) / quad.height));
}

GpuPoint GpuPicture::texCoordsAt(double s, double t) const {
    // As drawn: the quad is the triangles top left, top right, bottom left and top
    // right, bottom right, bottom left, each interpolating its corners' coordinates.
    const auto from = [](const GpuPoint& o, const GpuPoint& u, double fu, const GpuPoint& v,
                         double fv) {
        return GpuPoint{o.x + (u.x - o.x) * fu + (v.x - o.x) * fv,
                        o.y + (u.y - o.y) * fu + (v.y - o.y) * fv};
    };
    const auto& c = texCoords_;
    if (s + t <= 1) return from(c[TopLeft], c[TopRight], s, c[BottomLeft], t);
    return from(c[BottomRight], c[BottomLeft], 1 - s, c[TopRight], 1 - t);
}

// In line: a screen's first frame asks for them once for every picture.
[[gnu::always_inline]] inline GpuQuadList::Quad GpuPicture::quad() const {
    const GpuRect r = texture_->contentRect();
    return GpuQuadList::Quad{r.x, r.y, r.right(), r.bottom()};
}

[[gnu::always_inline]] inline GpuQuadList::Look GpuPicture::look() const {
    if (wholeTexture_ && !texture_->rotated()) {
        // Most pictures show their whole texture upright: the corners' coordinates are
        // those a look starts with, as LookOf() leaves them.
        GpuQuadList::Look look;
        const auto& r = texture_->regionInSource();
        for (int i = 0; i < 4; ++i) look.region[i] = r[static_cast<std::size_t>(i)];
        look.mode = texture_->repeat() ? GpuVertex::MODE_REPEAT : GpuVertex::MODE_CLAMP;
        return look;
    }
    return GpuQuadList::LookOf(GpuQuadList::FaceOf(texture_.get()),
                               wholeTexture_ ? nullptr : texCoords_.data());
}

const GpuQuadList& GpuPicture::quads() const {
    if (quads_.madeFor(contentVersion())) return quads_;
    quads_.restart(contentVersion(), 0xFFFFFF, smoothing_);
    quads_.makeOne(quad(), look(), texture_->source().get());
    return quads_;
}

void GpuPicture::draw(GpuRenderer& renderer, const GpuDrawState& state) const {
    if (!texture_ || texture_->isReleased()) return;
    // Its list never leaves out released textures: made for this version, it holds.
    if (!quads_.madeForVersion(contentVersion()) &&
        renderer.writeOneStraight(state, *this, quad(), look(), texture_->source().get(), 0xFFFFFF,
                                  smoothing_))
        return;
    renderer.addQuads(state, quads());
}

}  // namespace tulvane::platform::gpu
