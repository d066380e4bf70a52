/*
 * Checks that script values survive the trip over AMF and that the two ways of writing them agree.
 * The first tests convert a value, encode, decode and convert it back, then compare the JSON text
 * of both ends, since that text is what gets signed. The last test runs ValueAmf::Encode, which
 * writes straight from the value, against the longer path of ToAmf followed by AmfEncoder::Encode.
 * Refusals are turned into strings there, so bytes and errors are compared in the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/PublicData.h"
#include "platform/amf/AmfDecoder.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfObject.h"

using namespace tulvane;
using platform::amf::AmfValue;

namespace {

Value ThroughTheWire(const Value& v) {
    return ValueAmf::FromAmf(
        platform::amf::AmfDecoder::Decode(platform::amf::AmfEncoder::Encode(ValueAmf::ToAmf(v))));
}

// Held by a Value as an instance, but it travels as the bag publicData returns, in that member
// order.
class Shown final : public Instance, public PublicData {
public:
    Value publicData() const override { return Value::BagOf({{"name", "Ana"}, {"age", 30}}); }
};

// Has no public data, so its JSON text is an empty object and it must arrive as an empty bag.
class Hidden final : public Instance {};

}  // namespace

TEST(ValueAmf, GameObjectsTravelAsThePublicDataTheirJsonTextShows) {
    const Value params = Value::BagOf({{"guest", std::make_shared<Shown>()},
                                       {"others", Value::ListOf({std::make_shared<Hidden>()})}});
    const Value arrived = ThroughTheWire(params);
    EXPECT_EQ(CompatibilityUtil::JSONEncode(arrived), CompatibilityUtil::JSONEncode(params));
    // Pins the text itself: the comparison above would also pass if both sides lost the same
    // members.
    EXPECT_EQ(CompatibilityUtil::JSONEncode(arrived),
              R"({"guest":{"name":"Ana","age":30},"others":[{}]})");
}

TEST(ValueAmf, RecordsKeepTheirJsonTextThroughTheWire) {
    // The server signs the JSON text of what arrives: it must be the text that left.
    const Value record = Value::BagOf({
        {"id", 12345},
        {"name", "Zoë"},
        {"big", 268435456},  // one past the 29-bit integers: a double
        {"neg", -268435456},
        {"frac", 0.1},
        {"on", true},
        {"none", nullptr},
        {"list", Value::ListOf({1, "two", Value::BagOf({{"x", 3}})})},
        {"empty", Value::NewBag()},
        {"text", ""},
    });
    EXPECT_EQ(CompatibilityUtil::JSONEncode(ThroughTheWire(record)),
              CompatibilityUtil::JSONEncode(record));
}

TEST(ValueAmf, KindsThatDoNotTravelAsThemselves) {
    Value withUnset = Value::BagOf({{"a", 1}});
    // An unset member is dropped on the way, so only "a" is left in the text.
    withUnset.set("gone", Value());
    EXPECT_EQ(CompatibilityUtil::JSONEncode(ThroughTheWire(withUnset)), "{\"a\":1}");
    EXPECT_TRUE(ValueAmf::FromAmf(AmfValue::Undefined()).isNull());
    // A date comes back as its plain number, not as a date.
    EXPECT_TRUE(ValueAmf::FromAmf(AmfValue::Date(1000)) == Value(1000));
    EXPECT_TRUE(ValueAmf::ToAmf(Value(5)).is(AmfValue::Kind::Integer));
    EXPECT_TRUE(ValueAmf::ToAmf(Value(5.5)).is(AmfValue::Kind::Double));
    // The class name does not get in the way of reading the members.
    const Value typed = ValueAmf::FromAmf(AmfValue::Object(
        platform::amf::AmfObject::Typed("Glow", {{"color", AmfValue::Integer(255)}})));
    EXPECT_EQ(typed["color"], Value(255));
}

namespace {

// What the encoder does with the value's conversion: its bytes, or its refusal.
std::string ByTheEncoder(const Value& v, std::size_t maxDepth) {
    try {
        return platform::amf::AmfEncoder::Encode(ValueAmf::ToAmf(v), maxDepth);
    } catch (const platform::amf::AmfError& e) {
        return std::string("refused: ") + e.what();
    }
}

std::string Written(const Value& v, std::size_t maxDepth) {
    try {
        // Catches the same error type and adds the same prefix as ByTheEncoder, so a refusal
        // matches only if both paths give the same message.
        return ValueAmf::Encode(v, maxDepth);
    } catch (const platform::amf::AmfError& e) {
        return std::string("refused: ") + e.what();
    }
}

Value Nested(int levels) {
    Value v = Value(1);
    // Even steps wrap in a bag, odd ones in a list: Nested(2) is [{"n":1}]. The innermost number
    // is not counted as a level.
    for (int i = 0; i < levels; ++i) v = i % 2 ? Value::ListOf({v}) : Value::BagOf({{"n", v}});
    return v;
}

}  // namespace

// Calls are written straight from the values: every byte must be the one the encoder
// writes for their conversion, or the gateway reads another call than the one signed.
TEST(ValueAmf, WritesTheBytesOfItsConversion) {
    Value withUnset = Value::BagOf({{"a", 1}});
    withUnset.set("gone", Value());
    const Value shared = Value::BagOf({{"tag", "mood"}});
    struct Case {
        const char* what;
        Value value;
        bool refused = false;
        // The sixty-four and sixty-five level cases run with this default, so they hold only while
        // it is 64.
        std::size_t maxDepth = platform::amf::AmfLimits{}.maxDepth;
    };
    Value emptyNameUnset = Value::BagOf({{"a", 1}});
    // The member is left out because its value is unset, so its name is not refused as it is in
    // the case where it holds 1.
    emptyNameUnset.set("", Value());
    // The numbers sit on both sides of the 29-bit range: 268435455 and -268435456 still fit, while
    // 268435456 and -268435457 must become doubles. Since bytes are compared, not numbers, the
    // sign of -0.0 counts and NaN can equal itself.
    const Case cases[] = {
        {"unset", Value()},
        {"null", Value::Null()},
        {"flags", Value::ListOf({true, false})},
        {"numbers",
         Value::ListOf({0, 1, -1, 268435455, -268435456, 268435456, -268435457, 0.5, -0.0, 1e300,
                        std::numeric_limits<double>::infinity(), std::nan("")})},
        {"texts, repeated by reference", Value::ListOf({"a", "", "Zoë", "a", "Zoë", ""})},
        {"member names and texts share one table",
         Value::BagOf({{"name", "type"}, {"type", "name"}, {"list", Value::ListOf({"name"})}})},
        {"objects after the first refer to its traits",
         Value::ListOf(
             {Value::NewBag(), Value::BagOf({{"x", Value::BagOf({{"y", 2}})}}), Value::NewBag()})},
        {"unset members are left out", withUnset},
        {"a bag held twice is written twice", Value::ListOf({shared, shared})},
        {"an empty member name left out as unset", emptyNameUnset},
        {"sixty-four levels", Nested(64)},
        {"a text that is not UTF-8", Value::BagOf({{"ok", "x"}, {"bad", "\xC3"}}), true},
        {"a member name that is not UTF-8", Value::BagOf({{"\xFF", 1}}), true},
        {"an empty member name", Value::BagOf({{"", 1}}), true},
        {"sixty-five levels", Nested(65), true},
        {"four levels within a bound of four", Nested(4), false, 4},
        {"five levels beyond a bound of four", Nested(5), true, 4},
    };
    for (const Case& c : cases) {
        const std::string written = Written(c.value, c.maxDepth);
        EXPECT_EQ(written, ByTheEncoder(c.value, c.maxDepth)) << c.what;
        // True when the text starts with the prefix. Without this check a case would pass if both
        // paths wrongly refused, or both wrongly accepted.
        EXPECT_EQ(written.rfind("refused: ", 0) == 0, c.refused) << c.what << ": " << written;
    }
}
