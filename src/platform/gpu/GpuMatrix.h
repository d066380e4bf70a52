#pragma once

#include <optional>

#include "platform/gpu/GpuPoint.h"
#include "platform/gpu/GpuRect.h"

namespace tulvane::platform::gpu {

// A 2x3 affine transform: a point (x, y) maps to (a x + c y + tx, b x + d y + ty).
//
// Decomposition, used by every display object: scale, skew and rotation combine as
//   a = scaleX cos(rotation + skewY)    c = -scaleY sin(rotation + skewX)
//   b = scaleX sin(rotation + skewY)    d =  scaleY cos(rotation + skewX)
// and a pivot p is taken off first, so the whole transform is
//   translate(x, y) * [a c; b d] * translate(-p).
// Reading a matrix back gives positive scales; when both skew angles come out equal
// the common angle is the rotation and the skews are 0, otherwise the rotation is 0
// and the skews keep their angles (a mirrored matrix reads back as skews).
class GpuMatrix {
public:
    struct Parts {
        double x = 0, y = 0;
        double scaleX = 1, scaleY = 1;
        double skewX = 0, skewY = 0;
        double rotation = 0;
    };

    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static GpuMatrix Identity() { return GpuMatrix{}; }
    static GpuMatrix Translation(double x, double y) { return GpuMatrix{1, 0, 0, 1, x, y}; }
    static GpuMatrix Scaling(double sx, double sy) { return GpuMatrix{sx, 0, 0, sy, 0, 0}; }
    static GpuMatrix Rotation(double radians);
    static GpuMatrix FromParts(const Parts& parts, double pivotX = 0, double pivotY = 0) {
        // Most objects are upright: their matrix needs no angle worked out, and every
        // new object's first frame makes one.
        const double turnY = parts.rotation + parts.skewY, turnX = parts.rotation + parts.skewX;
        if (turnY != 0 || turnX != 0) return FromTurnedParts(parts, pivotX, pivotY);
        // The sine of a zero angle is the angle (its sign kept) and its cosine one, as
        // the functions give them.
        return WithPivot(parts, pivotX, pivotY, parts.scaleX, parts.scaleX * turnY,
                         -parts.scaleY * turnX, parts.scaleY);
    }

    // Inverse of FromParts for the same pivot.
    Parts parts(double pivotX = 0, double pivotY = 0) const;

    GpuPoint apply(const GpuPoint& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // The bounds of a rectangle after the transform.
    GpuRect applyToRect(const GpuRect& r) const;
    double determinant() const { return a * d - b * c; }
    // None for a transform that flattens the plane (a scale of 0).
    std::optional<GpuMatrix> inverted() const;

    // (l * r) applies r first, then l.
    friend GpuMatrix operator*(const GpuMatrix& l, const GpuMatrix& r) {
        return GpuMatrix{l.a * r.a + l.c * r.b,          l.b * r.a + l.d * r.b,
                         l.a * r.c + l.c * r.d,          l.b * r.c + l.d * r.d,
                         l.a * r.tx + l.c * r.ty + l.tx, l.b * r.tx + l.d * r.ty + l.ty};
    }
    friend bool operator==(const GpuMatrix&, const GpuMatrix&) = default;
    bool near(const GpuMatrix& o, double epsilon = 1e-9) const;

private:
    static GpuMatrix FromTurnedParts(const Parts& parts, double pivotX, double pivotY);
    // The matrix of those scale, skew and rotation terms, the pivot taken off first.
    static GpuMatrix WithPivot(const Parts& p, double pivotX, double pivotY, double a, double b,
                               double c, double d) {
        return GpuMatrix{
            a, b, c, d, p.x - (a * pivotX + c * pivotY), p.y - (b * pivotX + d * pivotY)};
    }
};

}  // namespace tulvane::platform::gpu
