#pragma once

#include <optional>

#include "platform/display/DisplayPoint.h"
#include "platform/display/DisplayRect.h"

namespace tulvane::platform::display {

// A 2x3 affine transform: (x, y) maps to (a x + c y + tx, b x + d y + ty).
//
// Its parts: a = scaleX cos(rotation + skewY), b = scaleX sin(rotation + skewY),
// c = -scaleY sin(rotation + skewX), d = scaleY cos(rotation + skewX), then x and y.
// Reading parts back from a matrix gives a positive horizontal scale; a mirrored
// matrix gives a negative vertical one.
struct DisplayMatrix {
    struct Parts {
        double x = 0, y = 0;
        double scaleX = 1, scaleY = 1;
        double rotation = 0;  // radians
        double skewX = 0, skewY = 0;
    };

    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static DisplayMatrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static DisplayMatrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static DisplayMatrix FromParts(const Parts& parts);
    Parts parts() const;

    DisplayPoint apply(const DisplayPoint& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // The bounds of the rectangle's corners after the transform.
    DisplayRect applyToRect(const DisplayRect& r) const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // None for a transform that flattens the plane.
    std::optional<DisplayMatrix> inverted() const;

    // (l * r) applies r first, then l.
    friend DisplayMatrix operator*(const DisplayMatrix& l, const DisplayMatrix& r);
    friend bool operator==(const DisplayMatrix&, const DisplayMatrix&) = default;
};

}  // namespace tulvane::platform::display
