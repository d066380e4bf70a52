/*
 * Turns a qualifying mask into a clip-space rectangle and trims quads to it on the CPU. rectOf
 * judges the mask and places its rectangle; open pushes that rectangle already narrowed to the one
 * beneath, so the tests and cuts look only at the top of the stack. They read that top unchecked,
 * so a rectangle must be open when they run. reset empties the stack between drawings but keeps
 * covered_, so a picture's pixels are not scanned again.
 */
#include "platform/gpu/GpuRectClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <typeinfo>

#include "platform/gpu/GpuGroup.h"
#include "platform/gpu/GpuPicture.h"
#include "platform/gpu/GpuQuad.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuTextureSource.h"

namespace tulvane::platform::gpu {

namespace {

// Clip space spans 2 across the target: this is far below a pixel of any target.
constexpr float kMargin = 1e-5f;

// A coordinate at (s, t) across a quad from its corners' values, as a bilinear blend (the
// same as the quad's two triangles give wherever those agree, as they do for every
// rectangle of a texture).
float At(const float* c, double s, double t) {
    // Corners come as top left, top right, bottom left, bottom right. With values 0, 1, 0, 1 and s
    // = 0.25, both rows give 0.25, whatever t is.
    const double top = c[0] + (double(c[1]) - c[0]) * s;
    const double bottom = c[2] + (double(c[3]) - c[2]) * s;
    return static_cast<float>(top + (bottom - top) * t);
}

}  // namespace

// The budget is shared by the whole walk and counts the node itself. From 256, the 256th object
// brings it to 0 and passes; the 257th makes it negative and ends the walk there, however large
// the tree.
bool GpuRectClip::AtMost(const GpuNode& node, int& left) {
    if (--left < 0) return false;
    if (const GpuGroup* group = node.asGroup())
        for (const auto& child : group->children())
            if (!AtMost(*child, left)) return false;
    return true;
}

bool GpuRectClip::rectOf(const GpuNode& mask, const GpuMatrix& world, const GpuNode& content,
                         Area& rect) {
    if (!Upright(world)) return false;
    GpuRect local;
    // Only these kinds exactly: another kind may draw otherwise.
    if (typeid(mask) == typeid(GpuQuad)) {
        local = mask.boundsIn(GpuMatrix::Identity());
    } else if (typeid(mask) == typeid(GpuPicture)) {
        const auto& texture = static_cast<const GpuPicture&>(mask).texture();
        if (!texture || texture->isReleased() || !covers(*texture)) return false;
        local = texture->contentRect();
    } else {
        return false;
    }
    if (int left = MAX_OBJECTS; !AtMost(content, left)) return false;
    // Placed as the mask's own quad would be.
    const Area e =
        GpuQuadList::Quad{local.x, local.y, local.right(), local.bottom()}.placedUpright(world);
    const float l = e.left, r = e.right, t = e.top, b = e.bottom;
    // Coordinates too large for a float, or NaN, send the mask to the stencil; rect is left
    // untouched.
    if (!(std::isfinite(l) && std::isfinite(r) && std::isfinite(t) && std::isfinite(b)))
        return false;
    // A negative scale swaps the edges, as the flipped y of a shown framebuffer does: top 0.5 and
    // bottom -0.5 become -0.5 and 0.5. The clamps in cut need them in order.
    rect = Area{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
    return true;
}

bool GpuRectClip::covers(const GpuTexture& texture) {
    const std::shared_ptr<GpuTextureSource>& source = texture.source();
    if (!source || source->isRenderStorage()) return false;
    const GpuRect& r = texture.region();
    const auto key = std::make_tuple(source->serial(), r.x, r.y, r.width, r.height);
    if (const auto found = covered_.find(key); found != covered_.end()) return found->second;
    // Every pixel the region touches: sampling never reaches beyond those.
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    // A region from 2.5 to 5.5 takes in columns 2 to 5, the end being exclusive.
    const int x1 = static_cast<int>(std::ceil(r.right())),
              y1 = static_cast<int>(std::ceil(r.bottom()));
    // An empty region starts as not covering; otherwise the loops would find no clear pixel and
    // accept it.
    bool all = x0 < x1 && y0 < y1;
    for (int y = y0; all && y < y1; ++y)
        for (int x = x0; all && x < x1; ++x) all = source->coversPixel(x, y);
    covered_.emplace(key, all);
    return all;
}

void GpuRectClip::reset() {
    rects_.clear();
    suspended_ = 0;
}

void GpuRectClip::open(const Area& rect) {
    Area c = rect;
    if (!rects_.empty()) {
        const Area& o = rects_.back();
        c = Area{std::max(c.left, o.left), std::max(c.top, o.top), std::min(c.right, o.right),
                 std::min(c.bottom, o.bottom)};
    }
    // Rectangles that miss each other let nothing through.
    c.right = std::max(c.left, c.right);
    // Keeps the order std::clamp requires: spans 0 to 0.5 and 0.7 to 0.9 overlap as 0.7 to 0.7,
    // not 0.7 to 0.5.
    c.bottom = std::max(c.top, c.bottom);
    rects_.push_back(c);
}

// Placing the extent's four corners is enough even when turned: every quad within it lands between
// them. The margin may refuse content that just fits, which costs only the slower path; NaN is
// refused too.
bool GpuRectClip::holds(const GpuMatrix& m, const GpuQuadList::Extent& e) const {
    const double xs[2] = {e.left, e.right}, ys[2] = {e.top, e.bottom};
    const Area& c = rects_.back();
    for (const double x : xs)
        for (const double y : ys) {
            const double px = m.a * x + m.c * y + m.tx, py = m.b * x + m.d * y + m.ty;
            if (!(px >= c.left + kMargin && px <= c.right - kMargin && py >= c.top + kMargin &&
                  py <= c.bottom - kMargin))
                return false;
        }
    return true;
}

GpuRectClip::Cut GpuRectClip::cut(float* x, float* y, float* u, float* v) const {
    const Area& c = rects_.back();
    if (std::min(std::min(x[0], x[1]), std::min(x[2], x[3])) >= c.left &&
        std::max(std::max(x[0], x[1]), std::max(x[2], x[3])) <= c.right &&
        std::min(std::min(y[0], y[1]), std::min(y[2], y[3])) >= c.top &&
        std::max(std::max(y[0], y[1]), std::max(y[2], y[3])) <= c.bottom)
        return Cut::Whole;
    // Upright: the left (or, mirrored, right) edge at x[0], the other at x[1]; the top
    // (or bottom) at y[0], the other at y[2].
    const float xa = x[0], xb = x[1], ya = y[0], yb = y[2];
    const float ca = std::clamp(xa, c.left, c.right), cb = std::clamp(xb, c.left, c.right);
    const float da = std::clamp(ya, c.top, c.bottom), db = std::clamp(yb, c.top, c.bottom);
    // Edges beyond the same side clamp to the same number, so a quad merely touching the rectangle
    // is gone too.
    if (!(ca != cb && da != db)) {
        // Nothing of it left (or nothing there to begin with): a quad of no size.
        for (int k = 0; k < 4; ++k) {
            x[k] = ca;
            y[k] = da;
        }
        return Cut::Gone;
    }
    // Shares of the old width, never divided by zero since the clamped edges differ. Cutting -1..1
    // to 0..1 gives 0.5 and 1; mirrored, 1..-1 gives 0 and 0.5.
    const double sa = (double(ca) - xa) / (double(xb) - xa),
                 sb = (double(cb) - xa) / (double(xb) - xa);
    const double ta = (double(da) - ya) / (double(yb) - ya),
                 tb = (double(db) - ya) / (double(yb) - ya);
    const double s[4] = {sa, sb, sa, sb}, t[4] = {ta, ta, tb, tb};
    // Kept apart until all are worked out, since each new value is blended from all four old ones.
    float nu[4], nv[4];
    for (int k = 0; k < 4; ++k) {
        nu[k] = At(u, s[k], t[k]);
        nv[k] = At(v, s[k], t[k]);
    }
    x[0] = x[2] = ca;
    x[1] = x[3] = cb;
    y[0] = y[1] = da;
    y[2] = y[3] = db;
    std::copy_n(nu, 4, u);
    std::copy_n(nv, 4, v);
    return Cut::Part;
}

// The result needs no check: a whole quad leaves the copied look as it was, and one that is gone
// has no size.
const GpuQuadList::Look& GpuRectClip::cut(float* x, float* y, const GpuQuadList::Look& look) {
    cutLook_ = look;
    cut(x, y, cutLook_.u, cutLook_.v);
    return cutLook_;
}

bool GpuRectClip::cutWritten(GpuVertex::Position* position, GpuVertex::Look* look, std::size_t n,
                             Area& around, float& area) const {
    // Relies on around enclosing all n quads on entry; one outside it would escape cutting.
    if (holds(around)) return false;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        GpuVertex::Position* p = position + 4 * i;
        GpuVertex::Look* l = look + 4 * i;
        float x[4], y[4], u[4], v[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = p[k].x;
            y[k] = p[k].y;
            u[k] = l[k].u;
            v[k] = l[k].v;
        }
        if (cut(x, y, u, v) == Cut::Whole) continue;
        any = true;
        for (int k = 0; k < 4; ++k) {
            p[k] = GpuVertex::Position{x[k], y[k]};
            l[k].u = u[k];
            l[k].v = v[k];
        }
    }
    if (!any) return false;
    // What is left, quads of no size adding nothing.
    around = Area{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // If every quad is gone, around stays inverted at the infinities and the area stays 0.
    area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const GpuVertex::Position* p = position + 4 * i;
        const float l = std::min(p[0].x, p[1].x), r = std::max(p[0].x, p[1].x);
        const float t = std::min(p[0].y, p[2].y), b = std::max(p[0].y, p[2].y);
        if (!(l < r && t < b)) continue;
        around = Area{std::min(around.left, l), std::min(around.top, t), std::max(around.right, r),
                      std::max(around.bottom, b)};
        area += (r - l) * (b - t);
    }
    return true;
}

}  // namespace tulvane::platform::gpu
