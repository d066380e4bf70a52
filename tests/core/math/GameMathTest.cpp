/*
 * Pins the results of the numeric helpers: clamping, easing, random draws, rounding, angles,
 * powers of two, points and colours. Many tests are tables of inputs and expected values, run on a
 * fixture that resets process-wide state and collects warnings and errors. Tests of unseeded draws
 * first queue numbers in the fake platform, which hands them out in call order and counts them.
 * Seeded draws leave that source alone and advance a shared generator, so the order of Rand calls
 * within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "core/math/HelperFixture.h"
#include "framework/core/math/GameMath.h"

using namespace tulvane;
using fixtures::HelperFixture;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2^31 - 1. A seeded draw is the generator's new state divided by this.
constexpr double kModulus = 2147483647.0;
// The largest draw below 1.
const double kAlmostOne = std::nextafter(1.0, 0.0);

class GameMathTest : public HelperFixture {};

// --- Clamp ----------------------------------------------------------------------------

struct ClampCase {
    double num, low, high, expected;
};

// Both bounds belong to the range, and valid bounds give no warning. NaN comes back as NaN instead
// of being forced to a bound.
TEST_F(GameMathTest, ClampKeepsInsideAndCutsOutside) {
    const ClampCase cases[] = {
        {12, 0, 10, 10}, {-1, 0, 10, 0},         {5, 0, 10, 5},           {0, 0, 10, 0},
        {10, 0, 10, 10}, {0.3, 0.25, 0.75, 0.3}, {0.9, 0.25, 0.75, 0.75},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameMath::Clamp(c.num, c.low, c.high), c.expected) << c.num;
    }
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(std::isnan(GameMath::Clamp(kNaN, 0, 1)));
}

// The lower bound is tested first: 5 is below 10 and gives 10, although it is also above 0. 20 is
// not below 1.5, so the upper bound cuts it to 0. Wrong order is reported as a warning and does
// not set the error flag.
TEST_F(GameMathTest, ClampWithSwappedBoundsWarnsAndStillAnswers) {
    EXPECT_EQ(GameMath::Clamp(5, 10, 0), 10);
    EXPECT_EQ(GameMath::Clamp(20, 1.5, 0), 0);  // above high: high
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              Report("GameMath.Clamp: minimum (10) should be smaller than maximum (0)"));
    EXPECT_EQ(warnings[1],
              Report("GameMath.Clamp: minimum (1.5) should be smaller than maximum (0)"));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
}

// Sorts the bounds first, so 10, 0 means the range 0 to 10 and needs no warning.
TEST_F(GameMathTest, ClampSwapOrdersTheBoundsSilently) {
    EXPECT_EQ(GameMath::ClampSwap(5, 10, 0), 5);
    EXPECT_EQ(GameMath::ClampSwap(12, 10, 0), 10);
    EXPECT_TRUE(warnings.empty());
}

// --- easing ---------------------------------------------------------------------------

struct EerpCase {
    double start, end, factor, dt, tolerance, expected;
};

// The share of the distance left is (1 - factor)^dt: factor 0.5 over dt 2 leaves a quarter of 10,
// hence 7.5. With tolerance 0.1, a start of 9.95 snaps to 10, while 9.8 just moves halfway to 9.9.
// A NaN start gives 0, so it does not spread into later frames.
TEST_F(GameMathTest, EerpTable) {
    const EerpCase cases[] = {
        {0, 10, 0.5, 1, 0, 5},       {0, 10, 0.5, 2, 0, 7.5},  {0, 10, 0.5, 0, 0, 0},
        {9.95, 10, 0.1, 1, 0.1, 10}, {kNaN, 1, 0.5, 1, 0, 0},  {0, 10, 1, 0.3, 0, 10},
        {0, 10, 1, 5, 0, 10},        {10, 0, 0.25, 1, 0, 7.5}, {9.8, 10, 0.5, 1, 0.1, 9.9},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GameMath::Eerp(c.start, c.end, c.factor, c.dt, c.tolerance), c.expected)
            << c.start << " " << c.end << " " << c.factor << " " << c.dt;
    }
}

// Frame rate must not change the motion. Four steps of 0.25 multiply the remaining share to the
// same 0.0003 as one step of 1. In the same way factor 0.5 over time 3 becomes 1 - 0.5^3 = 0.875.
TEST_F(GameMathTest, EerpCoversTheSameDistanceHoweverTimeIsSplit) {
    const double factor = 0.9997;
    double y = 0;
    for (int i = 0; i < 4; ++i) y = GameMath::Eerp(y, 100, factor, 0.25);
    EXPECT_NEAR(y, GameMath::Eerp(0, 100, factor, 1), 1e-9);
    EXPECT_DOUBLE_EQ(GameMath::getEerpFactor(0.5, 1), 0.5);
    EXPECT_DOUBLE_EQ(GameMath::getEerpFactor(0.5, 3), 0.875);
}

TEST_F(GameMathTest, PointEerpSmoothsInPlaceOrIntoANewPoint) {
    Point p(0, 10);
    // The start point is also the output here; the call must cope with that and return a reference
    // to the same object.
    Point& out = GameMath::PointEerp(p, Point(10, 0), 0.5, 1, p);
    EXPECT_EQ(&out, &p);
    EXPECT_EQ(p, Point(5, 5));
    EXPECT_EQ(GameMath::PointEerp(Point(0, 0), Point(10, 20), 0.5, 2), Point(7.5, 15));
    Point near;
    // Tolerance works per axis: x is within 0.1 of its end and snaps to 10, while y moves a tenth
    // of the way, to 0.5.
    GameMath::PointEerp(Point(9.95, 0), Point(10, 5), 0.1, 1, near, 0.1);
    EXPECT_EQ(near, Point(10, 0.5));
}

struct MinStepCase {
    double start, end, factor, minStep, dt, expected;
};

// The step is the larger of the eased step and minStep times dt, cut off at the end. From 0 to 10
// with factor 0.1, easing alone would move 1, so the minimum of 2 wins; at dt 0.5 that minimum
// shrinks to 1. From 9, a step of 2 would overshoot and stops at 10.
TEST_F(GameMathTest, MinStepEerpMovesAtLeastTheMinimumAndNeverPastTheEnd) {
    const MinStepCase cases[] = {
        {0, 10, 0.1, 2, 1, 2},   {0, 10, 0.5, 2, 1, 5},   {9, 10, 0.1, 2, 1, 10},
        {0, -10, 0.1, 2, 1, -2}, {0, 10, 0.1, 2, 0.5, 1}, {9, 10, 0.1, 0.5, 1, 9.5},
        {kNaN, 1, 0.5, 1, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GameMath::MinStepEerp(c.start, c.end, c.factor, c.minStep, c.dt),
                         c.expected)
            << c.start << " " << c.end << " " << c.minStep;
    }
}

TEST_F(GameMathTest, OtherEasingCurves) {
    // The curve passes through the middle value at factor 0.5 and reaches the end at 1.
    EXPECT_DOUBLE_EQ(GameMath::MidEerp(0, 0.25, 1, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(GameMath::MidEerp(0, 0.25, 1, 1), 1);
    EXPECT_DOUBLE_EQ(GameMath::MidEerp(0, 5, 5, 0.1), 5);
    // Interpolates the logarithms: halfway between 1 and 100 is 10.
    EXPECT_DOUBLE_EQ(GameMath::LogEerp(1, 100, 0.5), 10);
    // The third argument is a step length, not a fraction. Its sign is ignored, since the
    // direction comes from start and end, and the step stops at the end.
    EXPECT_DOUBLE_EQ(GameMath::Lerp(0, 10, 3), 3);
    EXPECT_DOUBLE_EQ(GameMath::Lerp(0, 10, -3), 3);
    EXPECT_DOUBLE_EQ(GameMath::Lerp(10, 0, 3), 7);
    EXPECT_DOUBLE_EQ(GameMath::Lerp(9, 10, 3), 10);
    EXPECT_DOUBLE_EQ(GameMath::Asymptote(2, 2, 10), 5);
    // The weight bends the curve through an exponent: weight 0.5 leaves 0.5 as it is, 0 gives
    // 0.5^5 = 0.03125 and 1 gives 0.5^0.2.
    EXPECT_DOUBLE_EQ(GameMath::MapToWeightedBalance(0.5, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(GameMath::MapToWeightedBalance(0.5, 0), 0.03125);
    EXPECT_DOUBLE_EQ(GameMath::MapToWeightedBalance(0.5, 1), std::pow(0.5, 0.2));
    // Maps 0..1 onto 1..3; inputs outside 0..1 are held at the nearer end.
    EXPECT_DOUBLE_EQ(GameMath::BasicMap(2, 1, 3), 3);
    EXPECT_DOUBLE_EQ(GameMath::BasicMap(-1, 1, 3), 1);
    EXPECT_DOUBLE_EQ(GameMath::BasicMap(0.5, 1, 3), 2);
}

// --- random numbers -------------------------------------------------------------------

TEST_F(GameMathTest, UnseededDrawsComeFromThePlatformSource) {
    fake.random.queue({0.25, 0.75});
    EXPECT_EQ(GameMath::Rand(), 0.25);
    // A seed of -1 means the same as no seed.
    EXPECT_EQ(GameMath::Rand(-1), 0.75);
    EXPECT_EQ(fake.random.drawsTaken(), 2u);
}

// A positive seed sets the state and then advances it once, so repeating the seed repeats the
// draw. 7 x 16807 = 117649 lies below the modulus and needs no reduction.
TEST_F(GameMathTest, PositiveSeedRestartsTheSharedSequence) {
    const double seven = 7 * 16807 / kModulus;
    EXPECT_DOUBLE_EQ(GameMath::Rand(7), seven);
    EXPECT_DOUBLE_EQ(GameMath::Rand(7), seven);
    EXPECT_DOUBLE_EQ(GameMath::Rand(7.9), seven);  // fraction dropped
    EXPECT_EQ(fake.random.drawsTaken(), 0u);
}

TEST_F(GameMathTest, ZeroAndOtherNegativeSeedsContinueTheSharedSequence) {
    GameMath::Rand(1);
    EXPECT_DOUBLE_EQ(GameMath::Rand(0), 282475249 / kModulus);  // 16807^2 mod (2^31 - 1)
    // Restarts the sequence, so that -5 is tried from the same state as 0 was.
    GameMath::Rand(1);
    EXPECT_DOUBLE_EQ(GameMath::Rand(-5), 282475249 / kModulus);
    EXPECT_EQ(fake.random.drawsTaken(), 0u);
}

// Relies on the fixture's reset: an earlier seeded draw would have left another state behind.
TEST_F(GameMathTest, FirstSeededDrawWithoutSeedStartsFromStateOne) {
    EXPECT_DOUBLE_EQ(GameMath::Rand(0), 16807 / kModulus);
}

struct RandRangeIntCase {
    std::int32_t a, b;
    double draw;
    std::int32_t expected;
};

// The draw is scaled by the number of integers in the range and rounded down: 0.5 between 0 and 3
// gives 0.5 x 4 = 2. A draw just below 1 must therefore reach the upper bound without passing it.
TEST_F(GameMathTest, RandRangeIntCoversBothBoundsInEitherOrder) {
    const RandRangeIntCase cases[] = {
        {10, 1, 0, 1},  {10, 1, kAlmostOne, 10}, {1, 10, 0, 1},  {1, 10, kAlmostOne, 10},
        {3, 0, 0, 0},   {3, 0, kAlmostOne, 3},   {3, 0, 0.5, 2}, {-2, 2, 0.5, 0},
        {5, 5, 0.7, 5},
    };
    for (const auto& c : cases) {
        const auto before = fake.random.drawsTaken();
        fake.random.queue(c.draw);
        EXPECT_EQ(GameMath::RandRangeInt(c.a, c.b), c.expected) << c.a << ".." << c.b;
        // Equal bounds use up a draw too, so the sequence does not depend on the arguments.
        EXPECT_EQ(fake.random.drawsTaken(), before + 1) << "one draw per call";
    }
}

// The result runs from the second bound at draw 0 toward the first. As a draw stays below 1, the
// first bound is approached but not reached.
TEST_F(GameMathTest, RandRangeIncludesTheSecondBoundButNotTheFirst) {
    fake.random.queue({0, kAlmostOne, 0.5});
    EXPECT_EQ(GameMath::RandRange(0, 8), 8);
    const double nearZero = GameMath::RandRange(0, 8);
    EXPECT_GT(nearZero, 0);
    EXPECT_LT(nearZero, 1e-9);
    EXPECT_EQ(GameMath::RandRange(2, 4), 3);
}

TEST_F(GameMathTest, OtherDrawsFromOneUniform) {
    // One number for each call below, in order. A draw of 0.5 is the centre of the symmetric
    // ranges, and RandBool is true just below it.
    fake.random.queue({0, 0.5, 0.49, 0.5, 0.5, 0.5});
    EXPECT_EQ(GameMath::RandZeroMean(2), -2);
    EXPECT_EQ(GameMath::RandZeroMean(2), 0);
    EXPECT_TRUE(GameMath::RandBool());
    EXPECT_FALSE(GameMath::RandBool());
    EXPECT_DOUBLE_EQ(GameMath::RandRangeLog(100, 1), 10);
    EXPECT_DOUBLE_EQ(GameMath::RandVariance(10, 0.2), 10);
}

// With three choices a draw of 0.5 gives 1.5, rounded down to index 1, the second argument.
TEST_F(GameMathTest, PickRandomChoosesLikeARandomElement) {
    fake.random.queue({0, kAlmostOne, 0.5});
    EXPECT_EQ(GameMath::PickRandom(1, 2, 3), 1);
    EXPECT_EQ(GameMath::PickRandom(1, 2, 3), 3);
    EXPECT_EQ(GameMath::PickRandom(std::string("a"), std::string("b"), std::string("c")), "b");
}

// --- numbers --------------------------------------------------------------------------

TEST_F(GameMathTest, Polynomial) {
    // Coefficients start with the constant term: 0 + 0.75 x 2 + 0.25 x 4 = 2.5. An empty list sums
    // to 0.
    EXPECT_DOUBLE_EQ(GameMath::Polynomial(2, {0, 0.75, 0.25}), 2.5);
    EXPECT_DOUBLE_EQ(GameMath::Polynomial(3, {1, 2, 3}), 34);
    EXPECT_EQ(GameMath::Polynomial(5, {}), 0);
}

struct IntCase {
    std::int32_t a, b, expected;
};

// Negative numbers wrap upward, so -1 becomes 359. Two rows guard inputs for which the plain %
// operator is undefined in C++: a zero divisor, and INT_MIN with -1, whose quotient overflows.
// Both give 0.
TEST_F(GameMathTest, GoodmodIsNeverNegative) {
    const IntCase cases[] = {
        {-1, 360, 359}, {370, 360, 10}, {360, 360, 0}, {-720, 360, 0}, {5, 0, 0}, {INT_MIN, -1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GameMath::Goodmod(c.a, c.b), c.expected) << c.a;
}

// Both bounds belong to the cycle, so 1..3 has length 3: 0 wraps to 3 and -1 to 2.
TEST_F(GameMathTest, LoopWrapsIntoTheRange) {
    EXPECT_EQ(GameMath::Loop(12, 0, 9), 2);
    EXPECT_EQ(GameMath::Loop(0, 1, 3), 3);
    EXPECT_EQ(GameMath::Loop(-1, 1, 3), 2);
    EXPECT_EQ(GameMath::Loop(2, 1, 3), 2);
}

struct RoundCase {
    double num;
    std::int32_t digits;
    double expected;
};

// Ties go up, also for negative numbers: -2.5 becomes -2. Negative digits round to tens or
// hundreds. 0.49999999999999994 is there because adding 0.5 to it in double arithmetic gives
// exactly 1, so a plain floor(x + 0.5) would return 1.
TEST_F(GameMathTest, GoodRoundRoundsHalfTowardPlusInfinity) {
    const RoundCase cases[] = {
        {2.5, 0, 3},        {-2.5, 0, -2},      {-1.5, 0, -1},    {0.49999999999999994, 0, 0},
        {0.125, 2, 0.13},   {-0.125, 2, -0.12}, {1234, -2, 1200}, {1250, -2, 1300},
        {-1250, -2, -1200}, {7, -1, 10},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GameMath::GoodRound(c.num, c.digits), c.expected)
            << c.num << " " << c.digits;
    }
    EXPECT_DOUBLE_EQ(GameMath::BetterRound(12345, 0.5), 12000);
}

// The result is the turn from angle1 to angle2: 350 from 10 is 340, which is shorter as -20. A
// half turn is +180 in both directions, and the fraction is dropped, so 10.9 gives 10.
TEST_F(GameMathTest, GetAngleDiffTakesTheShortestTurn) {
    const struct {
        double angle2, angle1;
        std::int32_t expected;
    } cases[] = {
        {0, 10, -10},   {10, 0, 10},   {0, 180, 180}, {180, 0, 180},
        {350, 10, -20}, {10, 350, 20}, {10.9, 0, 10}, {720, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameMath::GetAngleDiff(c.angle2, c.angle1), c.expected)
            << c.angle2 << " from " << c.angle1;
    }
}

TEST_F(GameMathTest, SmallNumberHelpers) {
    // Zero counts as negative here. The optional second argument sets the size of the result.
    EXPECT_EQ(GameMath::NormalizeScalar(0), -1);
    EXPECT_EQ(GameMath::NormalizeScalar(3), 1);
    EXPECT_EQ(GameMath::NormalizeScalar(-2, 5), -5);
    EXPECT_EQ(GameMath::MagMin(-3, 2), 2);
    // With equal magnitudes the first argument wins, here and in MagMax.
    EXPECT_EQ(GameMath::MagMin(2, -2), 2);
    EXPECT_EQ(GameMath::MagMax(-3, 2), -3);
    EXPECT_EQ(GameMath::MagMax(-2, 2), -2);
    EXPECT_TRUE(GameMath::InRange(1, 1, 2));
    EXPECT_FALSE(GameMath::InRange(2.5, 1, 2));
    EXPECT_EQ(GameMath::CeilToBase(11, 5), 15);
    EXPECT_EQ(GameMath::FloorToBase(11, 5), 10);
    EXPECT_EQ(GameMath::FixNum(kNaN), 0);
    EXPECT_TRUE(GameMath::signsMatch(-1, -2));
    EXPECT_FALSE(GameMath::signsMatch(0, 1));
    EXPECT_EQ(GameMath::Square(-3), 9);
}

// -1 puts the first argument ahead, so larger values come first and existing values come before
// missing ones. Undefined and null both count as missing, while 0 and false exist.
TEST_F(GameMathTest, SortComparers) {
    EXPECT_EQ(GameMath::SortValueCompare(2, 1), -1);
    EXPECT_EQ(GameMath::SortValueCompare(1, 1), 0);
    EXPECT_EQ(GameMath::SortValueCompare(1, 2), 1);
    EXPECT_EQ(GameMath::SortExistsCompare(Value(1), Value::Null()), -1);
    EXPECT_EQ(GameMath::SortExistsCompare(Value(), Value("a")), 1);
    EXPECT_EQ(GameMath::SortExistsCompare(Value(0), Value(false)), 0);
    EXPECT_EQ(GameMath::SortExistsCompare(Value(), Value::Null()), 0);
}

TEST_F(GameMathTest, FactorialWrapsAt32Bits) {
    EXPECT_EQ(GameMath::Factorial(5), 120);
    EXPECT_EQ(GameMath::Factorial(1), 1);
    EXPECT_EQ(GameMath::Factorial(-4), 1);
    // 13! is 6227020800; less 2^32 that leaves 1932053504. Arguments below 2 give 1.
    EXPECT_EQ(GameMath::Factorial(13), 1932053504);
}

// Covers both edges of 32 bits. Above 0x80000000 the next power would be 2^32, which does not fit,
// so ceil and round give 0. Zero is no power of two, yet its floor is 1.
TEST_F(GameMathTest, PowersOfTwo) {
    const struct {
        std::uint32_t num, ceil, floor, round;
        bool isPower;
    } cases[] = {
        {0, 0, 1, 1, false},
        {1, 1, 1, 1, true},
        {5, 8, 4, 8, false},
        {8, 8, 8, 8, true},
        {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u, true},
        {0x80000001u, 0, 0x80000000u, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameMath::ceilPowerOfTwo(c.num), c.ceil) << c.num;
        EXPECT_EQ(GameMath::floorPowerOfTwo(c.num), c.floor) << c.num;
        EXPECT_EQ(GameMath::roundPowerOfTwo(c.num), c.round) << c.num;
        EXPECT_EQ(GameMath::isPowerOfTwo(c.num), c.isPower) << c.num;
    }
    EXPECT_EQ(GameMath::CountBits(0xFFFFFFFFu), 32u);
    EXPECT_EQ(GameMath::CountBits(0x0FFFFFFFu), 28u);
    EXPECT_EQ(GameMath::CountBits(0x80000001u), 2u);
}

// --- geometry and colour --------------------------------------------------------------

TEST_F(GameMathTest, PointGeometry) {
    EXPECT_EQ(GameMath::DistSqBetween(0, 0, 3, 4), 25);
    EXPECT_EQ(GameMath::DistSqBetweenPoints(Point(1, 1), Point(4, 5)), 25);
    Point v(3, 4);
    // Length 5 is scaled to 2.5, halving both coordinates. The later limit of 10 is longer than
    // the vector and must not stretch it.
    GameMath::SetMaxLength(v, 2.5);
    EXPECT_DOUBLE_EQ(v.x, 1.5);
    EXPECT_DOUBLE_EQ(v.y, 2);
    GameMath::SetMaxLength(v, 10);
    EXPECT_DOUBLE_EQ(v.x, 1.5);
    Point c;
    GameMath::SetCirclePoint(c, 1, 4, 2);
    // Step 1 of 4 is a quarter turn. The cosine leaves a tiny remainder there, so x is compared
    // with an absolute tolerance.
    EXPECT_NEAR(c.x, 0, 1e-12);
    EXPECT_DOUBLE_EQ(c.y, 2);
    Point bad(kNaN, 1);
    GameMath::FixPoint(bad);
    EXPECT_EQ(bad, Point(0, 1));
}

// Hue is a fraction of the full circle, so green is 1/3 and orange 30/360 = 1/12. Greys have no
// hue or saturation and report 0 for both; black also must not divide by its zero maximum.
TEST_F(GameMathTest, HsvAndRgbConvertBothWays) {
    const struct {
        double r, g, b, h, s, v;
    } cases[] = {
        {1, 0, 0, 0, 1, 1},          {0, 1, 0, 1.0 / 3, 1, 1},   {0, 0, 1, 2.0 / 3, 1, 1},
        {1, 0, 1, 5.0 / 6, 1, 1},    {0.5, 0.5, 0.5, 0, 0, 0.5}, {0, 0, 0, 0, 0, 0},
        {1, 0.5, 0, 1.0 / 12, 1, 1},
    };
    for (const auto& c : cases) {
        const auto hsv = GameMath::RgbToHsv(c.r, c.g, c.b);
        EXPECT_NEAR(hsv.h, c.h, 1e-12) << c.r << c.g << c.b;
        EXPECT_NEAR(hsv.s, c.s, 1e-12);
        EXPECT_NEAR(hsv.v, c.v, 1e-12);
        const auto rgb = GameMath::HsvToRgb(c.h, c.s, c.v);
        EXPECT_NEAR(rgb.r, c.r, 1e-12) << c.h;
        EXPECT_NEAR(rgb.g, c.g, 1e-12);
        EXPECT_NEAR(rgb.b, c.b, 1e-12);
    }
    // Hue 1 is the last sector's end: red again. Inputs outside 0..1 are clamped.
    const auto red = GameMath::HsvToRgb(1, 1, 1);
    EXPECT_EQ(red.r, 1);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    // Value 2 is clamped to 1, and without saturation the NaN hue must not reach the result.
    const auto grey = GameMath::HsvToRgb(kNaN, 0, 2);
    EXPECT_EQ(grey.r, 1);
}

// The colour travels in the offsets, scaled to 0..255, and converting back must recover the hue
// from them.
TEST_F(GameMathTest, ColourTransformOffsetsCarryTheColour) {
    const ColorTransform ct = GameMath::HsvToColorTransform(1.0 / 3, 1, 1);
    EXPECT_EQ(ct.redOffset, 0);
    EXPECT_EQ(ct.greenOffset, 255);
    EXPECT_EQ(ct.blueOffset, 0);
    EXPECT_NEAR(GameMath::ColorTransformToHsv(ct).h, 1.0 / 3, 1e-12);
}

}  // namespace
