/*
 * Does 2D vector arithmetic on points the caller supplies, and recycles heap points through a
 * shared stack. getScratchPoint and returnScratchPoint move one static count up and down, and each
 * checks it against a threshold on its own side. The pool and the count have no lock, so calls to
 * those two must not overlap across threads. The arithmetic touches neither.
 */
#include "framework/core/datatypes/PointHelper.h"

#include <cmath>
#include <utility>

#include "framework/core/debug/Debug.h"

namespace tulvane {

namespace {
constexpr const char* kLeakMessage = "someone isn't returning scratch points!";
}  // namespace

std::shared_ptr<Point> PointHelper::getScratchPoint(const Point* copyFrom) {
    ++sOut;
    Debug::Assert(sOut < SCRATCH_POINTS_WARNING_THRESHOLD, kLeakMessage, Debug::LEVEL_MESSAGE);
    std::shared_ptr<Point> point;
    if (sPool.empty()) {
        point = std::make_shared<Point>();
    } else {
        // Taken from the back, so the pool works as a stack and no element shifts; the old
        // coordinates stay unless copyFrom is given.
        point = std::move(sPool.back());
        sPool.pop_back();
    }
    if (copyFrom) *point = *copyFrom;
    return point;
}

void PointHelper::returnScratchPoint(std::shared_ptr<Point> point) {
    if (!point) {
        Debug::Assert(false, "Null Point er...", Debug::LEVEL_ERROR);
        return;
    }
    // Lowered for each non-null point, even one that never came from getScratchPoint, which is how
    // the count can fall below zero.
    --sOut;
    Debug::Assert(sOut > -SCRATCH_POINTS_WARNING_THRESHOLD, kLeakMessage, Debug::LEVEL_MESSAGE);
    sPool.push_back(std::move(point));
}

void PointHelper::ResetForTests() {
    sPool.clear();
    sOut = 0;
}

void PointHelper::clear(Point& to, double x, double y) {
    to.x = x;
    to.y = y;
}

void PointHelper::copy(Point& to, const Point& from) {
    to.x = from.x;
    to.y = from.y;
}

void PointHelper::subtractFrom(Point& from, const Point& val) {
    from.x -= val.x;
    from.y -= val.y;
}

void PointHelper::addTo(Point& to, const Point& from) {
    to.x += from.x;
    to.y += from.y;
}

void PointHelper::subtractToResult(const Point& from, const Point& val, Point& result) {
    // Both coordinates are worked out before the write, because result may be one of the inputs.
    const double x = from.x - val.x;
    const double y = from.y - val.y;
    clear(result, x, y);
}

void PointHelper::addToResult(const Point& from, const Point& val, Point& result) {
    const double x = from.x + val.x;
    const double y = from.y + val.y;
    clear(result, x, y);
}

void PointHelper::scaleBy(Point& point, double scalar) {
    point.x *= scalar;
    point.y *= scalar;
}

void PointHelper::divideBy(Point& point, double scalar) {
    // A zero scalar is not caught: the factor becomes infinite, and a zero coordinate then becomes
    // NaN.
    scaleBy(point, 1 / scalar);
}

void PointHelper::addToScaled(Point& to, const Point& from, double scalar) {
    to.x += from.x * scalar;
    to.y += from.y * scalar;
}

void PointHelper::reflectInPlace(Point& point, const Point& about) {
    // With about = (1, 0), the point (3, 4) gives twiceDot 6 and lands on (3, -4).
    const double twiceDot = 2 * dotProduct(point, about);
    const double x = twiceDot * about.x - point.x;
    const double y = twiceDot * about.y - point.y;
    clear(point, x, y);
}

Point PointHelper::reflect(const Point& point, const Point& about) {
    Point out = point;
    reflectInPlace(out, about);
    return out;
}

double PointHelper::dotProduct(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y;
}

double PointHelper::innerProduct(const Point& a) {
    return a.x * a.y;
}

double PointHelper::lengthSq(const Point& point) {
    return point.x * point.x + point.y * point.y;
}

double PointHelper::distanceSq(const Point& from, const Point& to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    return dx * dx + dy * dy;
}

double PointHelper::distance(const Point& from, const Point& to) {
    return std::sqrt(distanceSq(from, to));
}

double PointHelper::manhattanDistance(const Point& from, const Point& to) {
    return std::fabs(to.x - from.x) + std::fabs(to.y - from.y);
}

bool PointHelper::equals(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}

bool PointHelper::counterClockwise(const Point& a, const Point& b, const Point& c) {
    // Compares the two halves of a cross product: (0, 0), (1, 0), (0, 1) gives 1 > 0, true. Three
    // points on one line give false.
    return (c.y - a.y) * (b.x - a.x) > (b.y - a.y) * (c.x - a.x);
}

double PointHelper::radiansTo(const Point& from, const Point& to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

bool PointHelper::InsideOn(double value, double bound1, double bound2, bool inclusive) {
    if (inclusive && (value == bound1 || value == bound2)) return true;
    // True when the value lies above exactly one bound. With bounds 2 and 5, the value 2 is above
    // neither and fails, while 5 is above 2 alone and passes.
    return (bound1 < value) != (bound2 < value);
}

bool PointHelper::Contains(const Point& point, const Point& bound1, const Point& bound2,
                           bool inclusive) {
    return InsideOn(point.x, bound1.x, bound2.x, inclusive) &&
           InsideOn(point.y, bound1.y, bound2.y, inclusive);
}

}  // namespace tulvane
