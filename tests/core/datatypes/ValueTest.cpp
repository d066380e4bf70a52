/*
 * Covers the dynamic Value type and the Bag that maps texts to Values. Plain kinds (numbers,
 * texts, flags) compare by content, while lists, bags and instances are handles compared by
 * identity, so a change through one copy is seen through the others. Reading a Value as the wrong
 * kind yields an empty result instead of failing, and most Value tests walk a table of kinds to
 * prove it. The Bag tests check insertion order and lookup, repeating the main operations at
 * several sizes because the search method changes as a bag grows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/core/datatypes/Value.h"

using namespace tulvane;

namespace {

// Two unrelated empty subclasses, so that only their dynamic type can tell a cast to the right
// class from a cast to the wrong one.
class Probe : public Instance {};
class OtherProbe : public Instance {};

using Kind = Value::Kind;

// One value of every kind, each with the kind it must report.
struct Sample {
    const char* label;
    Value value;
    Kind kind;
};

// The list and the bag each hold one member, so an access that ignored the kind would have
// something to find. Each call builds fresh containers, so writes made in one test do not reach
// another.
std::vector<Sample> OneOfEveryKind() {
    return {
        {"unset", Value(), Kind::Unset},
        {"null", Value::Null(), Kind::Null},
        {"number", Value(2.5), Kind::Number},
        {"text", Value("x"), Kind::Text},
        {"flag", Value(true), Kind::Flag},
        {"list", Value::ListOf({1}), Kind::List},
        {"bag", Value::BagOf({{"a", 1}}), Kind::Bag},
        {"instance", Value(std::make_shared<Probe>()), Kind::Instance},
    };
}

// The argument must be a bag: asBag gives null for the other kinds, and the result is used
// unchecked.
std::vector<std::string> KeysOf(const Value& bag) {
    return bag.asBag()->keys();
}

// Anything that merely converts to bool used to become the flag true, so any two objects
// handed over as contexts were the same value. Only texts may come as pointers.
static_assert(!std::is_constructible_v<Value, Probe*>);
static_assert(!std::is_constructible_v<Value, const Probe*>);
static_assert(!std::is_constructible_v<Value, Instance*>);
static_assert(!std::is_constructible_v<Value, void*>);
static_assert(!std::is_constructible_v<Value, const int*>);
// Only plain char counts as text, so raw byte buffers are refused as well.
static_assert(!std::is_constructible_v<Value, const unsigned char*>);
// Function pointers and member pointers also convert to bool, so they need the same refusal as
// object pointers.
static_assert(!std::is_constructible_v<Value, void (*)()>);
static_assert(!std::is_constructible_v<Value, int Probe::*>);
// Implicit conversion and assignment are checked apart from construction, since each could find
// another overload.
static_assert(!std::is_convertible_v<Probe*, Value>);
static_assert(!std::is_assignable_v<Value&, Probe*>);
static_assert(std::is_convertible_v<const char*, Value>);
static_assert(std::is_convertible_v<char*, Value>);
// The real bool must still get through after all the types that merely convert to it are shut out.
static_assert(std::is_convertible_v<bool, Value>);

}  // namespace

TEST(ValueTest, UnsetIsNotNull) {
    Value unset;
    Value null = Value::Null();
    EXPECT_TRUE(unset.isUnset());
    EXPECT_TRUE(null.isNull());
    // Both count as none, yet same keeps them apart, so code can tell a missing value from one set
    // to null.
    EXPECT_FALSE(unset.same(null));
    EXPECT_TRUE(unset.isNone() && null.isNone());
}

// Overload resolution is where a dynamic value type usually goes wrong: a text
// literal taken for a flag, a flag for a number, a null pointer for a text.
TEST(ValueTest, EachConstructorMakesItsKind) {
    // Unlike the literal nullptr, a null const char* selects the text overload, which has to check
    // for null before reading.
    const char* noText = nullptr;
    // A writable array decays to char*, a different type from const char*, and must still become a
    // text.
    char buffer[] = "buf";
    const std::string text = "abc";
    const struct {
        const char* label;
        Value value;
        Kind kind;
    } cases[] = {
        {"default", Value(), Kind::Unset},
        {"nullptr", Value(nullptr), Kind::Null},
        {"null text pointer", Value(noText), Kind::Null},
        {"null list pointer", Value(std::shared_ptr<List>()), Kind::Null},
        {"null bag pointer", Value(std::shared_ptr<Bag>()), Kind::Null},
        {"null instance pointer", Value(std::shared_ptr<Probe>()), Kind::Null},
        {"null reference", Value::Ref(nullptr), Kind::Null},
        {"int", Value(7), Kind::Number},
        {"int64", Value(std::int64_t{1} << 40), Kind::Number},
        {"unsigned", Value(7u), Kind::Number},
        {"double", Value(0.5), Kind::Number},
        {"true", Value(true), Kind::Flag},
        {"false", Value(false), Kind::Flag},
        {"literal", Value("abc"), Kind::Text},
        {"char buffer", Value(buffer), Kind::Text},
        {"string", Value(text), Kind::Text},
        {"string_view", Value(std::string_view(text)), Kind::Text},
        {"new list", Value::NewList(), Kind::List},
        {"new bag", Value::NewBag(), Kind::Bag},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.kind(), c.kind) << c.label;
    // 2 to the power 40 does not fit 32 bits but is exact in a double, so this catches a narrowing
    // on the way in.
    EXPECT_EQ(Value(std::int64_t{1} << 40).asNumber(), 1099511627776.0);
    EXPECT_EQ(Value("abc").asText(), "abc");
}

TEST(ValueTest, ReadsOfAnotherKindGiveTheEmptyValue) {
    for (const auto& s : OneOfEveryKind()) {
        SCOPED_TRACE(s.label);
        const Value& v = s.value;
        ASSERT_EQ(v.kind(), s.kind);
        if (s.kind != Kind::Number) {
            EXPECT_EQ(v.asNumber(), 0.0);
        }
        if (s.kind != Kind::Text) {
            EXPECT_EQ(v.asText(), "");
        }
        if (s.kind != Kind::Flag) {
            EXPECT_FALSE(v.asFlag());
        }
        EXPECT_EQ(v.asList() != nullptr, s.kind == Kind::List);
        EXPECT_EQ(v.asBag() != nullptr, s.kind == Kind::Bag);
        EXPECT_EQ(v.asInstance() != nullptr, s.kind == Kind::Instance);
        // The cast follows the instance's own class, so the Probe sample answers to Probe and not
        // to OtherProbe.
        EXPECT_EQ(v.as<Probe>() != nullptr, s.kind == Kind::Instance);
        EXPECT_EQ(v.as<OtherProbe>(), nullptr);
        // Only the kinds held by reference have an address to compare; plain kinds give null.
        EXPECT_EQ(v.identity() != nullptr,
                  s.kind == Kind::List || s.kind == Kind::Bag || s.kind == Kind::Instance);
    }
}

TEST(ValueTest, MembersAndElementsOfTheWrongKindAreUnsetAndWritesAreIgnored) {
    for (const auto& s : OneOfEveryKind()) {
        SCOPED_TRACE(s.label);
        const Value& v = s.value;
        if (s.kind != Kind::Bag) {
            EXPECT_TRUE(v["a"].isUnset());
            EXPECT_FALSE(v.has("a"));
            // set works on a const Value because it changes the container behind the handle, not
            // the handle. On any other kind the write is dropped, and the next read proves that
            // the value did not turn into a bag.
            v.set("a", 1);
            EXPECT_TRUE(v["a"].isUnset());
        }
        if (s.kind != Kind::List) {
            EXPECT_TRUE(v.at(0).isUnset());
            v.push(1);
            EXPECT_TRUE(v.at(0).isUnset());
        }
        // Size counts the members of a container, so the text "x" reports 0 and not its length.
        if (s.kind != Kind::List && s.kind != Kind::Bag) {
            EXPECT_EQ(v.size(), 0u);
        }
    }
}

TEST(ValueTest, MissingMembersAndElementsOutsideTheListAreUnset) {
    Value bag = Value::BagOf({{"a", Value::Null()}});
    Value list = Value::ListOf({1, 2});
    EXPECT_TRUE(bag["a"].isNull());
    // A member holding null is present; has tells it from a missing key, which reads as unset.
    EXPECT_TRUE(bag.has("a"));
    EXPECT_TRUE(bag["b"].isUnset());
    EXPECT_FALSE(bag.has("b"));
    EXPECT_EQ(list.at(1).asNumber(), 2.0);
    EXPECT_TRUE(list.at(2).isUnset());
    // The conversion gives the largest possible index, so a bounds check that added to it would
    // wrap round and let it pass.
    EXPECT_TRUE(list.at(static_cast<std::size_t>(-1)).isUnset());
}

TEST(ValueTest, ListsAndBagsAreSharedByReference) {
    Value bag = Value::NewBag();
    // This copies the handle only, so both names lead to one bag.
    Value alias = bag;
    alias.set("k", "v");
    EXPECT_EQ(bag["k"].asText(), "v");
    EXPECT_TRUE(bag.same(alias));

    Value list = Value::NewList();
    Value holder = Value::BagOf({{"items", list}});
    // The push comes after the list was stored in holder, so it is visible there only if the bag
    // kept a handle and not a copy of the contents.
    list.push(3);
    EXPECT_EQ(holder["items"].at(0).asNumber(), 3.0);
    EXPECT_TRUE(holder["items"].same(list));
}

// Lists and bags are shared, so another holder may grow, overwrite or empty one right
// after a read, moving or freeing its storage: what was read must stay as it was read.
TEST(ValueTest, ReadsOutliveWhatAnotherHolderDoesToTheContainer) {
    // Longer than a string keeps inline, so the characters live on the heap and a read left
    // dangling would point at freed memory.
    const std::string text = "a text too long to be kept inside the string object itself";
    const struct {
        const char* label;
        void (*change)(const Value& bag, const Value& list);
    } changes[] = {
        {"grown",
         [](const Value& bag, const Value& list) {
             // Sixty-four additions make both containers outgrow their storage, so members move to
             // new addresses.
             for (int i = 0; i < 64; ++i) {
                 bag.set("k" + std::to_string(i), i);
                 list.push(i);
             }
         }},
        {"overwritten",
         [](const Value& bag, const Value& list) {
             bag.set("a", 0);
             // This drops the parent's hold on the nested bag, leaving it to whatever was read
             // earlier.
             bag.set("inner", 0);
             (*list.asList())[0] = 0;
         }},
        {"emptied",
         [](const Value& bag, const Value& list) {
             bag.asBag()->clear();
             list.asList()->clear();
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.label);
        const Value bag = Value::BagOf({{"a", text}, {"inner", Value::BagOf({{"b", text}})}});
        const Value list = Value::ListOf({text});

        // The results are bound to references on purpose: a read that returned a reference into
        // the container would dangle after the change, while one returned by value lives as long
        // as its name.
        const Value& member = bag["a"];
        // Two reads are chained here, and the nested bag's Value has no name of its own, so the
        // final result must not depend on it.
        const Value& nested = bag["inner"]["b"];
        const Value& element = list.at(0);
        const Value& got = bag.asBag()->get("a");
        const auto& [key, positional] = bag.asBag()->memberAt(0);
        // Nothing names the Value that bag["a"] yields, so the text taken from it has to stay
        // valid by itself.
        const std::string& memberText = bag["a"].asText();
        // Once the parent's member is overwritten or cleared, this must be what keeps the nested
        // bag alive.
        const auto& inner = bag["inner"].asBag();

        // The copies act as the other holders: they are new handles to the same bag and list.
        c.change(Value(bag), Value(list));

        EXPECT_EQ(member.asText(), text);
        EXPECT_EQ(nested.asText(), text);
        EXPECT_EQ(element.asText(), text);
        EXPECT_EQ(got.asText(), text);
        EXPECT_EQ(key, "a");
        EXPECT_EQ(positional.asText(), text);
        EXPECT_EQ(memberText, text);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->get("b").asText(), text);
    }
}

TEST(ValueTest, TextsOfEveryLengthReadAndCompareAlike) {
    // Lengths 15 and 16 lie on either side of a common limit for texts stored inline, so both ways
    // of storing are covered, along with the empty text.
    for (const std::string& text : {std::string(), std::string("short"), std::string(15, 'x'),
                                    std::string(16, 'x'), std::string(1000, 'y')}) {
        SCOPED_TRACE(text.size());
        const Value v(text);
        const Value copy = v;
        EXPECT_TRUE(v.isText());
        EXPECT_EQ(v.asText(), text);
        EXPECT_EQ(copy.asText(), text);
        EXPECT_TRUE(v.same(Value(text)));
        // One extra character at the end must be enough to differ, even when the whole shorter
        // text matches.
        EXPECT_FALSE(v.same(Value(text + "z")));
        EXPECT_EQ(Value::BagOf({{"t", v}})["t"].asText(), text);
        // Even a long text that copies might share reports no identity, as texts compare by
        // content.
        EXPECT_EQ(v.identity(), nullptr);
    }
}

TEST(ValueTest, SameIsIdentityForReferencesAndValueForPlainKinds) {
    // same follows the number rule that NaN equals nothing, itself included; a container that
    // wants NaN as a key must handle it on its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto probe = std::make_shared<Probe>();
    auto other = std::make_shared<Probe>();
    const struct {
        const char* label;
        Value a, b;
        bool same;
    } cases[] = {
        {"equal numbers", Value(1), Value(1.0), true},
        {"zero and minus zero", Value(0.0), Value(-0.0), true},
        {"NaN", Value(nan), Value(nan), false},
        {"equal texts", Value("a"), Value(std::string("a")), true},
        {"texts differ", Value("a"), Value("A"), false},
        {"flags", Value(true), Value(true), true},
        {"number and text", Value(1), Value("1"), false},
        {"number and flag", Value(1), Value(true), false},
        {"null and null", Value::Null(), Value::Null(), true},
        {"unset and unset", Value(), Value(), true},
        {"lists of equal content", Value::ListOf({1}), Value::ListOf({1}), false},
        {"bags of equal content", Value::BagOf({{"a", 1}}), Value::BagOf({{"a", 1}}), false},
        {"empty list and empty bag", Value::NewList(), Value::NewBag(), false},
        {"one instance twice", Value(probe), Value(probe), true},
        {"instance and its reference", Value(probe), Value::Ref(probe.get()), true},
        {"references to two instances", Value::Ref(probe.get()), Value::Ref(other.get()), false},
        {"two instances", Value(probe), Value(std::make_shared<Probe>()), false},
    };
    // Each pair is tried both ways round, so the answer cannot depend on which side is asked, and
    // == must agree with same.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.same(c.b), c.same) << c.label;
        EXPECT_EQ(c.b.same(c.a), c.same) << c.label;
        EXPECT_EQ(c.a == c.b, c.same) << c.label;
    }
}

TEST(ValueTest, ReferenceDoesNotOwnItsInstance) {
    std::weak_ptr<Probe> watch;
    // Declared outside the block so that it outlives owner, which a reference that shared
    // ownership would keep alive.
    Value ref;
    {
        auto owner = std::make_shared<Probe>();
        watch = owner;
        ref = Value::Ref(owner.get());
        EXPECT_EQ(ref.as<Probe>(), owner.get());
    }
    // ref still holds the old address here but is not read again: a reference made with Ref is
    // valid only while its owner lives.
    EXPECT_TRUE(watch.expired());
}

TEST(ValueTest, InstanceClassNameHasNoNamespace) {
    // The probes live in an unnamed namespace, whose qualifier has to be cut from the name.
    EXPECT_EQ(Probe().className(), "Probe");
    // Asked through the base class, so the name must come from the object's own type.
    EXPECT_EQ(Value(std::make_shared<OtherProbe>()).asInstance()->className(), "OtherProbe");
}

TEST(BagTest, BuiltBagKeepsFirstPlaceAndLastValueOfARepeatedKey) {
    Value bag = Value::BagOf({{"b", 1}, {"a", 2}, {"b", 3}});
    // The second b overwrites 1 with 3 in place, so b stays ahead of a.
    EXPECT_EQ(KeysOf(bag), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(bag["b"].asNumber(), 3.0);
}

TEST(BagTest, ListBuiltFromValuesKeepsTheirOrder) {
    Value list = Value::ListOf({"x", 2, Value::Null(), Value()});
    // Null and unset both take up a position, so the size is 4 and later elements do not shift.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0).asText(), "x");
    EXPECT_EQ(list.at(1).asNumber(), 2.0);
    EXPECT_TRUE(list.at(2).isNull());
    EXPECT_TRUE(list.at(3).isUnset());
}

TEST(BagTest, SlotAddsAnUnsetMemberAtTheEnd) {
    Bag bag{{"a", 1}};
    // slot creates the member without giving it a value, so has is true while get returns unset,
    // the same result as for a missing key.
    bag.slot("b");
    EXPECT_TRUE(bag.has("b"));
    EXPECT_TRUE(bag.get("b").isUnset());
    EXPECT_EQ(bag.keys(), (std::vector<std::string>{"a", "b"}));
}

TEST(BagTest, ClearEmptiesAnIndexedBag) {
    Bag bag;
    // Forty members are enough to bring in the hash index, which clear must empty too; a stale
    // entry would make k3 look present or send the later set to a place that is gone.
    for (int i = 0; i < 40; ++i) bag.set("k" + std::to_string(i), i);
    bag.clear();
    EXPECT_TRUE(bag.empty());
    EXPECT_FALSE(bag.has("k3"));
    bag.set("k3", 1);
    EXPECT_EQ(bag.keys(), (std::vector<std::string>{"k3"}));
}

// Small bags are searched in place, large ones through a hash index; every size on
// either side of the switch must find, overwrite and remove alike.
class BagBySizeTest : public ::testing::TestWithParam<int> {
protected:
    static std::string Key(int i) { return "key" + std::to_string(i); }

    // Fills the bag and, in step with it, the list of keys that serves as the expected order.
    void SetUp() override {
        for (int i = 0; i < GetParam(); ++i) bag.set(Key(i), i);
        for (int i = 0; i < GetParam(); ++i) order.push_back(Key(i));
    }

    // Compares the bag with order by three routes: the key list, iteration and lookup by key. It
    // shows that the routes agree, not that the values are the intended ones, so tests check those
    // separately.
    void ExpectContent() const {
        // Fatal, because the loop below indexes order by position; a failure leaves this helper
        // only, and the calling test goes on.
        ASSERT_EQ(bag.keys(), order);
        std::size_t i = 0;
        for (const auto& [key, value] : bag) {
            EXPECT_EQ(key, order[i]);
            EXPECT_TRUE(bag.get(key).same(value)) << key;
            EXPECT_TRUE(bag.has(key)) << key;
            ++i;
        }
        EXPECT_EQ(bag.size(), order.size());
        // Lookups must also miss cleanly, whether the bag is searched in place or through the
        // index.
        EXPECT_FALSE(bag.has("absent"));
        EXPECT_TRUE(bag.get("absent").isUnset());
    }

    Bag bag;
    // Tests that add or remove keys must change this in the same way before calling ExpectContent.
    std::vector<std::string> order;
};

TEST_P(BagBySizeTest, FindsEveryMemberInInsertionOrder) {
    ExpectContent();
    for (int i = 0; i < GetParam(); ++i) EXPECT_EQ(bag.get(Key(i)).asNumber(), i);
}

TEST_P(BagBySizeTest, OverwriteKeepsThePlace) {
    // Size 1 gives key0, the only member; size 17 gives key8, with eight members on each side.
    const std::string middle = Key(GetParam() / 2);
    bag.set(middle, "new");
    ExpectContent();
    EXPECT_EQ(bag.get(middle).asText(), "new");
}

TEST_P(BagBySizeTest, RemoveClosesTheGapAndReaddingGoesToTheEnd) {
    const std::string middle = Key(GetParam() / 2);
    EXPECT_TRUE(bag.remove(middle));
    // The second removal reports false, so the result tells whether the key was there.
    EXPECT_FALSE(bag.remove(middle));
    order.erase(order.begin() + GetParam() / 2);
    ExpectContent();
    // Members behind the gap have moved up one place, so an index that was not renumbered would
    // return a neighbour's value here.
    for (int i = 0; i < GetParam(); ++i) {
        if (Key(i) != middle) {
            EXPECT_EQ(bag.get(Key(i)).asNumber(), i) << Key(i);
        }
    }

    // A removed key has lost its old place, so setting it again counts as an insertion at the end.
    bag.set(middle, -1);
    order.push_back(middle);
    ExpectContent();
}

TEST_P(BagBySizeTest, RemovingFromTheFrontUntilEmptyKeepsLookupsRight) {
    // Taking the first member shifts all the others each time, the hardest case for stored
    // positions. The larger bags also shrink through every smaller size on the way, including the
    // point where the search method changes.
    while (!order.empty()) {
        EXPECT_TRUE(bag.remove(order.front()));
        order.erase(order.begin());
        ExpectContent();
    }
    // An emptied bag must accept new members as a fresh one does.
    bag.set("again", 1);
    EXPECT_EQ(bag.get("again").asNumber(), 1.0);
}

TEST_P(BagBySizeTest, CopyIsIndependentOfTheOriginal) {
    Bag copy = bag;
    // The copy gains one member and loses another, so an index or storage still shared with the
    // original would break the check that follows.
    copy.set("extra", 1);
    copy.remove(Key(0));
    ExpectContent();
    EXPECT_TRUE(copy.has("extra"));
    // With a size of 1, key0 was the only original member and there is no key1 to look up.
    if (GetParam() > 1) {
        EXPECT_EQ(copy.get(Key(1)).asNumber(), 1.0);
    }
}

// Size 1 makes the first, middle and last member the same, 15 to 17 step through the sizes one by
// one, and 33 and 200 leave many members behind a removed one.
INSTANTIATE_TEST_SUITE_P(Sizes, BagBySizeTest, ::testing::Values(1, 2, 15, 16, 17, 33, 200));
