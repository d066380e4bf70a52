/*
 * Checks that decoding undoes encoding. A table of values goes through both directions, and each
 * result is compared with its source and then encoded again, so a loss shows up either as
 * inequality or as different bytes. A second test builds one large value with enough texts and
 * classes to make the reference numbers outgrow a single byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "amf/AmfTestData.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfDecoder.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfObject.h"

using namespace tulvane::platform::amf;
using namespace tulvane::platform::amf::testdata;

namespace {

struct RoundTripCase {
    const char* name;
    AmfValue value;
};

std::vector<RoundTripCase> Cases() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<RoundTripCase> cases;
    auto add = [&](const char* name, AmfValue value) { cases.push_back({name, std::move(value)}); };
    add("null", AmfValue::Null());
    add("undefined", AmfValue::Undefined());
    // Both ends of the 29-bit range with their neighbours, where a wrong sign extension or a lost
    // top bit would show.
    add("integer edges",
        List({AmfValue::Integer(-268435456), AmfValue::Integer(-268435455), AmfValue::Integer(-1),
              AmfValue::Integer(0), AmfValue::Integer(268435454), AmfValue::Integer(268435455)}));
    add("just beyond the integer edges",
        List({AmfValue::Number(268435456), AmfValue::Number(-268435457)}));
    // Equality of doubles is bitwise here, so NaN can equal itself, and -0.0 must come back with
    // its sign.
    add("doubles",
        List({AmfValue::Double(0.1), AmfValue::Double(-0.0), AmfValue::Double(inf),
              AmfValue::Double(-inf), AmfValue::Double(std::nan("")),
              AmfValue::Double(std::numeric_limits<double>::denorm_min()),
              AmfValue::Double(std::numeric_limits<double>::max()), AmfValue::Double(1.7e12)}));
    // The explicit length of 10 keeps the text after the NUL, where a plain C string would end at
    // "nul". The last text is U+10FFFF, the highest code point.
    add("unicode texts", List({Text("caf\xC3\xA9"), Text("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"),
                               Text("\xF0\x9F\x92\x8D wedding"),
                               Text(std::string("nul\0inside", 10)), Text("\xF4\x8F\xBF\xBF")}));
    add("empty texts and names", Bag({{"a", Text("")}, {"b", List({Text(""), Text("")})}}));
    // Longer than a 16-bit length could express, so the text depends on the wider AMF 3 length.
    add("long text", Text(std::string(70000, 'w')));
    add("nested bags and lists",
        Bag({{"guests", List({Bag({{"name", Text("Ada")}, {"seats", AmfValue::Integer(2)}}),
                              Bag({{"name", Text("Bo")}, {"seats", AmfValue::Integer(1)}})})},
             {"venue", Bag({{"where", Bag({{"lat", AmfValue::Double(52.5)},
                                           {"long", AmfValue::Double(13.4)}})}})},
             {"empty bag", Bag({})},
             {"empty list", List({})}}));
    add("every kind", SampleValue());
    return cases;
}

TEST(AmfRoundTrip, ValuesComeBackEqual) {
    for (const RoundTripCase& c : Cases()) {
        std::string bytes = AmfEncoder::Encode(c.value);
        AmfValue back = AmfDecoder::Decode(bytes);
        EXPECT_TRUE(back == c.value) << c.name;
        EXPECT_EQ(AmfEncoder::Encode(back), bytes) << c.name;
    }
}

TEST(AmfRoundTrip, ManyTextsAndTraitsKeepTheirReferencesApart) {
    // Enough distinct texts and classes that references need more than one byte.
    std::vector<AmfValue> items;
    // A text reference is its index shifted left by one, so index 64 is the first to need two
    // bytes; a traits reference is shifted by two and gets there at index 32. The 300 field names
    // and 80 classes pass both points.
    for (int i = 0; i < 300; ++i) {
        std::string name = "field" + std::to_string(i);
        // Class names repeat from i = 80 on, so later objects refer back to traits entered much
        // earlier.
        AmfObject typed = AmfObject::Typed("test.Class" + std::to_string(i % 80),
                                           {{"value", AmfValue::Integer(i)}});
        // The field name is also the member's value, so the value can be written as a reference to
        // the text just entered.
        items.push_back(Bag({{name, Text(name)}, {"typed", AmfValue::Object(std::move(typed))}}));
    }
    AmfValue value = List(std::move(items));
    EXPECT_TRUE(AmfDecoder::Decode(AmfEncoder::Encode(value)) == value);
}

}  // namespace
