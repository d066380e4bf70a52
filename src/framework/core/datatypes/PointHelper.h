#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/datatypes/Point.h"

namespace tulvane {

// Operations on 2D points, in place unless a result is returned, and a pool of
// scratch points for per-frame code that should not allocate.
class PointHelper {
public:
    static constexpr std::int32_t SCRATCH_POINTS_WARNING_THRESHOLD = 1000;

    // The most recently returned point (with the coordinates it had), or a new (0, 0);
    // copyFrom's coordinates when given.
    static std::shared_ptr<Point> getScratchPoint(const Point* copyFrom = nullptr);
    static void returnScratchPoint(std::shared_ptr<Point> point);

    // Sets a display object's x and y to the point.
    template <class DisplayObject>
    static void setDispObjLoc(DisplayObject& dispObj, const Point& point) {
        dispObj.setPosition(point.x, point.y);
    }

    static void clear(Point& to, double x = 0, double y = 0);
    static void copy(Point& to, const Point& from);
    // from -= val
    static void subtractFrom(Point& from, const Point& val);
    // to += from
    static void addTo(Point& to, const Point& from);
    // result = from - val; result may be either input.
    static void subtractToResult(const Point& from, const Point& val, Point& result);
    // result = from + val; result may be either input.
    static void addToResult(const Point& from, const Point& val, Point& result);
    static void scaleBy(Point& point, double scalar);
    static void divideBy(Point& point, double scalar);
    // to += from x scalar
    static void addToScaled(Point& to, const Point& from, double scalar);
    // Reflection about the line through the origin along the unit vector `about`.
    static void reflectInPlace(Point& point, const Point& about);
    static Point reflect(const Point& point, const Point& about);
    static double dotProduct(const Point& a, const Point& b);
    // a.x x a.y
    static double innerProduct(const Point& a);
    static double lengthSq(const Point& point);
    static double distanceSq(const Point& from, const Point& to);
    static double distance(const Point& from, const Point& to);
    static double manhattanDistance(const Point& from, const Point& to);
    static bool equals(const Point& a, const Point& b);
    static bool counterClockwise(const Point& a, const Point& b, const Point& c);
    static double radiansTo(const Point& from, const Point& to);
    // Both coordinates inside the bounds, given in either order. Without `inclusive`
    // the lower bound is outside and the upper bound inside.
    static bool Contains(const Point& point, const Point& bound1, const Point& bound2,
                         bool inclusive = true);

    // Test isolation: empties the pool and the count of points out.
    static void ResetForTests();

private:
    static bool InsideOn(double value, double bound1, double bound2, bool inclusive);

    static inline std::vector<std::shared_ptr<Point>> sPool;
    // Points handed out and not yet returned; may go negative.
    static inline std::int32_t sOut = 0;
};

}  // namespace tulvane
