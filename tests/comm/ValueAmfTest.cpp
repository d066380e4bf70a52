#include <gtest/gtest.h>

#include <cmath>

#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/PublicData.h"
#include "platform/amf/AmfDecoder.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfObject.h"

using namespace tulvane;
using platform::amf::AmfValue;

namespace {

Value ThroughTheWire(const Value& v) {
    return ValueAmf::FromAmf(
        platform::amf::AmfDecoder::Decode(platform::amf::AmfEncoder::Encode(ValueAmf::ToAmf(v))));
}

class Shown final : public Instance, public PublicData {
public:
    Value publicData() const override { return Value::BagOf({{"name", "Ana"}, {"age", 30}}); }
};

class Hidden final : public Instance {};

}  // namespace

TEST(ValueAmf, GameObjectsTravelAsThePublicDataTheirJsonTextShows) {
    const Value params = Value::BagOf({{"guest", std::make_shared<Shown>()},
                                       {"others", Value::ListOf({std::make_shared<Hidden>()})}});
    const Value arrived = ThroughTheWire(params);
    EXPECT_EQ(CompatibilityUtil::JSONEncode(arrived), CompatibilityUtil::JSONEncode(params));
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
    withUnset.set("gone", Value());
    EXPECT_EQ(CompatibilityUtil::JSONEncode(ThroughTheWire(withUnset)), "{\"a\":1}");
    EXPECT_TRUE(ValueAmf::FromAmf(AmfValue::Undefined()).isNull());
    EXPECT_TRUE(ValueAmf::FromAmf(AmfValue::Date(1000)) == Value(1000));
    EXPECT_TRUE(ValueAmf::ToAmf(Value(5)).is(AmfValue::Kind::Integer));
    EXPECT_TRUE(ValueAmf::ToAmf(Value(5.5)).is(AmfValue::Kind::Double));
    const Value typed = ValueAmf::FromAmf(AmfValue::Object(
        platform::amf::AmfObject::Typed("Glow", {{"color", AmfValue::Integer(255)}})));
    EXPECT_EQ(typed["color"], Value(255));
}
