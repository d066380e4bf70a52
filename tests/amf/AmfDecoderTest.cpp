/*
 * Checks that AmfDecoder refuses damaged or oversized input with an AmfError, and that references
 * cannot get round its limits on values, text and nesting. Most cases go through Refusal, which
 * turns a decode into its error text, so that a test can look for part of the reason or for "" as
 * acceptance. Inputs with unusual nesting or references are put together byte by byte, the others
 * come from AmfEncoder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amf/AmfTestData.h"
#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfDecoder.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfObject.h"

using namespace tulvane::platform::amf;
using namespace tulvane::platform::amf::testdata;

namespace {

// The reason an input was refused, or "" when it was accepted.
std::string Refusal(const std::string& bytes, const AmfLimits& limits = {}) {
    // Only AmfError is caught, so an exception of another type fails the calling test instead of
    // passing as a refusal.
    try {
        AmfDecoder::Decode(bytes, limits);
        return "";
    } catch (const AmfError& e) {
        return e.what();
    }
}

// Each level adds an array with a single element, and the last byte is the null inside the
// innermost one. Two levels give 09 03 01 09 03 01 01.
std::string NestedArrays(int levels) {
    std::string bytes;
    for (int i = 0; i < levels; ++i) bytes += Bytes({0x09, 0x03, 0x01});
    return bytes + Bytes({0x01});
}

TEST(AmfDecoder, RefusesEveryTruncation) {
    std::string bytes = AmfEncoder::Encode(SampleValue());
    // Tries each proper prefix, from no bytes to one byte short of the whole; the length in the
    // message tells which one was accepted.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_THROW(AmfDecoder::Decode(bytes.substr(0, length)), AmfError) << length;
    }
}

// The reason is a fragment looked for in the error text, so the wording around it is free to
// change. The name serves only to label a failure.
struct MalformedCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

TEST(AmfDecoder, RefusesMalformedInput) {
    // The two count cases must be refused for the count itself and not as truncated, which shows
    // that it is compared with the input's size. The last case is one level past the 64 that the
    // next test accepts.
    const MalformedCase cases[] = {
        {"empty input", "", "truncated"},
        {"trailing bytes", Bytes({0x01, 0x01}), "trailing"},
        {"text longer than the input", Bytes({0x06, 0x09, 'a'}), "truncated"},
        {"text reference out of range", Bytes({0x06, 0x02}), "text reference 1"},
        {"object reference out of range", Bytes({0x0A, 0x00}), "object reference 0"},
        {"traits reference out of range", Bytes({0x0A, 0x01}), "traits reference 0"},
        {"array referring to itself", Bytes({0x09, 0x03, 0x01, 0x09, 0x00}), "contains it"},
        {"reference to a value of another kind",
         Bytes({0x09, 0x05, 0x01, 0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0x02}), "another kind"},
        {"array count beyond the input", Bytes({0x09, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}), "count"},
        {"sealed count beyond the input", Bytes({0x0A, 0xFF, 0xFF, 0xFF, 0x73, 0x01}), "count"},
        {"externalizable object", Bytes({0x0A, 0x07, 0x03, 'T'}), "externalizable"},
        {"XML document", Bytes({0x07, 0x01}), "marker 0x07"},
        {"XML", Bytes({0x0B, 0x01}), "marker 0x0B"},
        {"integer vector", Bytes({0x0D, 0x01, 0x00}), "marker 0x0D"},
        {"object vector", Bytes({0x10, 0x01, 0x00, 0x01}), "marker 0x10"},
        {"dictionary", Bytes({0x11, 0x01, 0x00}), "marker 0x11"},
        {"unknown marker", Bytes({0xFF}), "marker 0xFF"},
        {"overlong UTF-8", Bytes({0x06, 0x05, 0xC0, 0x80}), "UTF-8"},
        {"UTF-8 surrogate", Bytes({0x06, 0x07, 0xED, 0xA0, 0x80}), "UTF-8"},
        {"beyond U+10FFFF", Bytes({0x06, 0x09, 0xF4, 0x90, 0x80, 0x80}), "UTF-8"},
        {"lone continuation byte", Bytes({0x06, 0x03, 0x80}), "UTF-8"},
        {"cut sequence", Bytes({0x06, 0x05, 0xE2, 0x82}), "UTF-8"},
        {"bad member name", Bytes({0x0A, 0x0B, 0x01, 0x03, 0xFE, 0x01, 0x01}), "UTF-8"},
        {"65 levels of nesting", NestedArrays(65), "nesting deeper than 64"},
    };
    // EXPECT lets the loop go on after a failure, so one run reports all the failing cases.
    for (const MalformedCase& c : cases) {
        EXPECT_NE(Refusal(c.bytes).find(c.reason), std::string::npos)
            << c.name << ": " << Refusal(c.bytes);
    }
}

TEST(AmfDecoder, AcceptsSixtyFourLevels) {
    EXPECT_EQ(Refusal(NestedArrays(64)), "");
}

TEST(AmfDecoder, RefusesInputAboveTheSizeLimit) {
    AmfLimits limits;
    // Five bytes reach the limit exactly and pass. The sixth would also be a trailing byte, but
    // the size has to be the reason given.
    limits.maxInputBytes = 5;
    std::string five = Bytes({0x06, 0x07, 'a', 'b', 'c'});
    EXPECT_EQ(Refusal(five, limits), "");
    EXPECT_NE(Refusal(five + Bytes({0x01}), limits).find("exceeds the limit"), std::string::npos);
}

TEST(AmfDecoder, ObjectReferencesDecodeToCopies) {
    // [{a: 1}, reference to object 1]; the array itself is object 0.
    std::string bytes =
        Bytes({0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x03, 'a', 0x04, 0x01, 0x01, 0x0A, 0x02});
    AmfValue value = AmfDecoder::Decode(bytes);
    const auto& dense = value.array()->dense;
    ASSERT_EQ(dense.size(), 2u);
    EXPECT_TRUE(dense[1] == Bag({{"a", AmfValue::Integer(1)}}));
    EXPECT_TRUE(dense[0] == dense[1]);
    // The checks above compare contents; this one compares identity, so the reference must have
    // produced a separate object.
    EXPECT_NE(dense[0].object(), dense[1].object());
}

// Array k holds two references to array k - 1, so it stands for 2^k leaves.
std::string DoublingReferences(int levels) {
    std::string bytes = Bytes({0x09});
    // The count is written as twice its value plus one: 4 levels make 5 elements and the byte
    // 0x0B. A single byte can hold it up to 0x7F, so levels must not exceed 62.
    bytes += static_cast<char>((levels + 1) << 1 | 1);
    // Ends the outer array's header and adds array 1, whose leaves are the integers 1 and 2.
    bytes += Bytes({0x01, 0x09, 0x05, 0x01, 0x04, 0x01, 0x04, 0x02});
    for (int k = 2; k <= levels + 1; ++k) {
        int previous = k - 1;  // the outer array is object 0
        // An even number marks a reference: array 3 writes 4 twice, which is object 2 both times.
        bytes += Bytes({0x09, 0x05, 0x01, 0x09, previous << 1, 0x09, previous << 1});
    }
    return bytes;
}

TEST(AmfDecoder, ReferencesCannotMultiplyTheOutputPastTheBudget) {
    AmfLimits limits;
    limits.maxValues = 50000;
    // With 4 levels the arrays stand for 2 + 4 + 8 + 16 + 32 = 62 leaves, well within the budget.
    // With 40 levels the last array alone would stand for 2^41, so the decoder has to stop while
    // expanding.
    EXPECT_EQ(Refusal(DoublingReferences(4), limits), "");
    EXPECT_NE(Refusal(DoublingReferences(40), limits).find("more than 50000 values"),
              std::string::npos);
}

TEST(AmfDecoder, TheExpansionBoundsWhatReferencesMakeOfTheInputsSize) {
    AmfLimits once;
    once.maxExpansion = 1;
    // Without references nothing produced exceeds the input's own size.
    const AmfValue plain =
        Bag({{"a", List({AmfValue::Integer(1), Text("xyz"), AmfValue::Double(2)})},
             {"b", Bag({{"c", AmfValue::Null()}})}});
    EXPECT_EQ(Refusal(AmfEncoder::Encode(plain), once), "");
    // An empty input leaves no room for expansion at all, yet it must be reported as truncated and
    // not as over a limit.
    EXPECT_NE(Refusal("", once).find("truncated"), std::string::npos);

    AmfLimits limits;
    limits.maxExpansion = 8;
    // These 94 bytes stand for 16382 leaves: the default limits allow that, an expansion of 8 does
    // not.
    const std::string doubling = DoublingReferences(12);
    EXPECT_EQ(Refusal(doubling), "") << "within the absolute bounds";
    EXPECT_NE(Refusal(doubling, limits).find("values"), std::string::npos)
        << Refusal(doubling, limits);
    // The text is encoded once and then referred to, so 2000 bytes of text come from fewer than
    // 200 bytes of input, more than eight times its size.
    std::vector<AmfValue> copies(20, Text(std::string(100, 't')));
    const std::string texts = AmfEncoder::Encode(List(std::move(copies)));
    EXPECT_EQ(Refusal(texts), "");
    EXPECT_NE(Refusal(texts, limits).find("bytes of text"), std::string::npos);
}

TEST(AmfDecoder, NestingThroughReferencesCounts) {
    // Array k holds one reference to array k - 1: 70 levels once references are copied.
    std::string bytes = Bytes({0x09, 0x81, 0x0D, 0x01, 0x09, 0x01, 0x01});  // 70 elements
    for (int k = 2; k <= 70; ++k) {
        int previous = k - 1;
        bytes += Bytes({0x09, 0x03, 0x01, 0x09});
        // A number below 0x80 fits in one byte, a larger one needs two. Array 63 is written as
        // 0x7E, array 64 as 0x81 0x00. The highest, 69, gives 138, so the leading byte stays 0x81.
        if ((previous << 1) < 0x80) {
            bytes += static_cast<char>(previous << 1);
        } else {
            bytes += Bytes({0x81, (previous << 1) & 0x7F});
        }
    }
    // As written, the arrays are only two deep. The limit of 64 is passed only when the decoder
    // counts the depth that the copied references add.
    EXPECT_NE(Refusal(bytes).find("nesting deeper"), std::string::npos) << Refusal(bytes);
}

TEST(AmfDecoder, TextReferencesCountAgainstTheTextBudget) {
    AmfLimits limits;
    // The limit lies between the 100 bytes written once and the 2000 that the decoded list holds,
    // so the refusal shows that each reference is counted in full.
    limits.maxTextBytes = 1000;
    std::vector<AmfValue> copies(20, Text(std::string(100, 't')));
    std::string bytes = AmfEncoder::Encode(List(std::move(copies)));
    EXPECT_LT(bytes.size(), 200u) << "the text is written once and referred to";
    EXPECT_NE(Refusal(bytes, limits).find("bytes of text"), std::string::npos);
}

}  // namespace
