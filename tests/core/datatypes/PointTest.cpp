/*
 * Checks length, rescaling to a given length and subtraction; a zero point has no direction and
 * stays zero when rescaled.
 */
#include <gtest/gtest.h>

#include "framework/core/datatypes/Point.h"

using namespace tulvane;

namespace {

TEST(Point, LengthAndRescaling) {
    Point p(3, -4);
    EXPECT_EQ(p.length(), 5);
    p.normalize(10);
    EXPECT_DOUBLE_EQ(p.x, 6);
    EXPECT_DOUBLE_EQ(p.y, -8);
    Point zero;
    zero.normalize(1);
    EXPECT_EQ(zero, Point(0, 0));
    EXPECT_EQ(Point(5, 5).subtract(Point(1, 2)), Point(4, 3));
}

}  // namespace
