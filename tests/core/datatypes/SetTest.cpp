/*
 * Pins down which values a Set treats as the same key and in which order it iterates. Construction
 * and put append new keys, while remove fills the gap with the last key, so order survives
 * additions but not removals. Most tests build a set with Of, change it and compare the text of
 * its keys through Keys. The fixture supplies the queued random draws and collects the trace lines
 * and deprecation warnings that the later tests inspect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/math/HelperFixture.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/datatypes/Set.h"

using namespace tulvane;
using fixtures::HelperFixture;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class SetTest : public HelperFixture {
protected:
    // The keys travel in a list Value, the form the constructor reads, so repeats are dropped
    // there.
    static Set Of(std::initializer_list<Value> keys) { return Set(Value::ListOf(keys)); }

    // The keys in iteration order, as text.
    static std::vector<std::string> Keys(const Set& set) {
        // As text, the number 1 and the text "1" look alike; tests that care about the kind of a
        // key use contains instead.
        std::vector<std::string> out;
        for (const Value& key : set) out.push_back(Lang::ToText(key));
        return out;
    }
};

TEST_F(SetTest, RemovalMovesTheLastKeyIntoTheFreedPlace) {
    Set s = Of({"a", "b", "c", "d"});
    EXPECT_EQ(s.remove("b").asText(), "b");
    // d, the last key, takes b's place, so c does not have to shift.
    EXPECT_THAT(Keys(s), ElementsAre("a", "d", "c"));
    s.put("a");
    EXPECT_THAT(Keys(s), ElementsAre("a", "d", "c"));
    // Removing an absent key still returns the argument, so the result does not tell whether
    // anything was removed.
    EXPECT_EQ(s.remove("x").asText(), "x");
    EXPECT_THAT(Keys(s), ElementsAre("a", "d", "c"));
    s.remove("c");  // the last key: nothing moves
    EXPECT_THAT(Keys(s), ElementsAre("a", "d"));
    // The moved key is still found at its new place.
    s.remove("d");
    EXPECT_THAT(Keys(s), ElementsAre("a"));
    EXPECT_FALSE(s.contains("d"));
}

TEST_F(SetTest, RemovingAKeyHeldByTheSetItselfReturnsThatKey) {
    Set s = Of({"a", "b", "c"});
    // The argument may lie in the very slot that c is moved into, so the result must be settled
    // before that slot is overwritten.
    const Value& first = *s.begin();
    EXPECT_EQ(s.remove(first).asText(), "a");
    EXPECT_THAT(Keys(s), ElementsAre("c", "b"));
}

TEST_F(SetTest, ConstructionKeepsFirstOccurrencesInOrder) {
    const Set s = Of({3, "x", 3, 1, "x"});
    EXPECT_THAT(Keys(s), ElementsAre("3", "x", "1"));
    const Value list = s.toArray();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0), Value(3));
    // A value that is not a list gives an empty set, not a set with that value as its key.
    EXPECT_TRUE(Set(Value("not a list")).isEmpty());
}

TEST_F(SetTest, PlainValuesAreKeysByValueObjectsByIdentity) {
    Set s;
    const Value bag = Value::BagOf({{"k", 1}});
    s.put(1);
    s.put(bag);
    EXPECT_TRUE(s.contains(1.0));
    EXPECT_FALSE(s.contains("1"));
    EXPECT_FALSE(s.contains(true));
    EXPECT_TRUE(s.contains(bag));
    EXPECT_FALSE(s.contains(Value::BagOf({{"k", 1}})));
    s.put(-0.0);
    s.put(0);
    // The three keys are 1, the bag and a single zero, since -0.0 and 0 count as equal.
    EXPECT_EQ(s.size(), 3u);
}

// NaN differs from itself under ordinary comparison, so without special treatment each put would
// add another key that no remove could find.
TEST_F(SetTest, NaNIsOneKeyThatCanBeRemoved) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Set s;
    s.put(nan);
    s.put(nan);
    EXPECT_EQ(s.size(), 1u);
    EXPECT_TRUE(s.contains(nan));
    s.remove(nan);
    EXPECT_TRUE(s.isEmpty());
}

// Unset and null are both ignored by put, so neither can turn up during iteration.
TEST_F(SetTest, NoneIsNeverAKey) {
    Set s;
    s.put(Value());
    s.put(Value::Null());
    EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(s.contains(Value::Null()));
}

TEST_F(SetTest, SetAlgebra) {
    const Set abc = Of({"a", "b", "c"});
    const Set bce = Of({"b", "c", "e"});
    EXPECT_THAT(Keys(abc.intersect(bce)), UnorderedElementsAre("b", "c"));
    // The receiver's keys come first, then the argument's new ones.
    EXPECT_THAT(Keys(abc.union_(bce)), ElementsAre("a", "b", "c", "e"));
    EXPECT_THAT(Keys(abc.subtraction(bce)), ElementsAre("a"));
    EXPECT_THAT(Keys(abc), ElementsAre("a", "b", "c"));  // unchanged
    EXPECT_TRUE(Of({"c", "a", "b"}).equals(abc));
    EXPECT_FALSE(Of({"a", "b"}).equals(abc));
    // Checked in both directions, because a test for containment alone would accept one of them.
    EXPECT_FALSE(abc.equals(Of({"a", "b"})));
    EXPECT_TRUE(abc.containsSet(Of({"c", "a"})));
    EXPECT_FALSE(abc.containsSet(bce));
    EXPECT_TRUE(abc.disjoint(Of({"x", "y"})));
    EXPECT_FALSE(abc.disjoint(bce));
    EXPECT_TRUE(abc.containsSet(Set()));
}

TEST_F(SetTest, InPlaceOperationsWithItself) {
    Set s = Of({"a", "b"});
    s.putSet(s);
    s.intersectSet(s);
    EXPECT_THAT(Keys(s), ElementsAre("a", "b"));
    // Here the set being read is the one that shrinks, and each removal moves a key, so a plain
    // walk over it could skip some.
    s.removeSet(s);
    EXPECT_TRUE(s.isEmpty());
}

TEST_F(SetTest, CloneIsIndependent) {
    Set s = Of({"a"});
    Set copy = s.clone();
    copy.put("b");
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(copy.size(), 2u);
    s.clear();
    EXPECT_TRUE(s.isEmpty());
    // Besides the size, a lookup must fail too, or clear would have left stale entries behind.
    EXPECT_FALSE(s.contains("a"));
}

TEST_F(SetTest, RandomElementIsUniformAndNullWhenEmpty) {
    EXPECT_TRUE(Set().getRandomElement().isNull());
    // An empty set takes no draw, so the sequence seen by later callers does not shift.
    EXPECT_EQ(fake.random.drawsTaken(), 0u);
    const Set s = Of({"a", "b", "c"});
    // A draw is scaled by the size and cut to an integer: 0 gives 0, 0.5 * 3 = 1.5 gives 1, and
    // the largest double below 1 gives 2, still inside the set.
    fake.random.queue({0, 0.5, std::nextafter(1.0, 0.0)});
    EXPECT_EQ(s.getRandomElement().asText(), "a");
    EXPECT_EQ(s.getRandomElement().asText(), "b");
    EXPECT_EQ(s.getRandomElement().asText(), "c");
}

TEST_F(SetTest, ApplyVisitsTheKeysHeldWhenItStarts) {
    Set s = Of({"a", "b", "c"});
    std::vector<std::string> seen;
    s.apply(Callback([&](const std::string& key) {
        seen.push_back(key);
        // c is removed during the first visit yet still visited, so apply works from a copy of the
        // keys; the later removals do nothing.
        s.remove("c");
    }));
    EXPECT_THAT(seen, ElementsAre("a", "b", "c"));
    EXPECT_THAT(Keys(s), ElementsAre("a", "b"));
}

TEST_F(SetTest, TraceListsTheSizeThenEachKey) {
    Of({"a", 1}).traceElements();
    EXPECT_THAT(fake.diagnostics.lines, ElementsAre("Set, size = 2", "a", "1"));
}

TEST_F(SetTest, OlderNamesWarnAndThenWork) {
    Set s = Of({"a", "b"});
    EXPECT_TRUE(s.isContains("a"));
    Set::InPlaceUnion(s, Of({"c"}));
    // Taking a out of a, b, c moves c to the front, which is why the final order is c, b.
    Set::InPlaceSubtraction(s, Of({"a"}));
    Set::InPlaceIntersection(s, Of({"b", "c", "d"}));
    EXPECT_THAT(Keys(s), ElementsAre("c", "b"));
    s.removeAll();
    EXPECT_TRUE(s.isEmpty());
    EXPECT_THAT(warnings,
                ElementsAre(Report("Deprecated function in Set, use contains()."),
                            Report("Deprecated static method in Set. Use putSet() or union() "
                                   "instead."),
                            Report("Deprecated static method in Set. Use removeSet() or "
                                   "subtraction() instead."),
                            Report("Deprecated static method in Set. Use intersectSet() or "
                                   "intersection() instead."),
                            Report("Deprecated function in Set, use clear().")));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
