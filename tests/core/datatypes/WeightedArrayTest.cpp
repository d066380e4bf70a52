/*
 * Feeds known random draws to a weighted list and checks which entry comes out. Make builds the
 * list, and Pick queues one draw and then asks for a weighted choice. The draw becomes a weight
 * measured down from the total, and that weight is matched against the running sums to find an
 * index. Picks are also recorded in a window of recent indexes that later weighted picks leave
 * out, so the order of calls within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/math/HelperFixture.h"
#include "framework/core/datatypes/WeightedArray.h"

using namespace tulvane;
using fixtures::HelperFixture;
using ::testing::ElementsAre;

namespace {

// The largest double below 1. As a draw it gives the smallest weight above zero, 2^-51 for a total
// of 4; as a weight it sits just under the boundary at 1.
const double kAlmostOne = std::nextafter(1.0, 0.0);

class WeightedArrayTest : public HelperFixture {
protected:
    // A draw of r gives the weight total - total x r, in (0, total].
    static double DrawFor(double weight, double total) { return (total - weight) / total; }

    // Values are named by position, so Make({1, 0, 3}) gives a, b and c, and the zero-weight b
    // still takes up index 1. The window is how many recent picks are barred; 0 bars none.
    static WeightedArray Make(std::initializer_list<double> weights, std::int32_t window = 0) {
        WeightedArray wa(window);
        int i = 0;
        for (double w : weights) wa.push(Value(std::string(1, static_cast<char>('a' + i++))), w);
        return wa;
    }

    // The draw has to be queued first, because the call takes it from the fake source. The -1
    // leaves the pick unseeded; a seed such as 12345 would leave the queued draw unused.
    std::string Pick(WeightedArray& wa, double r, bool remove = false) {
        fake.random.queue(r);
        return wa.getWeightedRand(-1, remove).asText();
    }
};

struct IndexCase {
    double weight;
    std::int32_t index;
};

TEST_F(WeightedArrayTest, DrawsSelectByRunningSumsWithBoundariesGoingToTheNextEntry) {
    const WeightedArray wa = Make({1, 0, 3});
    // The running sums are 1, 1 and 4. A weight of exactly 1 is below neither of the first two, so
    // it passes over the weightless entry and reaches index 2. The total 4 is below no sum and
    // falls to the last entry with weight.
    const IndexCase cases[] = {
        {0.5, 0}, {kAlmostOne, 0}, {1, 2}, {2.5, 2}, {3.999, 2}, {4, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(wa.getIndexForWeight(c.weight), c.index) << c.weight;
}

TEST_F(WeightedArrayTest, FractionalWeightsThatRoundAwayTheTopStillSelectTheLastEntry) {
    // 0.1 + 0.2 + 0.3 sums to just above 0.6, yet 0.6 - 0.1 - 0.2 - 0.3 is exactly 0:
    // a draw inside the range that the walk alone would lose.
    const WeightedArray wa = Make({0.1, 0.2, 0.3});
    EXPECT_LT(0.6, 0.1 + 0.2 + 0.3);
    EXPECT_EQ(wa.getIndexForWeight(0.6), 2);
    EXPECT_EQ(wa.getIndexForWeight(0.05), 0);
    EXPECT_EQ(wa.getIndexForWeight(0.1), 1);
}

TEST_F(WeightedArrayTest, TheLastEntryWithWeightTakesTheTopEvenBehindZeroWeights) {
    const WeightedArray wa = Make({2, 3, 0, 0});
    EXPECT_EQ(wa.getIndexForWeight(5), 1);
    EXPECT_EQ(Make({0, 0}).getIndexForWeight(1), -1);
}

TEST_F(WeightedArrayTest, WeightedPickUsesOneDrawOverTheTotal) {
    WeightedArray wa = Make({1, 0, 3});
    const struct {
        double r;
        const char* value;
    } cases[] = {
        {DrawFor(0.5, 4), "a"},
        {DrawFor(1, 4), "c"},
        {DrawFor(3.5, 4), "c"},
        {kAlmostOne, "a"},
        {0, "c"},  // the draw equals the total
    };
    for (const auto& c : cases) EXPECT_EQ(Pick(wa, c.r), c.value) << c.r;
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(wa.length(), 3);
}

TEST_F(WeightedArrayTest, AllZeroWeightsFailAndGiveTheFirstEntry) {
    WeightedArray wa = Make({0, 0});
    EXPECT_EQ(Pick(wa, 0.5), "a");
    EXPECT_THAT(errors, ElementsAre(Report("failed to find value in weighted array")));
}

TEST_F(WeightedArrayTest, EmptyListFailsTwiceAndYieldsNoValue) {
    WeightedArray wa;
    EXPECT_TRUE(wa.getWeightedRand().isUnset());
    EXPECT_THAT(errors,
                ElementsAre(Report("No elements in WeightedArray!!"),
                            Report("Not enough elements in repeat-tracked WeightedArray!!")));
    EXPECT_EQ(fake.random.drawsTaken(), 0u);
    EXPECT_TRUE(wa.getUnweightedRand().isUnset());
    EXPECT_EQ(fake.random.drawsTaken(), 0u);
}

TEST_F(WeightedArrayTest, EmptyListThrowsInDeveloperMode) {
    ErrorManager::Get().setDevMode(true);
    WeightedArray wa;
    EXPECT_ANY_THROW(wa.getWeightedRand());
}

TEST_F(WeightedArrayTest, RepeatWindowSkipsTheLastPicksWhateverTheWeights) {
    WeightedArray wa = Make({5, 7, 1}, 2);
    wa.getElementAt(0);
    wa.getElementAt(1);
    for (double r : {0.0, 0.5, kAlmostOne}) {
        // Each draw runs on a clone because a pick updates the window; on wa itself, the second
        // round would already find c barred.
        WeightedArray copy = wa.clone();
        EXPECT_EQ(Pick(copy, r), "c") << r;
    }
    // Picks 1 and 2 are now the window; 0 is free again.
    EXPECT_EQ(Pick(wa, 0.5), "c");
    EXPECT_EQ(Pick(wa, 0.5), "a");
    EXPECT_TRUE(errors.empty());
}

TEST_F(WeightedArrayTest, RepeatWindowLeavesRecentWeightOutOfTheTotal) {
    WeightedArray wa = Make({1, 1, 2}, 1);
    wa.getElementAt(2);
    // Over the remaining total 2, r = 0.6 draws 0.8: the first entry. Counting the
    // recent pick's weight would draw 1.6 and choose the second.
    EXPECT_EQ(Pick(wa, 0.6), "a");
}

TEST_F(WeightedArrayTest, TooSmallForItsWindowStillPicksWhatIsLeft) {
    WeightedArray wa = Make({1, 1}, 2);
    // Both entries are still free here, yet a list no longer than its window is reported. The draw
    // gives 2 - 2 x 0.75 = 0.5, which is a, and that leaves b for the next pick.
    EXPECT_EQ(Pick(wa, 0.75), "a");
    EXPECT_THAT(errors,
                ElementsAre(Report("Not enough elements in repeat-tracked WeightedArray!!")));
    EXPECT_EQ(Pick(wa, 0.5), "b");
}

TEST_F(WeightedArrayTest, PickingWithRemovalDrawsWithoutReplacement) {
    WeightedArray wa = Make({1, 1});
    // The first weight is 2 - 2 x 0.3 = 1.4, past a's sum of 1, so b goes. The total is then 1,
    // and the same draw gives 0.7, which is a.
    EXPECT_EQ(Pick(wa, 0.3, true), "b");
    EXPECT_EQ(Pick(wa, 0.3, true), "a");
    EXPECT_EQ(wa.length(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WeightedArrayTest, RemovalUnderARepeatWindowIsReportedAndKeepsThePicksAligned) {
    WeightedArray wa = Make({1, 1, 1}, 1);
    wa.getElementAt(2);  // "c" is the recent pick
    EXPECT_EQ(wa.getElementAt(0, true).asText(), "a");
    // Left: b, c with c still the recent pick, so every draw gives b.
    EXPECT_EQ(Pick(wa, 0), "b");
    EXPECT_TRUE(errors.empty());
    Pick(wa, 0.5, true);
    EXPECT_THAT(
        errors,
        ElementsAre(Report(
            "Not allowed to remove elements from a WeightedArray that is tracking repeats!!")));
}

TEST_F(WeightedArrayTest, UnweightedPickIsUniformOverAllEntries) {
    WeightedArray wa = Make({100, 0, 1}, 1);
    wa.getElementAt(0);
    fake.random.queue({0, kAlmostOne, 0.5});
    EXPECT_EQ(wa.getUnweightedRand().asText(), "a");  // recent picks included
    EXPECT_EQ(wa.getUnweightedRand().asText(), "c");
    EXPECT_EQ(wa.getUnweightedRand().asText(), "b");
    EXPECT_EQ(fake.random.drawsTaken(), 3u);
}

TEST_F(WeightedArrayTest, SeededPicksRepeatForTheSameSeed) {
    WeightedArray wa = Make({1, 2, 3, 4, 5});
    const Value first = wa.getWeightedRand(12345);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wa.getWeightedRand(12345), first);
    EXPECT_EQ(fake.random.drawsTaken(), 0u);
}

TEST_F(WeightedArrayTest, IndexesOutsideTheListGiveUnsetAndRecordNothing) {
    WeightedArray wa = Make({1, 1}, 1);
    EXPECT_TRUE(wa.getElementAt(2).isUnset());
    EXPECT_TRUE(wa.getElementAt(-1).isUnset());
    EXPECT_TRUE(wa.getValueAt(5).isUnset());
    EXPECT_EQ(wa.getValueAt(1).asText(), "b");  // no side effect: b stays choosable
    EXPECT_EQ(Pick(wa, 0), "b");
}

TEST_F(WeightedArrayTest, CloneIsIndependentAndKeepsTheWindow) {
    WeightedArray wa = Make({1, 1}, 1);
    wa.getElementAt(0);
    WeightedArray copy = wa.clone();
    copy.push(Value("z"), 1);
    EXPECT_EQ(wa.length(), 2);
    EXPECT_EQ(copy.length(), 3);
    EXPECT_EQ(Pick(copy, kAlmostOne), "b");  // the smallest draw, yet a is in the window
}

TEST_F(WeightedArrayTest, SetupFromReplacesEverything) {
    WeightedArray wa = Make({1});
    // The second list holds recent picks as indexes, so y is barred from the start. Without it, a
    // draw of 0 would reach the top of the range and give y.
    wa.setupFrom({{Value("x"), 1}, {Value("y"), 1}}, {1}, 1);
    EXPECT_EQ(wa.length(), 2);
    EXPECT_EQ(Pick(wa, 0), "x");
}

TEST_F(WeightedArrayTest, ShrinkingTheWindowFreesOlderPicks) {
    WeightedArray wa = Make({1, 1, 1}, 2);
    wa.getElementAt(0);
    wa.getElementAt(1);
    wa.setRepeatPreventLength(1);
    EXPECT_EQ(Pick(wa, kAlmostOne), "a");
}

TEST_F(WeightedArrayTest, AddArrayGivesEveryElementTheSameWeight) {
    WeightedArray wa;
    wa.addArray(Value::ListOf({Value("x"), Value("y")}), 2);
    wa.addArray(Value("not a list"));
    EXPECT_EQ(wa.length(), 2);
    EXPECT_EQ(wa.getValueAt(1).asText(), "y");
    EXPECT_EQ(wa.getIndexForWeight(2), 1);
}

}  // namespace
