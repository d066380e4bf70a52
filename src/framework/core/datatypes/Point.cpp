/*
 * Measures, rescales and subtracts 2D points.
 */
#include "framework/core/datatypes/Point.h"

#include <cmath>

namespace tulvane {

double Point::length() const {
    return std::hypot(x, y);
}

void Point::normalize(double thickness) {
    const double len = length();
    // Without this return, infinity times zero would turn both coordinates into NaN.
    if (len == 0) return;
    const double scale = thickness / len;
    x *= scale;
    y *= scale;
}

Point Point::subtract(const Point& other) const {
    return Point(x - other.x, y - other.y);
}

}  // namespace tulvane
