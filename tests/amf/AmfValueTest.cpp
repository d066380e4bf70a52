/*
 * Tests the value type by itself, without encoding. The number tests fix where integers turn into
 * doubles; the others cover reading the wrong kind, deep copying, moving, equality and lookup by
 * name. Together they describe the behaviour that the round-trip comparisons rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "amf/AmfTestData.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfObject.h"
#include "platform/amf/AmfValue.h"

using namespace tulvane::platform::amf;
using namespace tulvane::platform::amf::testdata;

namespace {

struct NumberCase {
    double number;
    AmfValue::Kind kind;
};

// The kind depends on the number being whole, in range and representable: -0.0 stays a double
// because an integer has no signed zero, and 1700000000 does so because it exceeds 268435455.
TEST(AmfValue, NumberTravelsAsAnIntegerOnlyInsideThe29BitRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        {0, AmfValue::Kind::Integer},          {-1, AmfValue::Kind::Integer},
        {-268435456, AmfValue::Kind::Integer},  // -2^28
        {268435455, AmfValue::Kind::Integer},   // 2^28 - 1
        {268435456, AmfValue::Kind::Double},   {-268435457, AmfValue::Kind::Double},
        {0.5, AmfValue::Kind::Double},         {-0.0, AmfValue::Kind::Double},
        {1700000000, AmfValue::Kind::Double},  {std::nan(""), AmfValue::Kind::Double},
        {inf, AmfValue::Kind::Double},         {-inf, AmfValue::Kind::Double},
    };
    for (const NumberCase& c : cases) {
        AmfValue v = AmfValue::Number(c.number);
        EXPECT_EQ(v.kind(), c.kind) << c.number;
        // NaN compares unequal to itself, so for it only the kind can be checked.
        if (!std::isnan(c.number)) {
            EXPECT_EQ(v.number(), c.number);
        }
    }
}

// Integer doesn't wrap or throw outside the range. 268435456 fits an int but not 29 bits, so it is
// kept exactly as a double.
TEST(AmfValue, IntegerOutsideTheRangeBecomesADouble) {
    EXPECT_EQ(AmfValue::Integer(268435455).kind(), AmfValue::Kind::Integer);
    AmfValue big = AmfValue::Integer(268435456);
    EXPECT_EQ(big.kind(), AmfValue::Kind::Double);
    EXPECT_EQ(big.number(), 268435456.0);
    EXPECT_EQ(AmfValue::Integer(-268435457).kind(), AmfValue::Kind::Double);
}

// A read of the wrong kind gives null, zero or false and converts nothing: the text "1" has the
// number 0, and the double 2.5 is not truncated to the integer 2.
TEST(AmfValue, ReadsOfAnotherKindGiveNothing) {
    AmfValue text = Text("1");
    EXPECT_EQ(text.array(), nullptr);
    EXPECT_EQ(text.object(), nullptr);
    EXPECT_EQ(text.byteArray(), nullptr);
    EXPECT_EQ(text.number(), 0);
    EXPECT_FALSE(text.boolean());
    EXPECT_EQ(AmfValue::Double(2).string(), nullptr);
    EXPECT_EQ(AmfValue::Double(2.5).integer(), 0);
}

TEST(AmfValue, CopiesAreDeep) {
    AmfValue original = Bag({{"list", List({Text("a")})}});
    AmfValue copy = original;
    // Writes through two nested levels of the copy. If any level were shared, the original's text
    // would change as well.
    copy.object()->dynamicMembers[0].value.array()->dense[0] = Text("changed");
    EXPECT_EQ(*original.object()->find("list")->array()->dense[0].string(), "a");
    EXPECT_FALSE(copy == original);
    // Assigns over a value that already has contents, which is a different path from the copy
    // construction above.
    copy = original;
    EXPECT_TRUE(copy == original);
}

TEST(AmfValue, MovingLeavesUndefinedAndKeepsTheContents) {
    AmfValue source = List({Text("moved")});
    // Remembers the address of the array, so the check below can tell a transfer of ownership from
    // an equal copy.
    const AmfArray* held = source.array();
    AmfValue target = std::move(source);
    EXPECT_TRUE(source.is(AmfValue::Kind::Undefined));  // NOLINT: the moved-from state is defined
    EXPECT_EQ(target.array(), held) << "the array moves, it is not copied";

    // A hundred characters are too many for the string's internal buffer, so a move hands over the
    // heap block and its address stays the same. With a short text the characters would lie inside
    // the object and the address would differ.
    AmfValue text = Text(std::string(100, 'x'));
    const char* chars = text.string()->data();
    std::string taken = std::move(*text.string());
    EXPECT_EQ(taken.data(), chars) << "a text can be moved out without a copy";
}

// Bitwise comparison makes NaN equal to itself and separates 0.0 from -0.0. The kind counts too,
// so an integer 1 and a double 1 are different values.
TEST(AmfValue, EqualityComparesDoublesBitForBit) {
    EXPECT_TRUE(AmfValue::Double(std::nan("")) == AmfValue::Double(std::nan("")));
    EXPECT_FALSE(AmfValue::Double(0.0) == AmfValue::Double(-0.0));
    EXPECT_FALSE(AmfValue::Integer(1) == AmfValue::Double(1));
    EXPECT_FALSE(AmfValue::Date(1) == AmfValue::Double(1));
    EXPECT_FALSE(AmfValue::Undefined() == AmfValue::Null());
}

// "x" exists both as a sealed and as a dynamic member, and find gives the sealed 1 and not the
// dynamic 2. An unknown name gives null.
TEST(AmfValue, MembersAreFoundByNameSealedFirst) {
    AmfObject object = AmfObject::Typed("test.Point", {{"x", AmfValue::Integer(1)}});
    object.dynamic = true;
    object.dynamicMembers.push_back({"x", AmfValue::Integer(2)});
    object.dynamicMembers.push_back({"y", AmfValue::Integer(3)});
    EXPECT_EQ(object.find("x")->integer(), 1);
    EXPECT_EQ(object.find("y")->integer(), 3);
    EXPECT_EQ(object.find("z"), nullptr);

    AmfArray array;
    array.associative.push_back({"k", Text("v")});
    EXPECT_EQ(*array.find("k")->string(), "v");
    // "v" is the value stored under "k"; lookup goes by name alone.
    EXPECT_EQ(array.find("v"), nullptr);
}

}  // namespace
