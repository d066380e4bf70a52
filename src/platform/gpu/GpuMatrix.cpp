/*
 * Builds affine matrices from scale, skew, rotation and pivot, and reads those parts back. The
 * inverse serves to map points back into an object's own space.
 */
#include "platform/gpu/GpuMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tulvane::platform::gpu {

namespace {

// Angles within (-pi, pi], so that equal angles compare equal after atan2.
double Normalised(double angle) {
    // The remainder lies in [-pi, pi]; the next line moves -pi to pi, leaving one value for a half
    // turn.
    angle = std::remainder(angle, 2 * std::numbers::pi);
    return angle <= -std::numbers::pi ? angle + 2 * std::numbers::pi : angle;
}

}  // namespace

GpuMatrix GpuMatrix::Rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return GpuMatrix{cs, sn, -sn, cs, 0, 0};
}

GpuMatrix GpuMatrix::FromTurnedParts(const Parts& p, double pivotX, double pivotY) {
    // One of the two angles may still be zero: its sine is the angle (its sign kept)
    // and its cosine one, as for upright objects.
    const double y = p.rotation + p.skewY, x = p.rotation + p.skewX;
    return WithPivot(p, pivotX, pivotY, p.scaleX * (y == 0 ? 1.0 : std::cos(y)),
                     p.scaleX * (y == 0 ? y : std::sin(y)), -p.scaleY * (x == 0 ? x : std::sin(x)),
                     p.scaleY * (x == 0 ? 1.0 : std::cos(x)));
}

GpuMatrix::Parts GpuMatrix::parts(double pivotX, double pivotY) const {
    Parts p;
    // Adds back the pivot offset that WithPivot subtracted.
    p.x = tx + a * pivotX + c * pivotY;
    p.y = ty + b * pivotX + d * pivotY;
    p.scaleX = std::hypot(a, b);
    p.scaleY = std::hypot(c, d);
    const double skewX = p.scaleY == 0 ? 0 : std::atan2(-c, d);
    // With scaleX 0 there is no direction to read, so skewX stands in and the shared angle becomes
    // the rotation.
    const double skewY = p.scaleX == 0 ? skewX : std::atan2(b, a);
    // Normalising the difference makes pi and -pi match: Scaling(-1, -1) reads back as scales of 1
    // and a rotation of pi.
    if (std::abs(Normalised(skewX - skewY)) < 1e-9) {
        p.rotation = Normalised(skewY);
    } else {
        p.skewX = skewX;
        p.skewY = skewY;
    }
    return p;
}

// Takes the extremes of all four corners, since a turn can make any of them outermost: a 10 by 4
// rectangle turned a quarter becomes 4 by 10.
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
    // The finite check also turns away NaN and overflowed determinants.
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    GpuMatrix m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    // The inverse linear part applied to the negated translation: scale 2 with tx 10 gives -5, so
    // 16 maps back to 3.
    m.tx = (c * ty - d * tx) / det;
    m.ty = (b * tx - a * ty) / det;
    return m;
}

bool GpuMatrix::near(const GpuMatrix& o, double e) const {
    return std::abs(a - o.a) <= e && std::abs(b - o.b) <= e && std::abs(c - o.c) <= e &&
           std::abs(d - o.d) <= e && std::abs(tx - o.tx) <= e && std::abs(ty - o.ty) <= e;
}

}  // namespace tulvane::platform::gpu
