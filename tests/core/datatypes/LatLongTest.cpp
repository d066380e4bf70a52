/*
 * Checks that latitude and longitude are a point's x and y, so PointHelper takes a LatLong without
 * conversion.
 */
#include <gtest/gtest.h>

#include "framework/core/datatypes/LatLong.h"
#include "framework/core/datatypes/PointHelper.h"

using namespace tulvane;

namespace {

TEST(LatLong, LatitudeIsXAndLongitudeIsY) {
    LatLong home(1, 1);
    EXPECT_EQ(home.lat(), 1);
    EXPECT_EQ(home.long_(), 1);
    EXPECT_EQ(home.x, 1);
    EXPECT_EQ(home.y, 1);
    home.setLat(48.5);
    home.setLong(-2.25);
    EXPECT_EQ(home.x, 48.5);
    EXPECT_EQ(home.y, -2.25);
    EXPECT_EQ(LatLong().lat(), 0);
}

TEST(LatLong, WorksWherePointsDo) {
    const LatLong a(0, 0), b(3, 4);
    // The offsets 3 and 4 give a distance of sqrt(9 + 16) = 5.
    EXPECT_EQ(PointHelper::distance(a, b), 5);
    Point p;
    PointHelper::copy(p, b);
    EXPECT_EQ(p, Point(3, 4));
}

}  // namespace
