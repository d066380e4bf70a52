/*
 * Pins down the arithmetic of a 32-bit flag word: which bits a call changes, how bit numbers wrap
 * and what raw word results.
 */
#include <gtest/gtest.h>

#include "framework/core/datatypes/BitField.h"

using namespace tulvane;

namespace {

TEST(BitField, SetAllSetsBitsZeroTo27Only) {
    BitField all;
    all.setAllBits(true);
    EXPECT_EQ(all.rawBits(), 0x0FFFFFFFu);
    EXPECT_TRUE(all.isBitSet(27));
    EXPECT_FALSE(all.isBitSet(28));
    EXPECT_EQ(all.countBits(), 28u);
    all.setAllBits(false);
    EXPECT_TRUE(all.isClear());
}

// Bit 30 lies outside what setAllBits sets, so that result is 0, while 0x0FFFFFFF & 2 gives 2.
// Neither operand is changed.
TEST(BitField, UnionBitsIsTheAndOfBothWords) {
    BitField all, high, one;
    all.setAllBits(true);
    high.setBit(30, true);
    one.setBit(1, true);
    EXPECT_EQ(all.unionBits(high), 0u);
    EXPECT_EQ(all.unionBits(one), 2u);
    EXPECT_EQ(all.rawBits(), 0x0FFFFFFFu);
    EXPECT_EQ(one.rawBits(), 2u);
}

TEST(BitField, BitNumbersAreTakenModulo32) {
    // 33 wraps to bit 1, word 2; -1 wraps to bit 31.
    const struct {
        int bit;
        unsigned word;
    } cases[] = {{0, 1u}, {1, 2u}, {31, 0x80000000u}, {32, 1u}, {33, 2u}, {-1, 0x80000000u}};
    for (const auto& c : cases) {
        BitField b;
        b.setBit(c.bit, true);
        EXPECT_EQ(b.rawBits(), c.word) << c.bit;
        EXPECT_TRUE(b.isBitSet(c.bit)) << c.bit;
    }
}

// setBits and toggleBits take a mask, setBit and toggleBit a bit number. The two toggles take 1000
// to 1001 and then to 0011.
TEST(BitField, SetClearAndToggle) {
    BitField b(0b0110);
    b.setBits(0b1001, true);
    EXPECT_EQ(b.rawBits(), 0b1111u);
    b.setBits(0b0011, false);
    EXPECT_EQ(b.rawBits(), 0b1100u);
    b.setBit(2, false);
    EXPECT_EQ(b.rawBits(), 0b1000u);
    b.toggleBit(0);
    b.toggleBits(0b1010);
    EXPECT_EQ(b.rawBits(), 0b0011u);
    b.setRawBits(0xFFFFFFFFu);
    EXPECT_EQ(b.countBits(), 32u);
    EXPECT_FALSE(b.isClear());
}

TEST(BitField, FromArraySetsEachListedBit) {
    // 35 wraps to bit 3, which is already listed; a repeat leaves the bit set and does not toggle
    // it.
    EXPECT_EQ(BitField::FromArray({1, 3, 35}).rawBits(), 0b1010u);
    EXPECT_TRUE(BitField::FromArray({}).isClear());
}

}  // namespace
