/*
 * Checks the round trip of bitmap filters between objects and XML attributes. A filter becomes a
 * typed AMF object, its bytes are spelled as letters from A to P, and the text goes into a
 * "filter" element under "filters"; reading takes the same path back. Decoding depends on the
 * kinds registered by Init(), which is state shared by the whole process, so the fixture registers
 * them before each test and resets them after it.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "orvex/clipdata/ClipDataError.h"
#include "orvex/vell/FilterParser.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfObject.h"

using tulvane::orvex::BitmapFilter;
using tulvane::orvex::ClipDataError;
using tulvane::orvex::FilterParser;
namespace amf = tulvane::platform::amf;

namespace {

class FilterParserTest : public ::testing::Test {
protected:
    FilterParserTest() { FilterParser::Init(); }
    ~FilterParserTest() override { FilterParser::ResetForTests(); }

    static BitmapFilter Glow() {
        return {BitmapFilter::Kind::Glow,
                {{"color", amf::AmfValue::Integer(0xFF00FF)},
                 {"alpha", amf::AmfValue::Double(0.5)},
                 {"blurX", amf::AmfValue::Integer(6)},
                 {"inner", amf::AmfValue::Boolean(false)}}};
    }
    static BitmapFilter DropShadow() {
        return {BitmapFilter::Kind::DropShadow,
                {{"distance", amf::AmfValue::Integer(2)}, {"angle", amf::AmfValue::Integer(45)}}};
    }
    // Spells bytes as the parser does, two letters each, high half first: byte 10 gives 10 / 16 =
    // 0 and 10 % 16 = 10, so "AK". The cast to unsigned char matters where char is signed, as a
    // byte from 128 up would otherwise give letters below A.
    static std::string Letters(const std::string& bytes) {
        std::string out;
        for (const char c : bytes) {
            out += static_cast<char>('A' + static_cast<unsigned char>(c) / 16);
            out += static_cast<char>('A' + static_cast<unsigned char>(c) % 16);
        }
        return out;
    }
};

}  // namespace

TEST_F(FilterParserTest, FiltersAreWrittenInOrderAndReadBack) {
    pugi::xml_document doc;
    auto field = doc.append_child("object");
    FilterParser::AppendFilterNode(field, {Glow(), DropShadow()});
    const auto filters = field.child("filters");
    ASSERT_TRUE(filters);
    std::vector<std::string> data;
    for (const auto filter : filters.children("filter"))
        data.push_back(filter.attribute("data").value());
    ASSERT_EQ(data.size(), 2u);
    for (const auto& text : data) {
        EXPECT_EQ(text.rfind("AK", 0), 0u);  // the byte 10 of a typed object
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos);
    }
    // Vectors are compared, so the order of the filters counts as well as their values.
    EXPECT_EQ(FilterParser::ReadFilterNode(field),
              (std::vector<BitmapFilter>{Glow(), DropShadow()}));
}

TEST_F(FilterParserTest, NoFiltersWriteNoElementAndReadAsNone) {
    pugi::xml_document doc;
    auto field = doc.append_child("object");
    FilterParser::AppendFilterNode(field, {});
    EXPECT_FALSE(field.child("filters"));
    EXPECT_TRUE(FilterParser::ReadFilterNode(field).empty());
}

TEST_F(FilterParserTest, EveryKindTravelsUnderItsOwnAliasAndAShaderStaysData) {
    // Relies on the kinds being numbered from 0 without gaps and on Shader being the last; a kind
    // added after it would go untested.
    for (int k = 0; k <= static_cast<int>(BitmapFilter::Kind::Shader); ++k) {
        const BitmapFilter filter{static_cast<BitmapFilter::Kind>(k),
                                  {{"data", amf::AmfValue::ByteArray({1, 2, 3})}}};
        EXPECT_EQ(FilterParser::Decode(FilterParser::Encode(filter)), filter) << k;
    }
}

TEST_F(FilterParserTest, DataOutsideTheAllowListIsRefused) {
    const std::string foreign = Letters(amf::AmfEncoder::Encode(amf::AmfValue::Object(
        amf::AmfObject::Typed("filters::RunAnything", {{"code", amf::AmfValue::String("x")}}))));
    const std::string anonymous = Letters(amf::AmfEncoder::Encode(
        amf::AmfValue::Object(amf::AmfObject::Anonymous({{"a", amf::AmfValue::Integer(1)}}))));
    // The outer alias is a registered one, so this is refused only if the values inside are
    // checked too.
    const std::string nested =
        Letters(amf::AmfEncoder::Encode(amf::AmfValue::Object(amf::AmfObject::Typed(
            FilterParser::Alias(BitmapFilter::Kind::Glow),
            {{"inner",
              amf::AmfValue::Object(amf::AmfObject::Typed("filters::RunAnything", {}))}}))));
    const std::string glow = FilterParser::Encode(Glow());
    struct Case {
        const char* what;
        std::string data;
    };
    // Each entry breaks one rule. "AKZZ" opens with a valid byte before Z, which is past P.
    // Cutting four letters removes two whole bytes, so the length stays even and the refusal has
    // to come from decoding the object.
    const Case cases[] = {
        {"an unregistered alias", foreign},
        {"an anonymous object", anonymous},
        {"a typed object inside", nested},
        {"an odd length", glow.substr(0, glow.size() - 1)},
        {"a letter past P", "AKZZ"},
        {"lower-case letters", "ak"},
        {"data cut short", glow.substr(0, glow.size() - 4)},
        {"nothing", ""},
    };
    for (const Case& c : cases) EXPECT_THROW(FilterParser::Decode(c.data), ClipDataError) << c.what;

    // The text was encoded while the kinds were registered, so only the missing registration can
    // make it fail now. The fixture's destructor resets once more, so a repeated reset has to be
    // harmless.
    FilterParser::ResetForTests();  // before the kinds are registered
    EXPECT_THROW(FilterParser::Decode(glow), ClipDataError);
}
