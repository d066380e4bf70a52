/*
 * Pins the results of the list helpers for random picks, removal, block interleaving and weighted
 * draws. Random outcomes are made predictable by queueing draws on the fake platform's source, so
 * a draw has to be queued before the pick that uses it. Whole lists are built from and compared as
 * short texts. Assertions raised by the helpers end up in the fixture's reports, which the tests
 * read to prove silence or one expected message.
 */
#include "framework/core/utils/ListUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utils/UtilTestSupport.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {
namespace {

using testing::UtilTest;

class ListUtilTest : public UtilTest {};

std::string Joined(const Value& list) {
    std::string out;
    for (const Value& e : *list.asList()) out += (out.empty() ? "" : " ") + Lang::ToText(e);
    return out;
}

Value Letters(std::string_view prefix, int n) {
    Value list = Value::NewList();
    for (int i = 1; i <= n; ++i) list.push(std::string(prefix) + std::to_string(i));
    return list;
}

TEST_F(ListUtilTest, ArrayGetRandDrawsFromTheSourceUnlessSeeded) {
    const Value list = Value::ListOf({"a", "b", "c", "d"});
    // Four elements and a draw of 0.6 give 0.6 * 4 = 2.4, so index 2, which is "c".
    platform.random.queue(0.6);
    EXPECT_EQ(ListUtil::ArrayGetRand(list).asText(), "c");
    EXPECT_TRUE(ListUtil::ArrayGetRand(Value::NewList()).isUnset());

    const std::uint64_t before = platform.random.drawsTaken();
    // A positive seed restarts the seeded sequence: 100000 * 16807 mod (2^31 - 1) over
    // 2^31 - 1 is 0.7826..., index 3 of 4, every time.
    EXPECT_EQ(ListUtil::ArrayGetRand(list, 100000).asText(), "d");
    EXPECT_EQ(ListUtil::ArrayGetRand(list, 100000).asText(), "d");
    EXPECT_EQ(platform.random.drawsTaken(), before) << "seeded draws never touch the source";
}

TEST_F(ListUtilTest, SeedZeroContinuesTheSharedSequence) {
    const Value ten = Value::ListOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // From state 1: 16807 (r = 0.0000078), then 282475249 (r = 0.1315...).
    EXPECT_EQ(ListUtil::ArrayGetRand(ten, 0).asNumber(), 0);
    // 0.1315 * 10 gives index 1. A restarted sequence would answer 0 again, so this call shows
    // that the state carries over.
    EXPECT_EQ(ListUtil::ArrayGetRand(ten, 0).asNumber(), 1);
}

TEST_F(ListUtilTest, ArrayRemoveTakesTheFirstIdenticalElement) {
    const Value list = Value::ListOf({1, "1", 1});
    EXPECT_TRUE(ListUtil::ArrayRemove(list, 1));
    EXPECT_EQ(Joined(list), "1 1");
    // Both survivors print as 1, so the kind of element 0 is what shows that the leading number
    // went and the text stayed.
    EXPECT_TRUE(list.at(0).isText());
    EXPECT_FALSE(ListUtil::ArrayRemove(list, 2));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ListUtilTest, ArrayAlternateInterleavesBlocks) {
    struct Case {
        int a, b, perFirst, perSecond;
        std::string expected;
    };
    // Once one list is used up, the rest of the other follows: 1 and 4 elements in blocks of 1
    // give a1 b1, then b2 b3 b4.
    const Case cases[] = {
        {5, 3, 2, 1, "a1 a2 b1 a3 a4 b2 a5 b3"},
        {1, 4, 1, 1, "a1 b1 b2 b3 b4"},
        {0, 2, 3, 1, "b1 b2"},
        {2, 2, 5, 5, "a1 a2 b1 b2"},
        {3, 2, 0, 1, "b1 b2 a1 a2 a3"},  // a block of 0 must not stall
        {2, 2, 0, 0, "a1 a2 b1 b2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Joined(ListUtil::ArrayAlternate(Letters("a", c.a), Letters("b", c.b), c.perFirst,
                                                  c.perSecond)),
                  c.expected);
    }
}

TEST_F(ListUtilTest, WeightedPickWalksTheWeights) {
    auto weighted = [](std::initializer_list<double> weights) {
        Value list = Value::NewList();
        int n = 0;
        // Names count from 1, so `expected` is the position of the picked element.
        for (double w : weights) list.push(Value::BagOf({{"w", w}, {"name", ++n}}));
        return list;
    };
    struct Case {
        std::initializer_list<double> weights;
        double draw;  // r = total * (1 - draw), in (0, total]
        int expected;
    };
    // The pick subtracts weights from r until nothing is left: 1.04 - 1 leaves 0.04, the weight 0
    // changes nothing, and 3 uses it up. The last row shows that a trailing weight of 0 is not
    // picked even when r is the full total.
    const Case cases[] = {
        {{1, 0, 3}, 0.99, 1},       // r = 0.04
        {{1, 0, 3}, 0.75, 1},       // r = 1 exactly: the first weight uses it up
        {{1, 0, 3}, 0.74, 3},       // r = 1.04 passes over the empty middle
        {{1, 0, 3}, 0.0, 3},        // r = total
        {{0, 0, 0}, 0.5, 1},        // no weight at all: the first
        {{0.1, 0.2, 0.3}, 0.0, 3},  // the running sum ends a hair above 0
        {{0.3, 0.2, 0.1, 0}, 0.0, 3},
    };
    for (const Case& c : cases) {
        platform.random.queue(c.draw);
        const Value picked = ListUtil::GetWeightedElement(weighted(c.weights), "w");
        EXPECT_EQ(picked["name"].asNumber(), c.expected) << "draw " << c.draw;
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(ListUtil::GetWeightedElement(Value::NewList(), "w").isNull());
}

TEST_F(ListUtilTest, WeightedPickAssertsAMissingWeight) {
    const Value list =
        Value::ListOf({Value::BagOf({{"name", 1}}), Value::BagOf({{"w", 2}, {"name", 2}})});
    // r is the whole total of 2. The element without a weight takes nothing from it, so the second
    // one is picked.
    platform.random.queue(0.0);
    EXPECT_EQ(ListUtil::GetWeightedElement(list, "w")["name"].asNumber(), 2);
    EXPECT_TRUE(assertedOnce("can't find property w in GetWeightedElement function"));
}

}  // namespace
}  // namespace tulvane
