/*
 * Checks the vector helpers on plain ints, strings, pointers and dynamic values, mostly by running
 * one call and comparing the whole vector afterwards. Assertions do not throw here: the fixture
 * collects them in `reports`, so a test can check both the refused call's result and how many
 * complaints it made. Reports pile up within a test, which is why the order of calls and the point
 * where they are counted or cleared matter. Random helpers are steered by draws queued on the fake
 * platform and taken in order.
 */
#include "framework/core/utils/VectorUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/UtilTestSupport.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {
namespace {

using testing::UtilTest;

class VectorUtilTest : public UtilTest {};

// Ordering looks at `key` alone while equality also compares `tag`, so two records that tie in a
// sort can still be told apart afterwards.
struct Record {
    int key;
    int tag;
    bool operator==(const Record&) const = default;
};

// Negative puts `a` first, zero is a tie. The subtraction cannot overflow with the small keys used
// here.
int ByKey(const Record& a, const Record& b) {
    return a.key - b.key;
}

TEST_F(VectorUtilTest, MergeSortIsStable) {
    // Few distinct keys, so that most records tie with others.
    for (int length : {0, 1, 2, 3, 7, 16, 33, 100}) {
        std::vector<Record> records;
        for (int i = 0; i < length; ++i) {
            // The tag is the starting position, so a swapped tie shows up as a mismatch with the
            // `std::stable_sort` result.
            records.push_back({static_cast<int>(platform.random.next() * 4), i});
        }
        std::vector<Record> expected = records;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Record& a, const Record& b) { return a.key < b.key; });
        VectorUtil::mergeSort(records, ByKey);
        EXPECT_EQ(records, expected) << "length " << length;
    }
}

// The inner sort runs in the middle of the outer one, at every comparison. Working storage shared
// between the two calls would spoil the outer result.
TEST_F(VectorUtilTest, MergeSortSurvivesASortInsideItsCompare) {
    std::vector<int> outer = {3, 1, 2};
    std::vector<int> inner = {9, 8, 7};
    VectorUtil::mergeSort(outer, [&](int a, int b) {
        VectorUtil::mergeSort(inner, [](int x, int y) { return x - y; });
        return a - b;
    });
    EXPECT_EQ(outer, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(inner, (std::vector<int>{7, 8, 9}));
}

TEST_F(VectorUtilTest, InsertionAddGoesAfterEqualElements) {
    struct Case {
        std::vector<Record> before;
        Record added;
        std::vector<Record> after;
    };
    // The second case is the telling one: key 2 with tag 9 must land behind tags 1 and 2, which
    // have the same key, and before key 3. The others cover an empty vector, the front, a tie at
    // the end and a new largest key.
    const Case cases[] = {
        {{}, {5, 0}, {{5, 0}}},
        {{{1, 0}, {2, 1}, {2, 2}, {3, 3}}, {2, 9}, {{1, 0}, {2, 1}, {2, 2}, {2, 9}, {3, 3}}},
        {{{1, 0}, {2, 1}}, {0, 9}, {{0, 9}, {1, 0}, {2, 1}}},
        {{{1, 0}, {2, 1}}, {2, 9}, {{1, 0}, {2, 1}, {2, 9}}},
        {{{1, 0}, {2, 1}}, {5, 9}, {{1, 0}, {2, 1}, {5, 9}}},
    };
    for (const Case& c : cases) {
        std::vector<Record> v = c.before;
        VectorUtil::insertionAdd(v, c.added, ByKey);
        EXPECT_EQ(v, c.after);
    }
}

// Two elements have only one order in which neither stays put, so the pair must come out swapped
// whatever the draw.
TEST_F(VectorUtilTest, RandomizeOrderLeavesNoElementInPlace) {
    std::vector<int> pair = {1, 2};
    platform.random.queue(0.3);
    VectorUtil::RandomizeOrder(pair);
    EXPECT_EQ(pair, (std::vector<int>{2, 1}));
    for (int round = 0; round < 200; ++round) {
        // Each value equals its starting index, so `v[i] == i` means that element did not move.
        std::vector<int> v = {0, 1, 2, 3, 4, 5};
        VectorUtil::RandomizeOrder(v);
        for (int i = 0; i < 6; ++i) ASSERT_NE(v[static_cast<std::size_t>(i)], i);
    }
}

TEST_F(VectorUtilTest, PointersCompareByIdentity) {
    Record a{1, 1}, twin{1, 1}, b{2, 2};
    std::vector<Record*> v = {&a, nullptr, &b};
    EXPECT_TRUE(VectorUtil::contains(v, &a));
    EXPECT_FALSE(VectorUtil::contains(v, &twin));
    EXPECT_FALSE(VectorUtil::contains(v, static_cast<Record*>(nullptr)))
        << "a null element is never reported";
    // A caller's compare also gets the null elements, hence the `e &&` before the dereference. It
    // matches `a` by content, which the identity check above did not.
    EXPECT_TRUE(VectorUtil::contains(v, &twin, [](Record* e, Record* x) { return e && *e == *x; }));

    EXPECT_EQ(
        VectorUtil::removeIfContains(v, &twin, [](Record* e, Record* x) { return e && *e == *x; }),
        std::optional<Record*>(&a));
    EXPECT_EQ(v, (std::vector<Record*>{nullptr, &b}));
    // Without a compare the twin's address is not found, and the miss is silent.
    EXPECT_EQ(VectorUtil::removeIfContains(v, &twin), std::nullopt);
    EXPECT_TRUE(reports.empty());
}

TEST_F(VectorUtilTest, SafeRemovalIsQuietAndPlainRemovalAsserts) {
    std::vector<std::string> v = {"a", "b"};
    EXPECT_EQ(VectorUtil::removeItemSafe(v, std::string("z")), std::nullopt);
    EXPECT_TRUE(reports.empty());
    // A missing item is treated as a bad index: one report, an empty result and an unchanged
    // vector.
    EXPECT_EQ(VectorUtil::removeItem(v, std::string("z")), std::nullopt);
    EXPECT_TRUE(assertedOnce("index out of range"));
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(VectorUtil::removeItemSafe(v, std::string("a")), std::optional<std::string>("a"));
    EXPECT_EQ(v, std::vector<std::string>{"b"});
}

TEST_F(VectorUtilTest, IndexRulesMatchTheDynamicLists) {
    std::vector<int> v = {1, 2, 3};
    // With three elements, 3 is already too high for a removal. Both calls are refused, with one
    // report each.
    VectorUtil::addItemAt(v, 9, 4);
    EXPECT_EQ(VectorUtil::removeItemAt(v, 3), std::nullopt);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(reports.size(), 2u);

    VectorUtil::addItemAt(v, 0, 0);
    // Adding accepts an index equal to the size, 4 at this point, and appends.
    VectorUtil::addItemAt(v, 4, 4);
    EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(VectorUtil::popAndRequeue(v), std::optional<int>(4));
    EXPECT_EQ(v, (std::vector<int>{4, 0, 1, 2, 3}));
    // The draw 0.0 picks index 0, value 4. Four elements remain, so 0.99 gives 3.96, cut to index
    // 3, value 3.
    platform.random.queue({0.0, 0.99});
    EXPECT_EQ(VectorUtil::removeRandom(v), std::optional<int>(4));
    EXPECT_EQ(VectorUtil::getRandom(v), std::optional<int>(3));

    std::vector<int> empty;
    reports.clear();
    EXPECT_EQ(VectorUtil::getRandom(empty), std::nullopt);
    EXPECT_EQ(VectorUtil::popAndRequeue(empty), std::nullopt);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(reports.size(), 2u);
}

// Elements are taken from the end of the source, so {2, 3} arrives as 3, 2.
TEST_F(VectorUtilTest, DestructiveConcatReversesSource) {
    std::vector<int> target = {1}, source = {2, 3};
    VectorUtil::desctructiveConcat(target, source);
    EXPECT_EQ(target, (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(source.empty());
    // Joining a vector to itself is refused with a report and leaves it as it was.
    VectorUtil::desctructiveConcat(target, target);
    EXPECT_EQ(target.size(), 3u);
    EXPECT_EQ(reports.size(), 1u);
}

// Each list has its own queue of pending values, and what happens to them depends on the call that
// ends it: remove, add, clear or save.
TEST_F(VectorUtilTest, RemovalQueueMembers) {
    auto list = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3, 2});
    VectorUtil::queueObj(2, list);
    VectorUtil::queueObj(3, list);
    VectorUtil::queueObj(7, list);
    VectorUtil::unQueueObj(7, list);
    EXPECT_EQ(VectorUtil::queueLength(list), 2u);
    // One queued 2 takes out just one of the two 2s in the list.
    VectorUtil::removeQueued(list);
    EXPECT_EQ(*list, (std::vector<int>{1, 2}));
    EXPECT_EQ(VectorUtil::queueLength(list), 0u);

    VectorUtil::queueObj(5, list);
    VectorUtil::addQueued(list);
    EXPECT_EQ(*list, (std::vector<int>{1, 2, 5}));

    VectorUtil::queueObj(6, list);
    VectorUtil::clearQueued(list);
    VectorUtil::removeQueued(list);
    EXPECT_EQ(*list, (std::vector<int>{1, 2, 5}));

    VectorUtil::queueObj(8, list);
    VectorUtil::queueObj(9, list);
    // Saving replaces the contents with the queued values instead of appending them.
    VectorUtil::saveQueued(list);
    EXPECT_EQ(*list, (std::vector<int>{8, 9}));
    VectorUtil::saveQueued(list);
    EXPECT_EQ(*list, (std::vector<int>{8, 9})) << "the registration ended with the first save";

    // A list that never had anything queued is left alone, without a report.
    auto never = std::make_shared<std::vector<int>>(std::vector<int>{1});
    VectorUtil::removeQueued(never);
    VectorUtil::addQueued(never);
    VectorUtil::clearQueued(never);
    EXPECT_EQ(*never, std::vector<int>{1});
    EXPECT_TRUE(reports.empty());
}

TEST_F(VectorUtilTest, SortOnOrdersBagsByAField) {
    auto row = [](Value key, int tag) {
        return Value::BagOf({{"k", std::move(key)}, {"tag", tag}});
    };
    auto tags = [](const std::vector<Value>& v) {
        std::string out;
        for (const Value& e : v) out += Lang::ToText(e["tag"]);
        return out;
    };
    struct Case {
        int options;
        std::string expected;
    };
    // Each expected text is the tags in sorted order. Descending numeric gives "1320" and not the
    // reverse of "0213": the NaN keys of tags 1 and 3 tie and keep their original order.
    const Case cases[] = {
        {0, "2031"},  // "10" < "9" < "B" < "a" as texts
        {VectorUtil::SORT_NUMERIC, "0213"},
        {VectorUtil::SORT_NUMERIC | VectorUtil::SORT_DESCENDING,
         "1320"},  // NaN keys at the far end
        {VectorUtil::SORT_CASEINSENSITIVE, "2013"},
    };
    for (const Case& c : cases) {
        std::vector<Value> v = {row(9, 0), row("a", 1), row(10, 2), row("B", 3)};
        VectorUtil::SortOn(v, "k", c.options);
        EXPECT_EQ(tags(v), c.expected) << "options " << c.options;
    }
    std::vector<Value> ties = {row(1, 0), row(0, 1), row(1, 2), row(0, 3)};
    VectorUtil::SortOn(ties, "k", VectorUtil::SORT_NUMERIC);
    EXPECT_EQ(tags(ties), "1302");
}

TEST_F(VectorUtilTest, ConversionsToAndFromDynamicLists) {
    const Value list = VectorUtil::VectorToArray(std::vector<double>{1.5, 2});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.at(0).same(1.5));

    // The target's length decides how many elements are filled. The 7.0 filler shows that the
    // third slot is overwritten and not skipped.
    std::vector<double> three(3, 7.0);
    VectorUtil::ArrayToVector(list, three);
    EXPECT_EQ(three[0], 1.5);
    EXPECT_EQ(three[1], 2);
    EXPECT_TRUE(std::isnan(three[2])) << "a missing element reads as unset";

    // With room for one element the second is dropped, and the number is converted to the target's
    // text type.
    std::vector<std::string> one(1);
    VectorUtil::ArrayToVector(list, one);
    EXPECT_EQ(one, std::vector<std::string>{"1.5"});
}

}  // namespace
}  // namespace tulvane
