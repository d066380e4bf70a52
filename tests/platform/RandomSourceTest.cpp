/*
 * Checks three random sources: a scripted one that tests can steer, a system one for draws from 0
 * up to but not including 1, and a secure one for bounded integers and byte buffers. Where the
 * draws are truly random, the tests assert ranges and outcomes so likely that a chance failure is
 * negligible.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/fake/ScriptedRandom.h"
#include "platform/runtime/RandomSource.h"

using tulvane::platform::ScriptedRandom;
using tulvane::platform::SecureRandom;
using tulvane::platform::SystemRandom;

namespace {

TEST(ScriptedRandom, GivesQueuedDrawsFirstThenAFixedSequence) {
    ScriptedRandom a, b;
    a.queue({0.5, 0.25});
    a.queue(0.999);
    EXPECT_EQ(a.pending(), 3u);
    EXPECT_EQ(a.next(), 0.5);
    EXPECT_EQ(a.next(), 0.25);
    EXPECT_EQ(a.next(), 0.999);
    EXPECT_EQ(a.pending(), 0u);

    // After the queue the sequence is the same for every instance.
    for (int i = 0; i < 100; ++i) {
        const double x = a.next();
        // b never had a queue, so equal values also show that a's three queued draws did not
        // advance the fixed sequence.
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    // The 3 queued draws and the 100 from the sequence both count.
    EXPECT_EQ(a.drawsTaken(), 103u);
}

TEST(SystemRandom, DrawsLieInTheHalfOpenUnitRange) {
    SystemRandom random;
    std::set<double> seen;
    for (int i = 0; i < 1000; ++i) {
        const double x = random.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        seen.insert(x);
    }
    // Leaves room for 9 repeats in 1000 draws; a source with few distinct values fails.
    EXPECT_GT(seen.size(), 990u);
}

TEST(SecureRandom, BelowStaysInRangeAndReachesEveryValue) {
    for (std::uint32_t bound : {1u, 2u, 3u, 7u, 0x80000000u, 0xFFFFFFFFu}) {
        std::set<std::uint32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t r = SecureRandom::Below(bound);
            ASSERT_LT(r, bound) << "bound " << bound;
            seen.insert(r);
        }
        // 2000 draws easily reach up to 7 values but cannot cover billions, so the large bounds
        // are checked for range only.
        if (bound <= 7) {
            EXPECT_EQ(seen.size(), bound) << "bound " << bound;
        }
    }
}

TEST(SecureRandom, BelowZeroIsRefused) {
    EXPECT_THROW(SecureRandom::Below(0), std::invalid_argument);
}

TEST(SecureRandom, FillReachesBothEndsOfTheBuffer) {
    // 16 bytes all staying zero has probability 2^-128.
    std::vector<unsigned char> buffer(4096, 0);
    SecureRandom::Fill(buffer.data(), buffer.size());
    auto allZero = [&](std::size_t from) {
        for (std::size_t i = from; i < from + 16; ++i) {
            if (buffer[i] != 0) return false;
        }
        return true;
    };
    EXPECT_FALSE(allZero(0));
    EXPECT_FALSE(allZero(buffer.size() - 16));
}

}  // namespace
