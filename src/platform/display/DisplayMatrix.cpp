/*
 * Converts between a 2x3 matrix and its readable parts, and combines, inverts and applies matrices
 * to rectangles.
 */
#include "platform/display/DisplayMatrix.h"

#include <algorithm>
#include <cmath>

namespace tulvane::platform::display {

DisplayMatrix DisplayMatrix::FromParts(const Parts& p) {
    DisplayMatrix m;
    m.a = p.scaleX * std::cos(p.rotation + p.skewY);
    m.b = p.scaleX * std::sin(p.rotation + p.skewY);
    m.c = -p.scaleY * std::sin(p.rotation + p.skewX);
    m.d = p.scaleY * std::cos(p.rotation + p.skewX);
    m.tx = p.x;
    m.ty = p.y;
    return m;
}

DisplayMatrix::Parts DisplayMatrix::parts() const {
    Parts p;
    p.x = tx;
    p.y = ty;
    p.scaleX = std::hypot(a, b);
    // A negative determinant means a mirrored matrix. For a = -1, d = 1 the parts are scaleX 1,
    // scaleY -1 and a rotation of pi, which build the same matrix again.
    const double det = a * d - b * c;
    p.scaleY = (det < 0 ? -1 : 1) * std::hypot(c, d);
    const double angle = p.scaleX == 0 ? 0 : std::atan2(b, a);
    // With the sign in the vertical scale, c and d read back through the same angle
    // unless the matrix is skewed.
    const double skewAngle = p.scaleY == 0 ? angle : std::atan2(-c / p.scaleY, d / p.scaleY);
    // The remainder compares angles modulo a full turn, so pi and -pi count as equal.
    if (std::abs(std::remainder(skewAngle - angle, 2 * 3.14159265358979323846)) < 1e-9) {
        p.rotation = angle;
    } else {
        p.skewX = skewAngle;
        p.skewY = angle;
    }
    return p;
}

DisplayRect DisplayMatrix::applyToRect(const DisplayRect& r) const {
    const DisplayPoint corners[4] = {apply({r.x, r.y}), apply({r.right(), r.y}),
                                     apply({r.x, r.bottom()}), apply({r.right(), r.bottom()})};
    // Starting from a real corner, not from zero, keeps the origin out of the result. Mirrored
    // rectangles still get a size of zero or more.
    double l = corners[0].x, t = corners[0].y, rt = l, bm = t;
    for (const auto& q : corners) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rt = std::max(rt, q.x);
        bm = std::max(bm, q.y);
    }
    return DisplayRect{l, t, rt - l, bm - t};
}

std::optional<DisplayMatrix> DisplayMatrix::inverted() const {
    const double det = a * d - b * c;
    // A scale of 2 with translation (10, 20) has determinant 4 and inverts to scale 0.5 with
    // translation (-5, -10).
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    DisplayMatrix m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    m.tx = (c * ty - d * tx) / det;
    m.ty = (b * tx - a * ty) / det;
    return m;
}

// Order matters: Translation(10, 0) * Scaling(2, 2) takes (3, 4) to (16, 8), while the reverse
// order gives (26, 8).
DisplayMatrix operator*(const DisplayMatrix& l, const DisplayMatrix& r) {
    DisplayMatrix m;
    m.a = l.a * r.a + l.c * r.b;
    m.b = l.b * r.a + l.d * r.b;
    m.c = l.a * r.c + l.c * r.d;
    m.d = l.b * r.c + l.d * r.d;
    m.tx = l.a * r.tx + l.c * r.ty + l.tx;
    m.ty = l.b * r.tx + l.d * r.ty + l.ty;
    return m;
}

}  // namespace tulvane::platform::display
