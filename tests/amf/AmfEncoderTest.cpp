/*
 * Pins the encoder's output byte for byte, then checks properties that single examples can't show.
 * ByteCases pairs values with hand-written bytes, and one loop encodes each value and compares the
 * two as hex, so a failure shows readable bytes and the case name. The next tests cover member
 * order, repeatable output and shared traits. The last part deals with input the encoder must
 * refuse by throwing AmfError, with nesting tested on both sides of its limit: 64 levels pass and
 * 65 don't.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amf/AmfTestData.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfObject.h"

using namespace tulvane::platform::amf;
using namespace tulvane::platform::amf::testdata;

namespace {

struct ByteCase {
    const char* name;
    AmfValue value;
    std::string bytes;
};

std::vector<ByteCase> ByteCases() {
    std::vector<ByteCase> cases;
    auto add = [&](const char* name, AmfValue value, std::string bytes) {
        cases.push_back({name, std::move(value), std::move(bytes)});
    };
    add("undefined", AmfValue::Undefined(), Bytes({0x00}));
    add("null", AmfValue::Null(), Bytes({0x01}));
    add("false", AmfValue::Boolean(false), Bytes({0x02}));
    add("true", AmfValue::Boolean(true), Bytes({0x03}));
    add("zero", AmfValue::Integer(0), Bytes({0x04, 0x00}));
    add("one byte max", AmfValue::Integer(127), Bytes({0x04, 0x7F}));
    // Integers are written in groups of seven bits, highest first, with the top bit set on bytes
    // that have a successor. 128 is 1 * 128 + 0, hence 0x81, 0x00, while 127 still fits one byte.
    add("two bytes", AmfValue::Integer(128), Bytes({0x04, 0x81, 0x00}));
    add("two bytes max", AmfValue::Integer(16383), Bytes({0x04, 0xFF, 0x7F}));
    add("three bytes", AmfValue::Integer(16384), Bytes({0x04, 0x81, 0x80, 0x00}));
    // The fourth byte carries eight bits instead of seven, so the shifts become 22, 15, 8 and 0.
    // 2097152 is 2^21, which gives 0, 64, 0 and 0, and with the continuation bits 0x80, 0xC0,
    // 0x80, 0x00.
    add("four bytes", AmfValue::Integer(2097152), Bytes({0x04, 0x80, 0xC0, 0x80, 0x00}));
    add("largest integer", AmfValue::Integer(268435455), Bytes({0x04, 0xBF, 0xFF, 0xFF, 0xFF}));
    // Negative numbers are 29-bit two's complement: -1 has all 29 bits set and therefore needs the
    // full four bytes.
    add("minus one", AmfValue::Integer(-1), Bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF}));
    add("smallest integer", AmfValue::Integer(-268435456), Bytes({0x04, 0xC0, 0x80, 0x80, 0x00}));
    // 2^28 is one past the largest integer, so the value becomes a big-endian double. Its exponent
    // field is 1023 + 28 = 0x41B, which gives the leading 0x41, 0xB0.
    add("beyond the integers", AmfValue::Number(268435456),
        Bytes({0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0}));
    add("double", AmfValue::Double(1.5), Bytes({0x05, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}));
    add("empty text", Text(""), Bytes({0x06, 0x01}));
    // The low bit of a length marks inline content, and the length sits above it: 3 * 2 + 1 =
    // 0x07.
    add("text", Text("abc"), Bytes({0x06, 0x07, 'a', 'b', 'c'}));
    add("date", AmfValue::Date(1.5), Bytes({0x08, 0x01, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}));
    add("byte array", AmfValue::ByteArray({1, 2}), Bytes({0x0C, 0x05, 1, 2}));
    // The second "a" is 0x06, 0x00, a reference to text 0. The empty text takes no table entry, so
    // it is written as 0x01 both times.
    add("repeated text by reference, the empty text never",
        List({Text("a"), Text("a"), Text(""), Text("")}),
        Bytes({0x09, 0x09, 0x01, 0x06, 0x03, 'a', 0x06, 0x00, 0x06, 0x01, 0x06, 0x01}));
    add("anonymous object", Bag({{"a", AmfValue::Integer(1)}}),
        Bytes({0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01}));
    // The second object's 0x01 refers to traits 0, and its member name is 0x00, a reference to
    // text 0. The closing 0x01 is the empty name that ends the dynamic members.
    add("second anonymous object reuses traits and names",
        List({Bag({{"a", AmfValue::Integer(1)}}), Bag({{"a", AmfValue::Integer(2)}})}),
        Bytes({0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01, 0x0A, 0x01, 0x00,
               0x04, 0x02, 0x01}));
    // 0x13 holds a sealed count of 1 above four flag bits, with the dynamic bit clear. No
    // terminator follows the value, because the count already tells where the members end.
    add("typed object with a sealed member",
        AmfValue::Object(AmfObject::Typed("T", {{"x", AmfValue::Integer(1)}})),
        Bytes({0x0A, 0x13, 0x03, 'T', 0x03, 'x', 0x04, 0x01}));
    // The named part comes before the dense one: the dense count, "k" with true, an empty name as
    // terminator, and only then the null.
    AmfArray mixed({AmfValue::Null()});
    mixed.associative.push_back({"k", AmfValue::Boolean(true)});
    add("array with an associative part", AmfValue::Array(std::move(mixed)),
        Bytes({0x09, 0x03, 0x03, 'k', 0x03, 0x01, 0x01}));
    return cases;
}

TEST(AmfEncoder, WritesTheExpectedBytes) {
    for (const ByteCase& c : ByteCases()) {
        EXPECT_EQ(Hex(AmfEncoder::Encode(c.value)), Hex(c.bytes)) << c.name;
    }
}

TEST(AmfEncoder, KeepsMemberOrder) {
    AmfValue ba = Bag({{"b", AmfValue::Integer(1)}, {"a", AmfValue::Integer(2)}});
    AmfValue ab = Bag({{"a", AmfValue::Integer(2)}, {"b", AmfValue::Integer(1)}});
    std::string bytes = AmfEncoder::Encode(ba);
    // Each letter occurs just once in the output, as a member name, so the positions found show
    // the order of the members.
    EXPECT_LT(bytes.find('b'), bytes.find('a'));
    EXPECT_NE(bytes, AmfEncoder::Encode(ab));
}

TEST(AmfEncoder, IsDeterministic) {
    AmfValue value = SampleValue();
    std::string first = AmfEncoder::Encode(value);
    EXPECT_EQ(first, AmfEncoder::Encode(value));
    EXPECT_EQ(first, AmfEncoder::Encode(AmfValue(value)));
}

TEST(AmfEncoder, TypedObjectsOfOneClassShareTheirTraits) {
    AmfObject glow = AmfObject::Typed("test.Glow", {{"blur", AmfValue::Integer(4)}});
    std::string bytes = AmfEncoder::Encode(List({AmfValue::Object(glow), AmfValue::Object(glow)}));
    // The second object refers to the first one's traits (index 0) and writes only its value.
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 4)), Hex(Bytes({0x0A, 0x01, 0x04, 0x04})));
    // One object alone starts with the object marker (written out as letters: "AK").
    EXPECT_EQ(AmfEncoder::Encode(AmfValue::Object(glow))[0], 0x0A);
}

struct RefusalCase {
    const char* name;
    AmfValue value;
};

std::vector<RefusalCase> RefusalCases() {
    std::vector<RefusalCase> cases;
    // An empty name is the terminator of a member list, so a member written under it would be
    // taken for the end of the list.
    cases.push_back({"empty dynamic member name", Bag({{"", AmfValue::Null()}})});
    AmfArray named;
    named.associative.push_back({"", AmfValue::Null()});
    cases.push_back({"empty associative name", AmfValue::Array(std::move(named))});
    // 0xC3 opens a two-byte sequence that never continues.
    cases.push_back({"text that is not UTF-8", Text("\xC3")});
    cases.push_back({"member name that is not UTF-8", Bag({{"\xFF", AmfValue::Null()}})});
    AmfObject sealed = AmfObject::Typed("T", {});
    sealed.dynamicMembers.push_back({"x", AmfValue::Null()});
    cases.push_back({"dynamic members on a sealed object", AmfValue::Object(std::move(sealed))});
    AmfValue deep = AmfValue::Null();
    for (int i = 0; i < 65; ++i) deep = List({std::move(deep)});
    cases.push_back({"65 levels of nesting", std::move(deep)});
    return cases;
}

TEST(AmfEncoder, RefusesWhatCouldNotBeReadBack) {
    for (const RefusalCase& c : RefusalCases()) {
        EXPECT_THROW(AmfEncoder::Encode(c.value), AmfError) << c.name;
    }
}

TEST(AmfEncoder, WritesSixtyFourLevels) {
    AmfValue deep = AmfValue::Null();
    for (int i = 0; i < 64; ++i) deep = Bag({{"next", std::move(deep)}});
    EXPECT_NO_THROW(AmfEncoder::Encode(deep));
}

}  // namespace
