/*
 * Checks the 2D affine matrix: composing it from position, scale, skew, rotation and pivot, taking
 * it apart again, and multiplying, inverting and applying it. The table of cases runs through
 * FromParts and then parts, comparing matrices rather than parts because different parts can make
 * the same matrix. The six numbers a, b, c, d, tx, ty take a point to (a*x + c*y + tx, b*x + d*y +
 * ty). Angles are in radians, and a positive quarter turn takes the x axis to the y axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gpu/GpuMatrix.h"

using namespace tulvane::platform::gpu;

namespace {

constexpr double kPi = std::numbers::pi;

struct PartsCase {
    const char* what;
    GpuMatrix::Parts parts;
    double pivotX, pivotY;
    GpuMatrix expected;
};

class MatrixFromParts : public testing::TestWithParam<PartsCase> {};

TEST_P(MatrixFromParts, ComposesAndReadsBack) {
    const auto& c = GetParam();
    const GpuMatrix m = GpuMatrix::FromParts(c.parts, c.pivotX, c.pivotY);
    EXPECT_TRUE(m.near(c.expected)) << c.what << ": " << m.a << " " << m.b << " " << m.c << " "
                                    << m.d << " " << m.tx << " " << m.ty;
    const GpuMatrix::Parts back = m.parts(c.pivotX, c.pivotY);
    // Skews and rotation may come back divided up differently, so they are judged by the matrix
    // they make. The position must come back as given, because it is the place where the pivot
    // lands, whatever the other parts are.
    EXPECT_TRUE(GpuMatrix::FromParts(back, c.pivotX, c.pivotY).near(m)) << c.what;
    EXPECT_NEAR(back.x, c.parts.x, 1e-9) << c.what;
    EXPECT_NEAR(back.y, c.parts.y, 1e-9) << c.what;
}

// Test names come from the index, as the texts hold spaces, which a test name may not. In the last
// case rotation plus skewY is 0, so the x axis stays (1, 0) while the y axis leans by 0.3; the
// pivot (2, 0) then gives tx = 0 - 2 * 1 = -2.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixFromParts,
    testing::Values(
        PartsCase{"identity", {}, 0, 0, GpuMatrix{1, 0, 0, 1, 0, 0}},
        PartsCase{"translate", {.x = 5, .y = -3}, 0, 0, GpuMatrix{1, 0, 0, 1, 5, -3}},
        PartsCase{"scale", {.scaleX = 2, .scaleY = 3}, 0, 0, GpuMatrix{2, 0, 0, 3, 0, 0}},
        PartsCase{"quarter turn", {.rotation = kPi / 2}, 0, 0, GpuMatrix{0, 1, -1, 0, 0, 0}},
        PartsCase{"pivot is taken off before the turn",
                  {.x = 10, .y = 10, .rotation = kPi / 2},
                  4,
                  2,
                  // (4,2) must land on (10,10)
                  GpuMatrix{0, 1, -1, 0, 12, 6}},
        PartsCase{
            "scaled pivot", {.scaleX = 2, .scaleY = 2}, 5, 5, GpuMatrix{2, 0, 0, 2, -10, -10}},
        PartsCase{"skew x leans the y axis",
                  {.skewX = kPi / 4},
                  0,
                  0,
                  GpuMatrix{1, 0, -std::sqrt(0.5), std::sqrt(0.5), 0, 0}},
        PartsCase{"skew y leans the x axis",
                  {.skewY = kPi / 4},
                  0,
                  0,
                  GpuMatrix{std::sqrt(0.5), std::sqrt(0.5), 0, 1, 0, 0}},
        PartsCase{"a skew undoing the turn on one axis only",
                  {.skewY = -0.3, .rotation = 0.3},
                  2,
                  0,
                  GpuMatrix{1, 0, -std::sin(0.3), std::cos(0.3), -2, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(MatrixParts, EqualSkewsReadBackAsRotationAndMirrorsAsSkews) {
    const GpuMatrix turned = GpuMatrix::FromParts({.scaleX = 2, .scaleY = 3, .rotation = 0.7});
    const auto p = turned.parts();
    EXPECT_NEAR(p.rotation, 0.7, 1e-12);
    EXPECT_EQ(p.skewX, 0);
    EXPECT_EQ(p.skewY, 0);
    EXPECT_NEAR(p.scaleX, 2, 1e-12);
    EXPECT_NEAR(p.scaleY, 3, 1e-12);

    const GpuMatrix mirrored{1, 0, 0, -1, 0, 0};
    const auto m = mirrored.parts();
    EXPECT_EQ(m.rotation, 0);
    // The flipped y axis is read as a half turn of that axis alone, with its scale left positive.
    // Pi and -pi give the same matrix, so the sign is left open.
    EXPECT_NEAR(std::abs(m.skewX), kPi, 1e-12);
    EXPECT_TRUE(GpuMatrix::FromParts(m).near(mirrored));
}

TEST(MatrixAlgebra, ProductAppliesRightFirstAndInverseUndoes) {
    const GpuMatrix move = GpuMatrix::Translation(10, 0);
    const GpuMatrix turn = GpuMatrix::Rotation(kPi / 2);
    const GpuPoint p = (move * turn).apply({1, 0});  // turn to (0,1), then move
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);

    // The determinant is 2 * 3 - 1 * (-1) = 7, so an inverse exists. The scaling by (0, 1) below
    // has determinant 0 and must yield no value.
    const GpuMatrix m{2, 1, -1, 3, 4, 5};
    const auto inv = m.inverted();
    ASSERT_TRUE(inv.has_value());
    EXPECT_TRUE((m * *inv).near(GpuMatrix::Identity()));
    EXPECT_TRUE((*inv * m).near(GpuMatrix::Identity()));
    EXPECT_FALSE(GpuMatrix::Scaling(0, 1).inverted().has_value());
}

TEST(MatrixAlgebra, RectangleBoundsAfterATurn) {
    // The corners go to (0, 0), (√2, √2), (-√2, √2) and (0, 2√2), and the result is the upright
    // box around them.
    const GpuRect r = GpuMatrix::Rotation(kPi / 4).applyToRect({0, 0, 2, 2});
    EXPECT_NEAR(r.x, -std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(r.y, 0, 1e-12);
    EXPECT_NEAR(r.width, 2 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(r.height, 2 * std::sqrt(2.0), 1e-12);
}

}  // namespace
