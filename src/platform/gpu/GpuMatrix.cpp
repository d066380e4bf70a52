#include "platform/gpu/GpuMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tulvane::platform::gpu {

namespace {

// Angles within (-pi, pi], so that equal angles compare equal after atan2.
double Normalised(double angle) {
    angle = std::remainder(angle, 2 * std::numbers::pi);
    return angle <= -std::numbers::pi ? angle + 2 * std::numbers::pi : angle;
}

}  // namespace

GpuMatrix GpuMatrix::Rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return GpuMatrix{cs, sn, -sn, cs, 0, 0};
}

GpuMatrix GpuMatrix::FromParts(const Parts& p, double pivotX, double pivotY) {
    // Most objects are upright: the sine of a zero angle is the angle (its sign kept)
    // and its cosine one, as the functions give them.
    const double y = p.rotation + p.skewY, x = p.rotation + p.skewX;
    GpuMatrix m;
    m.a = p.scaleX * (y == 0 ? 1.0 : std::cos(y));
    m.b = p.scaleX * (y == 0 ? y : std::sin(y));
    m.c = -p.scaleY * (x == 0 ? x : std::sin(x));
    m.d = p.scaleY * (x == 0 ? 1.0 : std::cos(x));
    m.tx = p.x - (m.a * pivotX + m.c * pivotY);
    m.ty = p.y - (m.b * pivotX + m.d * pivotY);
    return m;
}

GpuMatrix::Parts GpuMatrix::parts(double pivotX, double pivotY) const {
    Parts p;
    p.x = tx + a * pivotX + c * pivotY;
    p.y = ty + b * pivotX + d * pivotY;
    p.scaleX = std::hypot(a, b);
    p.scaleY = std::hypot(c, d);
    const double skewX = p.scaleY == 0 ? 0 : std::atan2(-c, d);
    const double skewY = p.scaleX == 0 ? skewX : std::atan2(b, a);
    if (std::abs(Normalised(skewX - skewY)) < 1e-9) {
        p.rotation = Normalised(skewY);
    } else {
        p.skewX = skewX;
        p.skewY = skewY;
    }
    return p;
}

GpuRect GpuMatrix::applyToRect(const GpuRect& r) const {
    const GpuPoint corners[4] = {apply({r.x, r.y}), apply({r.right(), r.y}),
                                 apply({r.x, r.bottom()}), apply({r.right(), r.bottom()})};
    double l = corners[0].x, t = corners[0].y, rt = l, bm = t;
    for (const auto& q : corners) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rt = std::max(rt, q.x);
        bm = std::max(bm, q.y);
    }
    return GpuRect{l, t, rt - l, bm - t};
}

std::optional<GpuMatrix> GpuMatrix::inverted() const {
    const double det = determinant();
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    GpuMatrix m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    m.tx = (c * ty - d * tx) / det;
    m.ty = (b * tx - a * ty) / det;
    return m;
}

bool GpuMatrix::near(const GpuMatrix& o, double e) const {
    return std::abs(a - o.a) <= e && std::abs(b - o.b) <= e && std::abs(c - o.c) <= e &&
           std::abs(d - o.d) <= e && std::abs(tx - o.tx) <= e && std::abs(ty - o.ty) <= e;
}

}  // namespace tulvane::platform::gpu
