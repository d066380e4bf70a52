/*
 * Pins down the list helpers: shuffling and random picks, searches, insertion and removal, queued
 * changes, conversions and value counts. Random draws come from platform.random, where a test can
 * queue the numbers it wants and so expect an exact result. Helpers that change a list do so in
 * place, even through a const Value, so the tests read the same list again after the call. Misuse
 * such as a bad index is expected to leave an assertion in reports, not to throw. queueObj
 * collects values for a list until removeQueued or saveQueued uses them up.
 */
#include "framework/core/utils/ArrayUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/UtilTestSupport.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {
namespace {

using testing::UtilTest;

// Comparing texts keeps the expectations short but hides the kind: the number 1 and the text "1"
// look alike here. Tests that care about the kind use same or asNumber instead. The argument must
// be a list, as asList is dereferenced unchecked.
std::vector<std::string> Texts(const Value& list) {
    std::vector<std::string> out;
    for (const Value& e : *list.asList()) out.push_back(Lang::ToText(e));
    return out;
}

// Element i holds the number i, so a shuffled list shows an element left in place simply as value
// equal to index.
Value Numbers(int n) {
    Value list = Value::NewList();
    for (int i = 0; i < n; ++i) list.push(i);
    return list;
}

class ArrayUtilTest : public UtilTest {};

TEST_F(ArrayUtilTest, ShuffleFollowsTheDrawsAndMovesEveryElement) {
    struct Case {
        std::vector<double> draws;
        std::vector<std::string> expected;
    };
    // Position i is swapped with j = i + 1 + floor(draw * (n - i - 1)), so j lies strictly after
    // i. For 1, 2, 3 with draws 0.99 and 0.5: j = 1 + floor(1.98) = 2 gives 3, 2, 1, then j = 2 +
    // floor(0.5) = 2 gives 3, 1, 2. With two elements any draw gives j = 1, so both rows swap.
    const Case cases[] = {
        {{0.0}, {"2", "1"}},
        {{0.99}, {"2", "1"}},
        {{0.0, 0.5}, {"2", "3", "1"}},   // j = 1, then j = 2
        {{0.99, 0.5}, {"3", "1", "2"}},  // j = 2, then j = 2
    };
    for (const Case& c : cases) {
        Value list = Value::NewList();
        for (std::size_t i = 1; i <= c.expected.size(); ++i) list.push(static_cast<double>(i));
        // The draws must be queued before the shuffle, which takes them in this order.
        for (double d : c.draws) platform.random.queue(d);
        ArrayUtil::RandomizeArray(list);
        EXPECT_EQ(Texts(list), c.expected);
        EXPECT_EQ(platform.random.pending(), 0u) << "one draw per position but the last";
    }
}

// Swapping each position only with a later one turns the list into a single cycle, so no element
// can end where it began. No draws are queued here, and the sizes start at 2 because a lone
// element has nowhere else to go.
TEST_F(ArrayUtilTest, ShuffleNeverLeavesAnElementInPlace) {
    for (int n = 2; n <= 9; ++n) {
        for (int round = 0; round < 200; ++round) {
            Value list = Numbers(n);
            ArrayUtil::RandomizeArray(list);
            std::vector<bool> seen(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const auto v = static_cast<int>(list.at(static_cast<std::size_t>(i)).asNumber());
                // An ASSERT, so the first element found in place ends the test instead of
                // reporting up to 200 rounds per size.
                ASSERT_NE(v, i) << "n=" << n;
                seen[static_cast<std::size_t>(v)] = true;
            }
            // n different values seen in n places means none was lost or doubled by the swaps.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), true), n);
        }
    }
}

// A draw taken for nothing would shift the results of later calls that share the same source, so
// the count must stay at zero.
TEST_F(ArrayUtilTest, ShuffleOfFewerThanTwoElementsDrawsNothing) {
    Value one = Value::ListOf({"x"});
    ArrayUtil::RandomizeArray(Value::NewList());
    ArrayUtil::RandomizeArray(one);
    EXPECT_EQ(Texts(one), std::vector<std::string>{"x"});
    EXPECT_EQ(platform.random.drawsTaken(), 0u);
}

// With three elements the draws give floor(0), floor(1.02) and floor(2.997), that is indices 0, 1
// and 2. A draw below 1 therefore never reaches past the end. An empty list has nothing to pick
// and gives null.
TEST_F(ArrayUtilTest, RandomElementTakesFloorOfLengthTimesDraw) {
    const Value list = Value::ListOf({"a", "b", "c"});
    platform.random.queue({0.0, 0.34, 0.999});
    EXPECT_EQ(ArrayUtil::GetRandomElement(list).asText(), "a");
    EXPECT_EQ(ArrayUtil::GetRandomElement(list).asText(), "b");
    EXPECT_EQ(ArrayUtil::GetRandomElement(list).asText(), "c");
    EXPECT_TRUE(ArrayUtil::GetRandomElement(Value::NewList()).isNull());
}

// contains is strict about kind and, for bags, about which object it is. relaxedIndexOf converts
// between number and text first, so "1" finds the number 1 at index 0 and 2 finds the text "2" at
// index 1.
TEST_F(ArrayUtilTest, SearchesCompareByIdentity) {
    const Value bag = Value::BagOf({{"id", 1}});
    const Value twin = Value::BagOf({{"id", 1}});
    const Value list = Value::ListOf({1, "2", Value::Null(), bag});
    EXPECT_TRUE(ArrayUtil::contains(list, 1));
    EXPECT_FALSE(ArrayUtil::contains(list, "1")) << "a number never equals a text";
    EXPECT_FALSE(ArrayUtil::contains(list, 2));
    EXPECT_TRUE(ArrayUtil::contains(list, bag));
    EXPECT_FALSE(ArrayUtil::contains(list, twin)) << "equal content is not the same bag";
    EXPECT_FALSE(ArrayUtil::contains(list, Value::Null())) << "a null element is never reported";
    EXPECT_EQ(ArrayUtil::relaxedIndexOf(list, "1"), 0);
    EXPECT_EQ(ArrayUtil::relaxedIndexOf(list, 2), 1);
    EXPECT_EQ(ArrayUtil::relaxedIndexOf(list, Value()), 2) << "unset loosely equals null";
    EXPECT_EQ(ArrayUtil::relaxedIndexOf(list, 7), -1);
}

TEST_F(ArrayUtilTest, CompareFunctionGetsElementThenValue) {
    const Value first = Value::BagOf({{"id", 7}, {"n", 1}});
    const Value second = Value::BagOf({{"id", 7}, {"n", 2}});
    const Value list = Value::ListOf({Value::BagOf({{"id", 3}}), first, second});
    // The element comes first and the sought value second. With the two swapped, the callback
    // would look for an id on the number 7.
    const Callback sameId([](Value element, Value id) { return element["id"].same(id); });
    EXPECT_TRUE(ArrayUtil::getIfSatisfies(list, 7, sameId).same(first));
    EXPECT_TRUE(ArrayUtil::getIfSatisfies(list, 8, sameId).isNull());
    // Both first and second carry id 7; only the earlier one goes, so second moves up to index 1.
    EXPECT_TRUE(ArrayUtil::removeIfContains(list, 7, sameId).same(first));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.at(1).same(second));
}

// Finding no match is an ordinary outcome here: null and no assertion. removeItem differs, as it
// asserts when the item is absent.
TEST_F(ArrayUtilTest, RemoveIfContainsWithoutMatchLeavesListAndReportsNothing) {
    const Value list = Value::ListOf({1, 2});
    EXPECT_TRUE(ArrayUtil::removeIfContains(list, 3).isNull());
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ArrayUtilTest, IndexOutsideTheListIsAnAssertionAndChangesNothing) {
    struct Case {
        const char* what;
        // One signature for removals and insertions. The insertions return nothing, so their
        // lambdas hand back null themselves, and the null check says something only about the
        // removals.
        std::function<Value(const Value&)> call;
    };
    // The list has three elements, so removal accepts indices 0 to 2 and insertion 0 to 3. The
    // rows use the first index beyond each end.
    const Case cases[] = {
        {"removeItemAt(-1)", [](const Value& l) { return ArrayUtil::removeItemAt(l, -1); }},
        {"removeItemAt(length)", [](const Value& l) { return ArrayUtil::removeItemAt(l, 3); }},
        {"removeItem(absent)", [](const Value& l) { return ArrayUtil::removeItem(l, 9); }},
        {"addItemAt(-1)",
         [](const Value& l) {
             ArrayUtil::addItemAt(l, 9, -1);
             return Value::Null();
         }},
        {"addItemAt(length + 1)",
         [](const Value& l) {
             ArrayUtil::addItemAt(l, 9, 4);
             return Value::Null();
         }},
    };
    for (const Case& c : cases) {
        // Reports and the error flag outlast a case, so both are cleared first; otherwise
        // assertedOnce would also count the assertion of the case before.
        reports.clear();
        ErrorManager::Get().setErrorOccured(false);
        const Value list = Value::ListOf({1, 2, 3});
        EXPECT_TRUE(c.call(list).isNull()) << c.what;
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"1", "2", "3"})) << c.what;
        EXPECT_TRUE(assertedOnce("index out of range")) << c.what;
        EXPECT_TRUE(errorState()) << c.what;
    }
}

// Each call reports one assertion, which makes two in all.
TEST_F(ArrayUtilTest, EmptyListRemovalsAreAssertions) {
    const Value empty = Value::NewList();
    EXPECT_TRUE(ArrayUtil::removeRandom(empty).isNull());
    EXPECT_TRUE(ArrayUtil::popAndRequeue(empty).isNull());
    EXPECT_EQ(empty.size(), 0u) << "nothing may be added to an empty list";
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(ArrayUtilTest, InsertionAndRemovalAtValidIndices) {
    const Value list = Value::ListOf({"b"});
    // Index 1 equals the length, which is valid for insertion and appends.
    ArrayUtil::addItemAt(list, "c", 1);
    ArrayUtil::addItemAt(list, "a", 0);
    ArrayUtil::addItem(list, "d");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    // The last element moves to the front, and is also the return value.
    EXPECT_EQ(ArrayUtil::popAndRequeue(list).asText(), "d");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"d", "a", "b", "c"}));
    // floor(0.5 * 4) = 2, which is "b" in d, a, b, c.
    platform.random.queue(0.5);
    EXPECT_EQ(ArrayUtil::removeRandom(list).asText(), "b");
    EXPECT_EQ(ArrayUtil::removeItemAt(list, 0).asText(), "d");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ArrayUtilTest, DestructiveConcatReversesSourceOntoTarget) {
    const Value target = Value::ListOf({1});
    const Value source = Value::ListOf({2, 3});
    // Elements are taken from the end of source and appended one by one, so 2, 3 arrives as 3, 2
    // and source ends up empty.
    ArrayUtil::desctructiveConcat(target, source);
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_EQ(source.size(), 0u);

    // Taking from the end and appending to the same list would never empty it, so this call must
    // be refused with the list unchanged.
    ArrayUtil::desctructiveConcat(target, target);
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_EQ(reports.size(), 1u) << "a list cannot be moved onto itself";
}

// A queued entry stands for one occurrence, so "b" is queued twice to remove both. Until
// removeQueued runs, the list keeps its four elements.
TEST_F(ArrayUtilTest, QueuedRemovalsWaitForRemoveQueued) {
    const Value a("a"), b("b"), c("c");
    const Value list = Value::ListOf({a, b, c, b});
    ArrayUtil::queueObj(b, list);
    ArrayUtil::queueObj(b, list);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(ArrayUtil::queueLength(list), 2);
    ArrayUtil::removeQueued(list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ArrayUtil::queueLength(list), 0);
    EXPECT_TRUE(reports.empty());
}

// The first entry removes the only "b"; the second finds none and ends in the out-of-range
// assertion. The queue is emptied all the same, so the failure does not come back on the next
// call.
TEST_F(ArrayUtilTest, ValueQueuedTwiceForOneOccurrenceRemovesItOnceAndAsserts) {
    const Value list = Value::ListOf({"a", "b"});
    ArrayUtil::queueObj("b", list);
    ArrayUtil::queueObj("b", list);
    ArrayUtil::removeQueued(list);
    EXPECT_EQ(Texts(list), std::vector<std::string>{"a"});
    EXPECT_TRUE(assertedOnce("index out of range"));
    EXPECT_EQ(ArrayUtil::queueLength(list), 0);
}

// The three lists have equal content, which shows that a queue belongs to the list object and not
// to what it holds. removeQueued on a list with no queue does nothing.
TEST_F(ArrayUtilTest, QueuesBelongToOneListEach) {
    const Value first = Value::ListOf({"x"});
    const Value second = Value::ListOf({"x"});
    const Value never = Value::ListOf({"x"});
    ArrayUtil::queueObj("x", first);
    ArrayUtil::removeQueued(second);
    ArrayUtil::removeQueued(never);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(never.size(), 1u);
    EXPECT_EQ(ArrayUtil::queueLength(never), 0);
    ArrayUtil::removeQueued(first);
    EXPECT_EQ(first.size(), 0u);
}

TEST_F(ArrayUtilTest, SaveQueuedReplacesContentAndEndsTheRegistration) {
    // Weak, so that the test can see whether something else keeps the list alive once its own
    // Value is gone.
    std::weak_ptr<List> watched;
    {
        const Value list = Value::ListOf({"old"});
        watched = list.asList();
        ArrayUtil::queueObj("new1", list);
        ArrayUtil::queueObj("new2", list);
    }
    ASSERT_FALSE(watched.expired()) << "a registered list stays referenced by its table";
    // Takes a strong reference before saveQueued ends the registration, which may drop the table's
    // own.
    const Value list(watched.lock());
    ArrayUtil::saveQueued(list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"new1", "new2"}));
    EXPECT_EQ(ArrayUtil::queueLength(list), 0);
    // Nothing is queued any more. Replacing the content by an empty queue here would wipe the
    // list, so the call must change nothing.
    ArrayUtil::saveQueued(list);
    EXPECT_EQ(list.size(), 2u) << "an unregistered list is left alone";
}

TEST_F(ArrayUtilTest, Conversions) {
    const Value bag = Value::NewBag();
    // Of the seven elements, only null and unset are dropped by RemoveNulls. The 0 stays, and so
    // do both mentions of the bag.
    const Value list = Value::ListOf({1, "a", 0, Value::Null(), Value(), bag, bag});
    EXPECT_EQ(Texts(ArrayUtil::RemoveNulls(list)),
              (std::vector<std::string>{"1", "a", "0", "[object Object]", "[object Object]"}));
    EXPECT_EQ(ArrayUtil::getUniqueValues(Value::ListOf({1, "1", 1, bag, bag})).size(), 3u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is not equal to itself, so a plain comparison would keep both; the result must hold it
    // once, at its first place.
    const Value unique =
        ArrayUtil::getUniqueValues(Value::ListOf({nan, Value::Null(), 2, nan, Value(), 2}));
    ASSERT_EQ(unique.size(), 2u) << "NaN once, no null or unset";
    EXPECT_TRUE(std::isnan(unique.at(0).asNumber()));
    EXPECT_EQ(unique.at(1).asNumber(), 2);

    const Value byIndex = ArrayUtil::ToObjectCorrectly(Value::ListOf({"x", "y"}));
    EXPECT_EQ(byIndex["0"].asText(), "x");
    EXPECT_EQ(byIndex["1"].asText(), "y");

    // Each element's text keys the element at the index that text names.
    const Value byValue = ArrayUtil::ToObject(Value::ListOf({1, "a", 0}));
    // For 1, "a", 0: element 1 puts the element at index 1, "a", under key "1"; 0 puts the number
    // 1 under key "0"; "a" names no index, so its key is there with an unset value.
    EXPECT_EQ(byValue["1"].asText(), "a");
    EXPECT_EQ(byValue["0"].asNumber(), 1);
    EXPECT_TRUE(byValue.has("a"));
    EXPECT_TRUE(byValue["a"].isUnset());

    const Value self = Value::ListOf({1, 2});
    // The list is source and target at once, so only the elements present at the start may be
    // copied, or the loop would run after its own additions.
    ArrayUtil::PushAll(self, self);
    EXPECT_EQ(Texts(self), (std::vector<std::string>{"1", "2", "1", "2"}));

    EXPECT_TRUE(ArrayUtil::IsEmpty(Value::Null()));
    EXPECT_TRUE(ArrayUtil::IsEmpty(Value::NewList()));
    EXPECT_FALSE(ArrayUtil::IsEmpty(self));
    // A list comes back as the same object, not as a copy; only null is swapped for a list.
    EXPECT_TRUE(ArrayUtil::NonNullArray(self).same(self));
    EXPECT_TRUE(ArrayUtil::NonNullArray(Value::Null()).isList());
    const Value copied = ArrayUtil::copy(self);
    EXPECT_FALSE(copied.same(self));
    EXPECT_EQ(Texts(copied), Texts(self));
}

TEST_F(ArrayUtilTest, ValueCountsAreKeyedByIdentity) {
    const Value bag = Value::NewBag();
    ArrayUtil::ValueCounts counts = ArrayUtil::CreateValueCountMap(Value::ListOf({1, "1", 1, bag}));
    // Passing the earlier result adds to it: the shared bag goes from 1 to 2, while the new empty
    // bag, though equal in content, gets an entry of its own. Entries stand in order of first
    // appearance.
    ArrayUtil::CreateValueCountMap(Value::ListOf({bag, Value::NewBag()}), counts);
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_TRUE(counts[0].first.same(1));
    EXPECT_EQ(counts[0].second, 2);
    EXPECT_TRUE(counts[1].first.same("1"));
    EXPECT_EQ(counts[1].second, 1);
    EXPECT_TRUE(counts[2].first.same(bag));
    EXPECT_EQ(counts[2].second, 2);
    EXPECT_EQ(counts[3].second, 1);
}

}  // namespace
}  // namespace tulvane
