/*
 * Exercises PointHelper's vector arithmetic, its bounds test and its pool of reusable scratch
 * points. The pool is state shared between calls: a returned point is handed out again, and the
 * number still out decides when a leak message is logged. The pool tests therefore depend on the
 * order of their get and return calls and on starting with an empty pool. The placement test at
 * the end needs none of this and runs without the fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/HelperFixture.h"
#include "framework/core/datatypes/PointHelper.h"
#include "platform/gpu/GpuQuad.h"

using namespace tulvane;
using fixtures::HelperFixture;
using ::testing::ElementsAre;

namespace {

class PointHelperTest : public HelperFixture {};

TEST_F(PointHelperTest, ContainsWithBoundsInEitherOrder) {
    // Without inclusive, the edges differ: x = 10 on the upper edge is inside, x = 0 on the lower
    // edge is outside. Swapping the corners changes nothing, so upper and lower come from the
    // coordinates and not from the argument order. The last case mixes them, with one corner
    // holding the smaller x and the larger y.
    const struct {
        Point point, bound1, bound2;
        bool inclusive, expected;
    } cases[] = {
        {{10, 5}, {0, 0}, {10, 10}, false, true}, {{0, 5}, {0, 0}, {10, 10}, false, false},
        {{10, 5}, {0, 0}, {10, 10}, true, true},  {{0, 5}, {0, 0}, {10, 10}, true, true},
        {{10, 5}, {10, 10}, {0, 0}, false, true}, {{0, 5}, {10, 10}, {0, 0}, false, false},
        {{11, 5}, {0, 0}, {10, 10}, true, false}, {{5, -1}, {0, 0}, {10, 10}, true, false},
        {{5, 5}, {0, 10}, {10, 0}, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointHelper::Contains(c.point, c.bound1, c.bound2, c.inclusive), c.expected)
            << c.point.x << "," << c.point.y << " inclusive " << c.inclusive;
    }
}

TEST_F(PointHelperTest, ScratchPointsAreReusedWithTheirOldCoordinates) {
    auto first = PointHelper::getScratchPoint();
    EXPECT_EQ(*first, Point(0, 0));
    first->x = 7;
    // The address is kept because first gives up its pointer on return, and identity is what shows
    // reuse.
    Point* raw = first.get();
    PointHelper::returnScratchPoint(std::move(first));
    auto again = PointHelper::getScratchPoint();
    EXPECT_EQ(again.get(), raw);
    // The pool does not clear a point, so x is still 7; code that needs known coordinates has to
    // set them or pass a source point.
    EXPECT_EQ(*again, Point(7, 0));
    PointHelper::returnScratchPoint(again);
    const Point from(1, 2);
    auto copied = PointHelper::getScratchPoint(&from);
    EXPECT_EQ(copied.get(), raw);
    EXPECT_EQ(*copied, from);
    // again and copied still keep the old point alive, so a new allocation cannot land on the same
    // address by chance.
    EXPECT_NE(PointHelper::getScratchPoint().get(), raw);  // the pool is empty now
}

TEST_F(PointHelperTest, ReturningNullIsAnErrorAndKeepsNothing) {
    PointHelper::returnScratchPoint(nullptr);
    EXPECT_THAT(errors, ElementsAre(Report("Null Point er...")));
    // Had the null been pooled, this request would hand it out.
    EXPECT_NE(PointHelper::getScratchPoint(), nullptr);
}

TEST_F(PointHelperTest, LeakWarningIsBelowTheIgnoreLevel) {
    std::vector<std::shared_ptr<Point>> held;
    for (int i = 0; i < PointHelper::SCRATCH_POINTS_WARNING_THRESHOLD; ++i) {
        held.push_back(PointHelper::getScratchPoint());
    }
    EXPECT_TRUE(fake.diagnostics.lines.empty());
    // With every severity shown, the thousandth point out is the first one reported.
    Debug::Get().setLevel(Debug::THRESHOLD_ALL);
    // This brings the number of points out to one below the threshold, so the next request reaches
    // it again.
    PointHelper::returnScratchPoint(held.back());
    held.pop_back();
    EXPECT_TRUE(fake.diagnostics.lines.empty());
    held.push_back(PointHelper::getScratchPoint());
    ASSERT_EQ(fake.diagnostics.lines.size(), 1u);
    EXPECT_EQ(fake.diagnostics.lines[0], Report("someone isn't returning scratch points!"));
    // The message goes out at a severity of its own, so neither list receives it.
    EXPECT_TRUE(errors.empty() && warnings.empty());
}

TEST_F(PointHelperTest, ArithmeticInPlaceAndIntoResults) {
    Point p(1, 2);
    PointHelper::addTo(p, Point(1, 1));
    EXPECT_EQ(p, Point(2, 3));
    PointHelper::subtractFrom(p, Point(2, 2));
    EXPECT_EQ(p, Point(0, 1));
    // p is both the second operand and the result: (5, 5) - (0, 1) = (5, 4).
    PointHelper::subtractToResult(Point(5, 5), p, p);  // result is an input
    EXPECT_EQ(p, Point(5, 4));
    PointHelper::addToResult(p, p, p);
    EXPECT_EQ(p, Point(10, 8));
    PointHelper::divideBy(p, 4);
    EXPECT_EQ(p, Point(2.5, 2));
    PointHelper::scaleBy(p, 2);
    EXPECT_EQ(p, Point(5, 4));
    // Adds three times the second point: (5 + 3, 4 - 3) = (8, 1).
    PointHelper::addToScaled(p, Point(1, -1), 3);
    EXPECT_EQ(p, Point(8, 1));
    PointHelper::clear(p);
    EXPECT_EQ(p, Point(0, 0));
    PointHelper::clear(p, 3, 4);
    EXPECT_TRUE(PointHelper::equals(p, Point(3, 4)));
    EXPECT_FALSE(PointHelper::equals(p, Point(3, 5)));
}

TEST_F(PointHelperTest, ProductsDistancesAndAngles) {
    const Point a(1, 2), b(4, 6);
    EXPECT_EQ(PointHelper::dotProduct(a, b), 16);
    // This is the product of the point's own coordinates, 4 * 6, and not its dot product with
    // itself, which is lengthSq: 16 + 36 = 52.
    EXPECT_EQ(PointHelper::innerProduct(b), 24);
    EXPECT_EQ(PointHelper::lengthSq(b), 52);
    EXPECT_EQ(PointHelper::distanceSq(a, b), 25);
    EXPECT_EQ(PointHelper::distance(a, b), 5);
    EXPECT_EQ(PointHelper::manhattanDistance(b, a), 7);
    EXPECT_DOUBLE_EQ(PointHelper::radiansTo(Point(0, 0), Point(0, 3)), M_PI / 2);
    // The turn from (1, 0) to (1, 1) has the positive cross product 1 * 1 - 0 * 1; swapping the
    // two points flips the sign.
    EXPECT_TRUE(PointHelper::counterClockwise(Point(0, 0), Point(1, 0), Point(1, 1)));
    EXPECT_FALSE(PointHelper::counterClockwise(Point(0, 0), Point(1, 1), Point(1, 0)));
}

TEST_F(PointHelperTest, ReflectionAboutAUnitVector) {
    const Point p(1, 1);
    // The vector gives the mirror line, not its normal: 2(p.v)v - p = (2, 0) - (1, 1) = (1, -1).
    EXPECT_EQ(PointHelper::reflect(p, Point(1, 0)), Point(1, -1));
    EXPECT_EQ(p, Point(1, 1));
    Point q(2, 3);
    PointHelper::reflectInPlace(q, Point(0, 1));
    EXPECT_EQ(q, Point(-2, 3));
}

}  // namespace

TEST(PointHelperPlacement, SetsADisplayObjectsPositionToThePoint) {
    tulvane::platform::gpu::GpuQuad quad(10, 10, 0xFF0000);
    // A rotation other than zero is set first, so that a move which rebuilt the whole transform
    // would show.
    quad.setRotation(0.5);
    tulvane::PointHelper::setDispObjLoc(quad, tulvane::Point(12.5, -3));
    EXPECT_DOUBLE_EQ(quad.x(), 12.5);
    EXPECT_DOUBLE_EQ(quad.y(), -3);
    EXPECT_DOUBLE_EQ(quad.rotation(), 0.5) << "only the position changes";
}
