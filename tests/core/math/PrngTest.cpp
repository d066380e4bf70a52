/*
 * Checks a generator whose state is multiplied by 16807 modulo 2^31 - 1 at each draw. The state is
 * the integer result itself, and the double and range draws are derived from it, so a seed fixes
 * the whole sequence.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/core/math/Prng.h"

using namespace tulvane;

namespace {

constexpr double kModulus = 2147483647.0;

TEST(Prng, FollowsTheMinimalStandardSequenceFromSeedOne) {
    Prng prng;
    EXPECT_EQ(prng.seed(), 1u);
    EXPECT_EQ(prng.nextInt(), 16807u);
    EXPECT_EQ(prng.nextInt(), 282475249u);
    // Two draws are done and this makes 9997 more, so the next one is the 10000th.
    for (int i = 3; i < 10000; ++i) prng.nextInt();
    EXPECT_EQ(prng.nextInt(), 1043618065u);
}

TEST(Prng, DoublesAreTheStateOverTheModulus) {
    Prng prng(7);
    EXPECT_DOUBLE_EQ(prng.nextDouble(), 117649 / kModulus);
    EXPECT_EQ(prng.seed(), 117649u);
    EXPECT_DOUBLE_EQ(prng.nextDoubleRange(2, 4), 2 + 2 * (1977326743 / kModulus));
}

// Fractions are dropped and the rest wraps modulo 2^32, so -1 becomes 4294967295. Constructor and
// setter must agree.
TEST(Prng, SeedIsStoredAsA32BitUnsignedInteger) {
    const struct {
        double seed;
        std::uint32_t stored;
    } cases[] = {
        {7.9, 7},
        {-1, 4294967295u},
        {4294967296.0 + 5, 5},
        {0, 0},
    };
    for (const auto& c : cases) {
        Prng prng;
        prng.setSeed(c.seed);
        EXPECT_EQ(prng.seed(), c.stored) << c.seed;
        EXPECT_EQ(Prng(c.seed).seed(), c.stored) << c.seed;
    }
}

TEST(Prng, LargeStatesMultiplyWithoutOverflow) {
    // 4294967295 = 2 x (2^31 - 1) + 1, so it advances exactly as 1 does.
    Prng prng(4294967295.0);
    EXPECT_EQ(prng.nextInt(), 16807u);
}

// Zero times the multiplier stays zero, and the modulus itself reduces to zero on the first draw.
TEST(Prng, ZeroAndMultiplesOfTheModulusStickAtZero) {
    Prng zero(0);
    EXPECT_EQ(zero.nextInt(), 0u);
    EXPECT_EQ(zero.nextInt(), 0u);
    Prng modulus(2147483647.0);
    EXPECT_EQ(modulus.nextInt(), 0u);
    EXPECT_EQ(modulus.nextDouble(), 0);
}

// The fixed default seed makes these draws the same in each run.
TEST(Prng, IntRangeCoversBothEndsAndNothingElse) {
    Prng prng;
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 10000; ++i) {
        const std::uint32_t n = prng.nextIntRange(1, 6);
        ASSERT_GE(n, 1u);
        ASSERT_LE(n, 6u);
        sawMin = sawMin || n == 1;
        sawMax = sawMax || n == 6;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(Prng, IntRangeOfNegativeNumbersWrapsToUnsigned) {
    // The first draw of seed 1 is tiny: the value sits at the bottom of -3 .. -1.
    Prng prng;
    EXPECT_EQ(prng.nextIntRange(-3, -1), static_cast<std::uint32_t>(-3));
}

}  // namespace
