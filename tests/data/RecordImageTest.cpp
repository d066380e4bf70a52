/*
 * Holds RecordImage to the behaviour of a deep copy. A value is turned into an image with Of(),
 * compared with a live value through matches(), and read back through value(). The table of cases
 * covers changes in content, type, order and length, and the tests after it cover values that
 * cannot be imaged and sizes that need more than one byte. Of() can refuse a value, so its result
 * is checked before use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/data/RecordImage.h"

namespace tulvane::testing {
namespace {

Value J(const std::string& json) {
    return CompatibilityUtil::JSONDecode(json);
}

struct ImageCase {
    std::string name;
    Value imaged;
    Value live;
};

class RecordImageCompareTest : public ::testing::TestWithParam<ImageCase> {};

// The save pass decides on the image what the deep comparison decides on the copy,
// in every case: also where the bytes alone cannot tell.
TEST_P(RecordImageCompareTest, AgreesWithTheDeepComparison) {
    const auto image = RecordImage::Of(GetParam().imaged);
    ASSERT_TRUE(image);
    // The copy supplies the expected answer. The cases do not state whether their two values are
    // equal, so a new one needs only the pair, and a change to ObjectUtil::Compare moves the
    // expectation with it.
    const Value copy = ObjectUtil::Copy(GetParam().imaged);
    EXPECT_EQ(image->matches(GetParam().live), ObjectUtil::Compare(GetParam().live, copy));
    // Read back, the image is the value it was made of (not a number equals nothing).
    if (!std::isnan(GetParam().imaged["n"].asNumber())) {
        EXPECT_TRUE(ObjectUtil::Compare(image->value(), copy));
    }
}

const std::string kClient =
    R"({"type":"client_7","isWalkIn":true,"playType":"proposal","playDifficulty":"medium",)"
    R"("categories":["cakes","dresses"],"meta":{"hearts":3,"note":null}})";
// 300 characters, more than a single byte can count.
const std::string kLongText(300, 'x');

// The telling pairs are those where bytes and meaning part ways. Members in another order and
// negative zero against zero are laid out differently though the values may count as equal, while
// two values that are not a number look the same and are still unequal. The pairs of list and bag,
// or null and bag, check that the kind of a value is compared and not just what it holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordImageCompareTest,
    ::testing::Values(
        ImageCase{"Same", J(kClient), J(kClient)},
        ImageCase{"TextChanged", J(kClient),
                  J(R"({"type":"client_8","isWalkIn":true,)"
                    R"("playType":"proposal","playDifficulty":)"
                    R"("medium","categories":["cakes","dresses"],)"
                    R"("meta":{"hearts":3,"note":null}})")},
        ImageCase{"NestedNumberChanged", J(R"({"meta":{"hearts":3}})"),
                  J(R"({"meta":{"hearts":4}})")},
        ImageCase{"FlagChanged", J(R"({"a":true})"), J(R"({"a":false})")},
        ImageCase{"NumberAgainstText", J(R"({"a":1})"), J(R"({"a":"1"})")},
        ImageCase{"NumberAgainstNull", J(R"({"a":1})"), J(R"({"a":null})")},
        ImageCase{"NullAgainstBag", J(R"({"a":null})"), J(R"({"a":{}})")},
        ImageCase{"NullAgainstNull", J(R"({"a":null})"), J(R"({"a":null})")},
        ImageCase{"MemberAdded", J(R"({"a":1})"), J(R"({"a":1,"b":2})")},
        ImageCase{"MemberRemoved", J(R"({"a":1,"b":2})"), J(R"({"a":1})")},
        ImageCase{"MembersInAnotherOrder", J(R"({"a":1,"b":[1,2]})"), J(R"({"b":[1,2],"a":1})")},
        ImageCase{"MembersInAnotherOrderDiffering", J(R"({"a":1,"b":2})"), J(R"({"b":2,"a":3})")},
        ImageCase{"ListLonger", J(R"({"a":[1,2]})"), J(R"({"a":[1,2,3]})")},
        ImageCase{"ListElementChanged", J(R"({"a":[1,2]})"), J(R"({"a":[1,5]})")},
        ImageCase{"ListAgainstBagOfItsIndices", J(R"({"a":{"0":"x","1":"y"}})"),
                  J(R"({"a":["x","y"]})")},
        ImageCase{"BagAgainstList", J(R"({"a":["x"]})"), J(R"({"a":{"0":"x"}})")},
        ImageCase{"TopLevelList", J(R"([1,"two",false])"), J(R"([1,"two",false])")},
        ImageCase{"TopLevelNullAgainstBag", Value::Null(), J("{}")},
        ImageCase{"LongText", Value::BagOf({{"t", kLongText}}), Value::BagOf({{"t", kLongText}})},
        ImageCase{"LongTextChanged", Value::BagOf({{"t", kLongText}}),
                  Value::BagOf({{"t", kLongText + "y"}})},
        ImageCase{"NegativeZero", Value::BagOf({{"z", -0.0}}), Value::BagOf({{"z", 0}})},
        ImageCase{"NotANumber", Value::BagOf({{"n", std::nan("")}}),
                  Value::BagOf({{"n", std::nan("")}})},
        ImageCase{"ManyMembers",
                  J(R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,)"
                    R"("j":10,"k":11,"l":12,"m":13,"n":14,"o":15,"p":16,"q":17})"),
                  J(R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,)"
                    R"("j":10,"k":11,"l":12,"m":13,"n":14,"o":15,"p":16,"q":17})")}),
    [](const auto& info) { return info.param.name; });

// A value the image cannot keep is refused, and the snapshot keeps a deep copy.
TEST(RecordImageTest, RefusesGameObjectsAndValuesThatHoldThemselves) {
    const Value bag = Value::NewBag();
    // The bag now contains itself, so a walk through its members without a check for this would
    // not end.
    bag.set("self", bag);
    EXPECT_FALSE(RecordImage::Of(bag));
    // Takes the bag out of itself again, so that no loop of references outlives the test.
    bag.set("self", Value::Null());

    // An object of a game class has no plain data form that could be written into an image.
    struct Thing : Instance {};
    EXPECT_FALSE(RecordImage::Of(Value::BagOf({{"thing", std::make_shared<Thing>()}})));
}

// Texts of any length and counts beyond one byte of length survive the trip.
TEST(RecordImageTest, ReadsBackLongTextsAndLargeCounts) {
    const Value list = Value::NewList();
    // The texts run from 0 to 199 characters, five times over, so empty ones and ones beyond 127
    // are both among them. The thousand elements take the list's count past 255.
    for (int i = 0; i < 1000; ++i) list.push(std::string(static_cast<std::size_t>(i % 200), 'k'));
    // The key is long as well, and a small member follows the list: if any length before it were
    // read wrongly, reading would not arrive at "after" in the right place.
    const Value bag = Value::BagOf({{std::string(150, 'q'), list}, {"after", 1}});
    const auto image = RecordImage::Of(bag);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->matches(bag));
    // matches() works on the image itself. Comparing the JSON texts checks the way back through
    // value(), including the order of the members.
    EXPECT_EQ(CompatibilityUtil::JSONEncode(image->value()), CompatibilityUtil::JSONEncode(bag));
}

}  // namespace
}  // namespace tulvane::testing
