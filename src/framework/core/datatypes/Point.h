#pragma once

namespace tulvane {

// A 2D point (or vector) of two 64-bit reals.
class Point {
public:
    constexpr Point() = default;
    constexpr Point(double x, double y) : x(x), y(y) {}

    // Distance from the origin.
    double length() const;
    // Rescales to the given length, direction kept; a zero vector stays zero.
    void normalize(double thickness);
    // this - other, as a new point.
    Point subtract(const Point& other) const;

    bool operator==(const Point& other) const = default;

    double x = 0;
    double y = 0;
};

}  // namespace tulvane
