/*
 * Checks comparison, deep copying, diffing, picking and member editing on dynamic values, which
 * may hold plain data, bags, lists or game objects. The small classes below cover an object that
 * compares itself, objects that publish data and one that publishes nothing. Copying reads a game
 * object through its public data and yields a plain bag, which then compares equal to the object.
 * A const Value is a handle to a shared bag or list, so helpers and tests change contents through
 * it, and tests use same() to tell a shared bag from an equal one.
 */
#include "framework/core/utils/ObjectUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/UtilTestSupport.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/CustomComparable.h"
#include "framework/core/utils/PublicData.h"
#include "framework/core/utils/StringUtil.h"

namespace tulvane {
namespace {

using testing::UtilTest;

class ObjectUtilTest : public UtilTest {};

// NaN is unequal even to itself, so two of them must compare as different, and the copy test has
// to ask isnan instead of comparing.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equal to anything whose "id" matches its own.
class ById final : public Instance, public CustomComparable {
public:
    explicit ById(int id) : id_(id) {}
    // Just the other side's `id` is read. Further members there do not affect the answer, and
    // nothing is asked about what kind of object it is.
    bool customCompare(const Value& other) const override { return other["id"].same(id_); }

private:
    int id_;
};

// Publishes two fixed members in a bag made anew on each call. Two copies of one object can
// therefore be the same bag only if the copier remembers the object itself.
class Point final : public Instance, public PublicData {
public:
    Value publicData() const override { return Value::BagOf({{"x", 1}, {"y", 2}}); }
};

// Has no public data to offer, so a copy of it is an empty bag.
class Opaque final : public Instance {};

// Makes fresh nested public data on every call, as a record with sub-objects does.
class Record final : public Instance, public PublicData {
public:
    explicit Record(int id) : id_(id) {}
    // The returned value is what keeps the inner bag alive. Once the caller drops the result, both
    // bags are freed.
    Value publicData() const override {
        return Value::BagOf({{"inner", Value::BagOf({{"id", id_}})}});
    }

private:
    int id_;
};

TEST_F(ObjectUtilTest, CompareTellsKindsKeysAndValuesApart) {
    // Each call builds new bags, so equality of two samples has to come from their content and not
    // from a shared handle.
    auto sample = [](const char* c) {
        return Value::BagOf({{"a", 1}, {"b", Value::BagOf({{"c", c}})}});
    };
    struct Case {
        const char* what;
        Value first, second;
        bool equal;
    };
    // Differing lengths and absent members are tried in both directions. A walk over the first
    // side's keys alone would find nothing to object to when an empty bag meets one with a null
    // member.
    const Case cases[] = {
        {"same content built twice", sample("x"), sample("x"), true},
        {"nested text differs", sample("x"), sample("y"), false},
        {"number against text", Value::BagOf({{"a", 1}}), Value::BagOf({{"a", "1"}}), false},
        {"flag against number", Value::BagOf({{"a", true}}), Value::BagOf({{"a", 1}}), false},
        {"shorter list", Value::BagOf({{"a", Value::ListOf({1, 2})}}),
         Value::BagOf({{"a", Value::ListOf({1, 2, 3})}}), false},
        {"longer list", Value::BagOf({{"a", Value::ListOf({1, 2, 3})}}),
         Value::BagOf({{"a", Value::ListOf({1, 2})}}), false},
        {"equal lists", Value::BagOf({{"a", Value::ListOf({1, "x"})}}),
         Value::BagOf({{"a", Value::ListOf({1, "x"})}}), true},
        {"null member against no member", Value::BagOf({{"a", nullptr}}), Value::NewBag(), false},
        {"no member against null member", Value::NewBag(), Value::BagOf({{"a", nullptr}}), false},
        {"null members", Value::BagOf({{"a", nullptr}}), Value::BagOf({{"a", nullptr}}), true},
        {"null against empty bag", Value::BagOf({{"a", nullptr}}),
         Value::BagOf({{"a", Value::NewBag()}}), false},
        {"NaN never equals NaN", Value::BagOf({{"a", kNaN}}), Value::BagOf({{"a", kNaN}}), false},
        {"order of keys does not matter", Value::BagOf({{"a", 1}, {"b", 2}}),
         Value::BagOf({{"b", 2}, {"a", 1}}), true},
        {"two nulls", Value::Null(), Value::Null(), true},
        {"null against a bag", Value::Null(), Value::NewBag(), false},
        {"a bag against unset", Value::NewBag(), Value(), false},
        {"plain numbers", Value(1), Value(2), false},
        {"plain texts", Value("x"), Value("x"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectUtil::Compare(c.first, c.second), c.equal) << c.what;
    }
    // Null, NaN and a top-level unset value are ordinary input here, and none of them raises an
    // assertion.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ObjectUtilTest, CompareAssertsAnUnsupportedKindAndGoesOn) {
    // An unset member on both sides is reported but does not count as a difference, so `b`
    // decides: 1 against 1 is equal, and 1 against 2 in the second call is not.
    EXPECT_TRUE(ObjectUtil::Compare(Value::BagOf({{"a", Value()}, {"b", 1}}),
                                    Value::BagOf({{"a", Value()}, {"b", 1}})));
    EXPECT_TRUE(assertedOnce("Unsupported property type found in Compare"));
    reports.clear();
    EXPECT_FALSE(ObjectUtil::Compare(Value::BagOf({{"a", Value()}, {"b", 1}}),
                                     Value::BagOf({{"a", Value()}, {"b", 2}})));
}

TEST_F(ObjectUtilTest, OnlyGameClassesCompareThemselves) {
    const Value custom(std::make_shared<ById>(4));
    // The extra member `other` would make a comparison member by member fail, so a true answer
    // shows that the object's own hook decided.
    EXPECT_TRUE(ObjectUtil::Compare(custom, Value::BagOf({{"id", 4}, {"other", 1}})));
    EXPECT_FALSE(ObjectUtil::Compare(custom, Value::BagOf({{"id", 5}})));
    // The hook is also honoured further down, where the object is a member of a bag and not the
    // value passed in.
    EXPECT_TRUE(ObjectUtil::Compare(Value::BagOf({{"p", custom}}),
                                    Value::BagOf({{"p", Value::BagOf({{"id", 4}})}})));

    // A member of a bag that is named like the hook is data and compares as data.
    const Value first = Value::BagOf({{"customCompare", "x"}});
    EXPECT_FALSE(ObjectUtil::Compare(first, Value::BagOf({{"customCompare", "y"}})));
    EXPECT_TRUE(ObjectUtil::Compare(first, Value::BagOf({{"customCompare", "x"}})));
}

TEST_F(ObjectUtilTest, CopyIsDeepAndKeepsAliasing) {
    const Value shared = Value::BagOf({{"n", 1}});
    // One bag can be reached as `a`, as `b` and through both list elements, and the list itself
    // under two keys. The copier has to remember what it has already copied, or each path would
    // get a bag of its own.
    const Value list = Value::ListOf({shared, shared});
    const Value source = Value::BagOf({{"a", shared},
                                       {"b", shared},
                                       {"l", list},
                                       {"again", list},
                                       {"nil", nullptr},
                                       {"text", "t"},
                                       {"nan", kNaN}});
    const Value copy = ObjectUtil::Copy(source);

    EXPECT_FALSE(copy.same(source));
    EXPECT_FALSE(copy["a"].same(shared));
    EXPECT_TRUE(copy["a"].same(copy["b"])) << "one sub-value reached twice stays one";
    EXPECT_TRUE(copy["l"].same(copy["again"]));
    EXPECT_TRUE(copy["l"].at(0).same(copy["a"]));
    // A null member has to survive as a member, so its presence is checked as well as its value.
    EXPECT_TRUE(copy.has("nil") && copy["nil"].isNull());
    EXPECT_TRUE(std::isnan(copy["nan"].asNumber()));
    // The key lists are compared in order, so the copy must keep the order of members as well as
    // their names.
    EXPECT_EQ(copy.asBag()->keys(), source.asBag()->keys());

    // Writing through one path and reading through another proves that the copy's aliases are
    // real: `n` becomes 2 under list element 1, while the source keeps 1.
    copy["a"].set("n", 2);
    EXPECT_EQ(shared["n"].asNumber(), 1) << "the copy shares nothing with the source";
    EXPECT_EQ(copy["l"].at(1)["n"].asNumber(), 2);
}

TEST_F(ObjectUtilTest, CopyOfACycleIsTheSameCycle) {
    const Value loop = Value::BagOf({{"name", "loop"}});
    // The bag has to exist before it can hold itself. To copy such a loop, the new bag must be
    // remembered before its members are visited, or the walk would never end.
    loop.set("self", loop);
    const Value copy = ObjectUtil::Copy(loop);
    EXPECT_TRUE(copy["self"].same(copy));
    EXPECT_FALSE(copy.same(loop));
    loop.asBag()->remove("self");  // let both be freed
    copy.asBag()->remove("self");
}

TEST_F(ObjectUtilTest, CopyTurnsGameObjectsIntoPlainBags) {
    const Value point(std::make_shared<Point>());
    // The same object is placed under two keys, so `p` and `q` have to end up as one bag even
    // though its public data could be made twice.
    const Value copy = ObjectUtil::Copy(
        Value::BagOf({{"p", point}, {"q", point}, {"o", std::make_shared<Opaque>()}}));
    EXPECT_TRUE(copy["p"].isBag());
    EXPECT_EQ(copy["p"]["x"].asNumber(), 1);
    EXPECT_EQ(copy["p"]["y"].asNumber(), 2);
    EXPECT_TRUE(copy["p"].same(copy["q"]));
    EXPECT_TRUE(copy["o"].isBag());
    EXPECT_EQ(copy["o"].size(), 0u);
    EXPECT_TRUE(ObjectUtil::Compare(point, copy["p"]));
}

// Each object's public data is made for the copy; one object's freed sub-bag must not
// be taken for the next one's that happens to get its address.
TEST_F(ObjectUtilTest, CopyKeepsEveryGameObjectsOwnNestedData) {
    const Value records = Value::NewList();
    // The list keeps the objects themselves alive throughout. It is the data published by each
    // that is temporary, and fifty of them give address reuse many chances to show.
    for (int i = 0; i < 50; ++i) records.push(Value(std::make_shared<Record>(i)));
    const Value copy = ObjectUtil::Copy(records);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(copy.at(i)["inner"]["id"].asNumber(), i) << i;
}

TEST_F(ObjectUtilTest, DiffReportsAdditionsFirstThenTheSecondMapsOrder) {
    std::vector<std::string> calls;
    const Callback func([&](Value mine, Value theirs) {
        calls.push_back("func " + Lang::ToText(mine) + " " + Lang::ToText(theirs));
    });
    const Callback obj1Miss(
        [&](Value theirs) { calls.push_back("obj1Miss " + Lang::ToText(theirs)); });
    const Callback obj2Miss([&](Value mine) { calls.push_back("obj2Miss " + Lang::ToText(mine)); });

    // `k1` is missing from the second map, so it is reported before the second map is walked. Then
    // `k2` is in both and goes to func, and `k3` is missing from the first.
    ObjectUtil::RunDiffFunctions(Value::BagOf({{"k1", "A"}, {"k2", "B"}}),
                                 Value::BagOf({{"k2", "B'"}, {"k3", "C"}}), func, obj1Miss,
                                 obj2Miss);
    EXPECT_EQ(calls, (std::vector<std::string>{"obj2Miss A", "func B B'", "obj1Miss C"}));

    calls.clear();
    // A key can be reported twice. `k4` is "D" against null, so the first pass calls obj2Miss with
    // D, and the second pass calls func because the first map has a value. `k2` is null in the
    // first map and "E" in the second, so it goes to obj1Miss.
    ObjectUtil::RunDiffFunctions(Value::BagOf({{"k0", nullptr}, {"k2", nullptr}, {"k4", "D"}}),
                                 Value::BagOf({{"k2", "E"}, {"k4", nullptr}, {"k5", "F"}}), func,
                                 obj1Miss, obj2Miss);
    // A null member still counts as a key of the first map; "no value" is a loose test.
    EXPECT_EQ(calls, (std::vector<std::string>{"obj2Miss null", "obj2Miss D", "obj1Miss E",
                                               "func D null", "obj1Miss F"}));

    calls.clear();
    ObjectUtil::RunDiffFunctions(Value::BagOf({{"k1", "A"}}), Value::BagOf({{"k2", "B"}}), func);
    EXPECT_TRUE(calls.empty()) << "absent callbacks are skipped";
}

TEST_F(ObjectUtilTest, PicksAndCounts) {
    const Value bag = Value::BagOf({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    const Callback even([](double v) { return static_cast<int>(v) % 2 == 0; });
    const Callback none([](Value) { return false; });

    // Lists are written with their indexes as keys, so the text shows that member names are gone
    // and that the values keep the order of the bag.
    EXPECT_EQ(StringUtil::DeepString(ObjectUtil::ToArray(bag)), "(0=>1, 1=>2, 2=>3, 3=>4)");
    EXPECT_EQ(StringUtil::DeepString(ObjectUtil::ConditionalProperty(bag, even)), "(0=>2, 1=>4)");
    EXPECT_EQ(ObjectUtil::ConditionalCount(bag, even), 2);
    EXPECT_EQ(ObjectUtil::GetFirstProperty(bag).asNumber(), 1);
    EXPECT_EQ(ObjectUtil::GetFirstProperty(bag, even).asNumber(), 2);
    // The helpers differ in what they answer when nothing matches: this one and RandomProperty
    // give unset, ConditionalRandomProperty gives null.
    EXPECT_TRUE(ObjectUtil::GetFirstProperty(bag, none).isUnset());

    // Filtering comes before drawing. Two members match, so 0.99 * 2 and 0.6 * 2 both give index
    // 1, the value 4. A draw of 0.6 over all four would have hit index 2 and the value 3.
    platform.random.queue({0.99, 0.6});
    EXPECT_EQ(ObjectUtil::RandomProperty(bag, -1, even).asNumber(), 4);
    EXPECT_EQ(ObjectUtil::ConditionalRandomProperty(bag, even).asNumber(), 4);
    EXPECT_TRUE(ObjectUtil::RandomProperty(bag, -1, none).isUnset());
    EXPECT_TRUE(ObjectUtil::ConditionalRandomProperty(bag, none).isNull());
    EXPECT_EQ(ObjectUtil::RandomProperty(bag, 100000).asNumber(), 4)
        << "index 3 of the seeded draw";
}

TEST_F(ObjectUtilTest, MemberHelpers) {
    const Value bag = Value::BagOf({{"a", 1}, {"n", nullptr}, {"u", Value()}, {"s", "2"}});
    // Null and unset members are not counted, which leaves `a` and `s`. IsEmpty works differently:
    // a bag whose single member is null is not empty.
    EXPECT_EQ(ObjectUtil::Length(bag), 2);
    EXPECT_FALSE(ObjectUtil::IsEmpty(Value::BagOf({{"n", nullptr}})));
    EXPECT_TRUE(ObjectUtil::IsEmpty(Value::NewBag()));

    ObjectUtil::RemoveNulls(bag);
    EXPECT_EQ(bag.asBag()->keys(), (std::vector<std::string>{"a", "s"}));

    // With true as the last argument the matching member stays and is set to null. Without it, as
    // in the next call, the member is removed altogether.
    ObjectUtil::RemoveItem(bag, 2, true);
    EXPECT_TRUE(bag.has("s") && bag["s"].isNull()) << "the text \"2\" loosely equals 2";
    ObjectUtil::RemoveItem(bag, "1");
    EXPECT_FALSE(bag.has("a"));

    // For a key in both bags the second value wins, but the key keeps its place from the first: x,
    // y, z.
    const Value merged =
        ObjectUtil::Concat(Value::BagOf({{"x", 1}, {"y", 2}}), Value::BagOf({{"y", 3}, {"z", 4}}));
    EXPECT_EQ(StringUtil::DeepString(merged), "(x=>1, y=>3, z=>4)");

    const Value one = Value::BagOf({{"f", Value::BagOf({{"deep", 1}})}});
    const Value other = Value::NewBag();
    // The target comes first and the source second. The member is copied deeply, so it is equal to
    // the source's bag but not the same one.
    ObjectUtil::CopyIfMissing(other, one, "f");
    EXPECT_TRUE(ObjectUtil::Compare(other["f"], one["f"]));
    EXPECT_FALSE(other["f"].same(one["f"]));

    const Value holder = Value::BagOf({{"n", nullptr}});
    // A null member counts as missing. The new bag is stored in the holder, which is why the
    // second call returns the same one.
    const Value made = ObjectUtil::GetOrCreate(holder, "n");
    EXPECT_TRUE(made.isBag());
    EXPECT_TRUE(ObjectUtil::GetOrCreate(holder, "n").same(made));

    int changes = 0;
    const Callback counted([&] { ++changes; });
    ObjectUtil::ChangeValue(holder, "v", 1, counted);
    // The check is loose, so the text "1" is no change from the number 1. The calls before and
    // after do change the value, which makes two.
    ObjectUtil::ChangeValue(holder, "v", "1", counted);
    ObjectUtil::ChangeValue(holder, "v", 2, counted);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(holder["v"].asNumber(), 2);
}

TEST_F(ObjectUtilTest, ParameterFileRows) {
    pugi::xml_document doc;
    // Rows are taken from `data` elements directly under the given node. The `other` element and
    // the row inside `group` are passed over, which leaves platform, noValue and count.
    ASSERT_TRUE(doc.load_string(R"(<datalist>
        <data id="platform" value="mb" comment="ignored"/>
        <data id="noValue"/>
        <other id="skip" value="1"/>
        <group><data id="deeper" value="1"/></group>
        <data id="platform" value="fb"/>
        <data id="count" value="12"/>
    </datalist>)"));
    const Value params = ObjectUtil::XMLToObject(doc.child("datalist"));
    EXPECT_EQ(params.size(), 3u);
    EXPECT_EQ(params["platform"].asText(), "fb") << "a later row replaces an earlier one";
    // A row without a value attribute still makes an entry, holding an empty text.
    EXPECT_TRUE(params["noValue"].isText());
    EXPECT_EQ(params["noValue"].asText(), "");
    EXPECT_TRUE(params["count"].isText()) << "values stay texts";
}

TEST_F(ObjectUtilTest, ClassesAndLocations) {
    // These are checked while compiling. The derived class comes first and the base second, and a
    // class counts as inheriting itself.
    static_assert(ObjectUtil::DoesInherit<Point, Point>());
    static_assert(ObjectUtil::DoesInherit<Point, Instance>());
    static_assert(!ObjectUtil::DoesInherit<Instance, Point>());
    const Point point;
    EXPECT_EQ(ObjectUtil::GetClass(point), std::type_index(typeid(Point)));
    // Both bags stay alive while their locations are compared. If one were freed first, the other
    // could be given the same address.
    const Value a = Value::NewBag(), b = Value::NewBag();
    EXPECT_FALSE(ObjectUtil::GetMemoryLocation(a).empty());
    EXPECT_NE(ObjectUtil::GetMemoryLocation(a), ObjectUtil::GetMemoryLocation(b));
    EXPECT_EQ(ObjectUtil::GetMemoryLocation(a), ObjectUtil::GetMemoryLocation(a));
    // A plain number has no location of its own, and the answer is an empty text.
    EXPECT_EQ(ObjectUtil::GetMemoryLocation(1), "");
}

}  // namespace
}  // namespace tulvane
