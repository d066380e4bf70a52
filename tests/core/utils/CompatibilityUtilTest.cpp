/*
 * Pins down the JSON text that JSONEncode writes and what JSONDecode accepts. The encoder's text
 * must be canonical, with no blanks, shortest numbers and members in insertion order, because the
 * same text gets signed. Tables check single cases, and random numbers and round trips check that
 * both directions agree. Refused input, such as cycles, too deep nesting or malformed text, must
 * surface as a GameError whose message starts with the name of the function; the fixture's helpers
 * turn that exception into a string to compare.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/ObjectUtil.h"
#include "framework/core/utils/PublicData.h"
#include "platform/fake/FakePlatform.h"

using namespace tulvane;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxDepth = CompatibilityUtil::kMaxDepth;

// Shows no public data, so the encoder has nothing to write for it but an empty bag.
class Probe : public Instance {};

// A game object that shows whatever bag it is given as its public data.
class Shown final : public Instance, public PublicData {
public:
    // The data may be left unset and assigned later through data_; the cycle test needs that,
    // since its bag must refer to an object that already exists.
    explicit Shown(Value data = Value()) : data_(std::move(data)) {}
    Value publicData() const override { return data_; }
    Value data_;
};

// Same kinds, same plain values, members in the same order, all the way down.
::testing::AssertionResult DeepEqual(const Value& a, const Value& b, const std::string& at = "$") {
    // Kinds are compared first, so that the accessors below fit both sides. The path in at grows
    // with each step, as in $.items[0].k, and tells where the first difference lies. Values that
    // contain themselves must not be passed, as nothing else ends the recursion.
    if (a.kind() != b.kind()) return ::testing::AssertionFailure() << at << ": kinds differ";
    if (a.isList()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": lengths differ";
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto r = DeepEqual(a.at(i), b.at(i), at + "[" + std::to_string(i) + "]");
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.isBag()) {
        // Compares the key sequences, so order matters. Once they match, each key of a is known to
        // exist in b and b[key] below cannot miss.
        if (a.asBag()->keys() != b.asBag()->keys()) {
            return ::testing::AssertionFailure() << at << ": keys or their order differ";
        }
        for (const auto& [key, value] : *a.asBag()) {
            auto r = DeepEqual(value, b[key], at + "." + key);
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (!a.same(b)) {
        return ::testing::AssertionFailure()
               << at << ": " << Lang::ToText(a) << " != " << Lang::ToText(b);
    }
    return ::testing::AssertionSuccess();
}

// Builds lists inside one another, depth levels in all: Nested(3) is [[[]]]. It goes from the
// outside in with a loop, relying on a Value sharing its list, so that a push through inner shows
// up under root. Any depth below 2 gives a single empty list.
Value Nested(int depth) {
    Value root = Value::NewList();
    Value inner = root;
    for (int i = 1; i < depth; ++i) {
        Value next = Value::NewList();
        inner.push(next);
        inner = next;
    }
    return root;
}

// The text of Nested for the same depth, from 1 upwards.
std::string NestedText(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Copies the bytes, since reading the integer through a double pointer would be undefined
// behaviour.
double Bits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Failures throw GameError; the fake platform keeps their stack text empty.
class CompatibilityUtilTest : public ::testing::Test {
protected:
    // The message of the GameError the call throws, or a note that it threw none.
    template <class F>
    static std::string ErrorOf(F&& call) {
        try {
            call();
        } catch (const GameError& e) {
            return e.what();
        } catch (const std::exception& e) {
            // The added words keep another exception from passing a check on the start of the
            // message, even if its own text would match.
            return std::string("not a GameError: ") + e.what();
        }
        return "no error";
    }

    static std::string DecodeError(const std::string& text) {
        return ErrorOf([&] { CompatibilityUtil::JSONDecode(text); });
    }

    static std::string EncodeError(const Value& value) {
        return ErrorOf([&] { CompatibilityUtil::JSONEncode(value); });
    }

    // With position 0, rfind can only match at the very start, so the rest of the text is not
    // searched.
    static bool StartsWith(const std::string& text, const std::string& prefix) {
        return text.rfind(prefix, 0) == 0;
    }

    platform::FakePlatform platform;
};

}  // namespace

TEST_F(CompatibilityUtilTest, EncodesEveryKindWithoutWhitespace) {
    // Unset is treated by place: as a bag member it is left out, but in a list it becomes null, so
    // that the elements after it keep their indices. A member that is null is written. JSON has no
    // form for NaN or the infinities, so they become null too.
    const struct {
        const char* label;
        Value value;
        const char* json;
    } cases[] = {
        {"null", Value::Null(), "null"},
        {"unset", Value(), "null"},
        {"true", Value(true), "true"},
        {"false", Value(false), "false"},
        {"text", Value("a b"), "\"a b\""},
        {"empty list", Value::NewList(), "[]"},
        {"empty bag", Value::NewBag(), "{}"},
        {"instance without public data", Value(std::make_shared<Probe>()), "{}"},
        {"list", Value::ListOf({1, "x", Value::Null(), true, Value::NewBag()}),
         "[1,\"x\",null,true,{}]"},
        {"unset element", Value::ListOf({Value(), 1}), "[null,1]"},
        {"members in insertion order",
         Value::BagOf({{"z", 1}, {"a", Value::ListOf({2})}, {"m", Value::BagOf({{"k", "v"}})}}),
         "{\"z\":1,\"a\":[2],\"m\":{\"k\":\"v\"}}"},
        {"unset members left out", Value::BagOf({{"a", Value()}, {"b", 1}, {"c", Value()}}),
         "{\"b\":1}"},
        {"only member unset", Value::BagOf({{"a", Value()}}), "{}"},
        {"null member kept", Value::BagOf({{"a", Value::Null()}}), "{\"a\":null}"},
        {"non-finite numbers", Value::ListOf({kNaN, kInf, -kInf}), "[null,null,null]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompatibilityUtil::JSONEncode(c.value), c.json) << c.label;
}

TEST_F(CompatibilityUtilTest, NumbersAreTheShortestTextThatReadsBack) {
    // The exponent form starts at 1e21 for large numbers and below 0.000001 for small ones; 1e20
    // is still written out in full. Minus zero is written as 0, and the comparison after decoding
    // holds because both zeros are equal.
    const struct {
        double number;
        const char* json;
    } cases[] = {
        {1, "1"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e21, "1e+21"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {1.5e-7, "1.5e-7"},
        {0.000001, "0.000001"},
        {123e-20, "1.23e-18"},
        {9007199254740992.0, "9007199254740992"},
        {9007199254740991.0, "9007199254740991"},
        {-9007199254740991.0, "-9007199254740991"},
        {18014398509481984.0, "18014398509481984"},
        {-268435457, "-268435457"},
        {5e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompatibilityUtil::JSONEncode(Value(c.number)), c.json);
        EXPECT_EQ(CompatibilityUtil::JSONDecode(c.json).asNumber(), c.number) << c.json;
    }
}

// Signed text must not depend on which way a number was written.
TEST_F(CompatibilityUtilTest, WholeNumbersAreWrittenAsTheLanguageWritesThem) {
    // A fixed start value makes each run test the same numbers. The multiplication overflows on
    // purpose: unsigned arithmetic wraps, which is what the generator builds on.
    std::uint64_t state = 7;
    for (int i = 0; i < 5000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Whole numbers of every magnitude up to 2^60, both signs.
        const int bits = static_cast<int>((state >> 58) % 61);
        // state >> 4 leaves 60 bits, and the second shift keeps the top ones: for bits = 3 it
        // moves by 57 and gives 0 to 7. With bits = 0 it moves by 60, still less than the width,
        // and gives 0. Beyond 2^53 the cast rounds to the nearest double, which remains whole.
        const double magnitude = static_cast<double>((state >> 4) >> (60 - bits));
        const double x = (state & 1) ? -magnitude : magnitude;
        // An ASSERT, so that one broken rule does not print thousands of failures.
        ASSERT_EQ(CompatibilityUtil::JSONEncode(Value(x)), Lang::NumberToText(x)) << x;
    }
}

TEST_F(CompatibilityUtilTest, EveryFiniteDoubleSurvivesTheTextBitForBit) {
    std::uint64_t state = 1;
    for (int i = 0; i < 5000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Using the raw state as a bit pattern reaches all exponents, including very small and
        // very large numbers that a uniform draw over a range would hardly hit.
        const double x = Bits(state);
        // NaN and infinity are written as null and minus zero as 0, so these patterns cannot come
        // back and are skipped.
        if (!std::isfinite(x) || x == 0) continue;
        const std::string json = CompatibilityUtil::JSONEncode(Value(x));
        const double back = CompatibilityUtil::JSONDecode(json).asNumber();
        ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << json;
    }
}

TEST_F(CompatibilityUtilTest, EscapesQuotesBackslashesAndControlCharactersOnly) {
    const struct {
        const char* label;
        // A std::string and not a plain pointer, because one case holds a NUL; its length is given
        // explicitly, or the text would end at that byte.
        std::string text;
        std::string json;
    } cases[] = {
        {"quote", "a\"b", R"("a\"b")"},
        {"backslash", "a\\b", R"("a\\b")"},
        {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"NUL", std::string("a\0b", 3), R"("a\u0000b")"},
        {"other controls", "\x01\x1f", R"("\u0001\u001f")"},
        {"DEL as it is", "\x7f", "\"\x7f\""},
        {"slash as it is", "a/b", R"("a/b")"},
        {"UTF-8 as it is", "\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80",
         "\"\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompatibilityUtil::JSONEncode(Value(c.text)), c.json) << c.label;
        // Keys must go through the same escaping as values, or a quote in a key would break the
        // text.
        EXPECT_EQ(CompatibilityUtil::JSONEncode(Value::BagOf({{c.text, 1}})), "{" + c.json + ":1}")
            << c.label << " as a key";
    }
}

// Signed and guarded texts used to write a game object as null. It is written as its
// public data, the very bag a deep copy makes of it, so a record's text and its
// snapshot's agree.
TEST_F(CompatibilityUtilTest, GameObjectsAreWrittenAsTheirPublicData) {
    // The member gone is unset and so must be missing from the expected texts, just as in a plain
    // bag.
    const auto guest = std::make_shared<Shown>(Value::BagOf(
        {{"name", "Ana"}, {"age", 30}, {"gone", Value()}, {"tags", Value::ListOf({"a"})}}));
    const struct {
        const char* label;
        Value value;
        const char* json;
    } cases[] = {
        {"object", Value(guest), R"({"name":"Ana","age":30,"tags":["a"]})"},
        {"object in a bag and a list",
         Value::BagOf({{"who", guest}, {"all", Value::ListOf({Value(guest), 1})}}),
         R"({"who":{"name":"Ana","age":30,"tags":["a"]},"all":[{"name":"Ana","age":30,"tags":["a"]},1]})"},
        {"object in an object", Value(std::make_shared<Shown>(Value::BagOf({{"inner", guest}}))),
         R"({"inner":{"name":"Ana","age":30,"tags":["a"]}})"},
        {"reference to an object", Value::Ref(guest.get()),
         R"({"name":"Ana","age":30,"tags":["a"]})"},
        {"class that shows no data", Value::ListOf({Value(std::make_shared<Probe>())}), "[{}]"},
        {"public data that is not a bag", Value(std::make_shared<Shown>(Value(5))), "{}"},
    };
    for (const auto& c : cases) {
        // Names the row for both checks below.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CompatibilityUtil::JSONEncode(c.value), c.json);
        // The copy is plain data made from the object, so equal texts show that the encoder and
        // the deep copy read the same members.
        EXPECT_EQ(CompatibilityUtil::JSONEncode(c.value),
                  CompatibilityUtil::JSONEncode(ObjectUtil::Copy(c.value)));
    }
}

TEST_F(CompatibilityUtilTest, GameObjectWhosePublicDataLeadsBackToItIsRefused) {
    // Created without data, since the bag set next needs the object's address.
    const auto self = std::make_shared<Shown>();
    self->data_ = Value::BagOf({{"me", Value::Ref(self.get())}});
    const auto outer = std::make_shared<Shown>();
    outer->data_ = Value::BagOf({{"list", Value::ListOf({Value::Ref(outer.get())})}});
    // The cycle is entered in three ways: straight from the object, through a list in its data,
    // and from a bag that is not itself part of the loop.
    for (const Value& cyclic : {Value(self), Value(outer), Value::BagOf({{"x", self}})}) {
        EXPECT_EQ(EncodeError(cyclic), "JSONEncode: the value refers to itself");
    }
}

TEST_F(CompatibilityUtilTest, ValueThatContainsItselfIsRefused) {
    // bag and list hold themselves directly. The third loop is longer: outer holds inner, inner
    // holds a bag, and that bag leads back to outer.
    Value bag = Value::NewBag();
    bag.set("self", bag);
    Value list = Value::NewList();
    list.push(list);
    Value outer = Value::NewBag();
    Value inner = Value::ListOf({1});
    outer.set("inner", inner);
    inner.push(Value::BagOf({{"back", outer}}));

    for (const Value& cyclic : {bag, list, outer}) {
        EXPECT_TRUE(StartsWith(EncodeError(cyclic), "JSONEncode: ")) << EncodeError(cyclic);
    }
    // Containers are held by shared pointers, so a loop would keep itself alive for good. Clearing
    // one container in each loop breaks it; for the third, inner is enough.
    bag.asBag()->clear();
    list.asList()->clear();
    inner.asList()->clear();
}

// Being met before is not a cycle. Only a container that is still being written further up the
// path may be refused, so the shared list is written out all three times.
TEST_F(CompatibilityUtilTest, ValueReachedTwiceWithoutACycleIsWrittenTwice) {
    Value shared = Value::ListOf({1});
    Value bag = Value::BagOf({{"a", shared}, {"b", Value::ListOf({shared, shared})}});
    EXPECT_EQ(CompatibilityUtil::JSONEncode(bag), "{\"a\":[1],\"b\":[[1],[1]]}");
}

TEST_F(CompatibilityUtilTest, FailedAppendLeavesTheTextAsItWas) {
    Value list = Value::ListOf({1, 2});
    // The list now starts with two elements that can be written, so the encoder fails only after
    // it has produced some text. That part must be taken back from out, leaving the prefix.
    list.push(list);
    std::string out = "prefix";
    EXPECT_THROW(CompatibilityUtil::AppendJSON(out, list), GameError);
    EXPECT_EQ(out, "prefix");
    // Appending works again right after the failure, so no trace of the refused value may stay
    // behind in the encoder.
    CompatibilityUtil::AppendJSON(out, Value::ListOf({1}));
    EXPECT_EQ(out, "prefix[1]");
    list.asList()->clear();
}

TEST_F(CompatibilityUtilTest, NestingIsLimitedTheSameWayBothWays) {
    // kMaxDepth itself is still allowed; the first refused depth is one more. The limit is the
    // same on both sides, so whatever is written can also be read.
    EXPECT_EQ(CompatibilityUtil::JSONEncode(Nested(kMaxDepth)), NestedText(kMaxDepth));
    EXPECT_EQ(CompatibilityUtil::JSONDecode(NestedText(kMaxDepth)).size(), 1u);

    EXPECT_TRUE(StartsWith(EncodeError(Nested(kMaxDepth + 1)), "JSONEncode: "));
    EXPECT_TRUE(StartsWith(DecodeError(NestedText(kMaxDepth + 1)), "JSONDecode: "));
    std::string deepBags;
    // Runs from 0 to kMaxDepth inclusive, which opens kMaxDepth + 1 bags and matches the number of
    // closing braces added after it.
    for (int i = 0; i <= kMaxDepth; ++i) deepBags += "{\"a\":";
    deepBags += "1" + std::string(kMaxDepth + 1, '}');
    EXPECT_TRUE(StartsWith(DecodeError(deepBags), "JSONDecode: nesting"));
    // This text is also unclosed, but the nesting error must come first: the decoder has to stop
    // at the limit, not go down a million levels and risk the stack.
    EXPECT_TRUE(StartsWith(DecodeError(std::string(1000000, '[')), "JSONDecode: nesting"));
}

TEST_F(CompatibilityUtilTest, DecodesEveryKindAndEveryNumberAsAReal) {
    Value v = CompatibilityUtil::JSONDecode(
        R"({"n":null,"t":true,"f":false,"i":42,"r":-1.5,"e":1E2,"s":"x\u00e9\ud83d\ude00","l":[],"b":{}})");
    EXPECT_TRUE(v["n"].isNull());
    EXPECT_TRUE(v["t"].isFlag() && v["t"].asFlag());
    EXPECT_TRUE(v["f"].isFlag() && !v["f"].asFlag());
    EXPECT_TRUE(v["i"].isNumber());
    EXPECT_EQ(v["i"].asNumber(), 42.0);
    EXPECT_EQ(v["r"].asNumber(), -1.5);
    EXPECT_EQ(v["e"].asNumber(), 100.0);
    EXPECT_EQ(v["s"].asText(), "x\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_TRUE(v["l"].isList() && v["l"].size() == 0);
    EXPECT_TRUE(v["b"].isBag() && v["b"].size() == 0);

    // Whole numbers outside the exact range of a double are rounded, not refused or kept as
    // integers. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even
    // one, 2^53; 2^64 - 1 goes up to 2^64.
    const struct {
        const char* json;
        double number;
    } numbers[] = {
        {"-9223372036854775808", -9223372036854775808.0},
        {"18446744073709551615", 18446744073709551616.0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"9007199254740993", 9007199254740992.0},
        {"-0.0", -0.0},
        {"5e-324", 5e-324},
    };
    for (const auto& n : numbers) {
        Value got = CompatibilityUtil::JSONDecode(n.json);
        EXPECT_TRUE(got.isNumber()) << n.json;
        EXPECT_EQ(got.asNumber(), n.number) << n.json;
    }
}

TEST_F(CompatibilityUtilTest, DecodeKeepsMemberOrderAndTheFirstPlaceOfARepeatedKey) {
    // z occurs first and last: it keeps its first place among the keys but takes the later value,
    // 4.
    Value v = CompatibilityUtil::JSONDecode(R"({"z":1,"a":{"y":1,"b":2},"m":3,"z":4})");
    EXPECT_EQ(v.asBag()->keys(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(v["a"].asBag()->keys(), (std::vector<std::string>{"y", "b"}));
    EXPECT_EQ(v["z"].asNumber(), 4.0);
}

// Containers are shared by reference, so handing out one common empty list would let a push into
// the first element show up in the second.
TEST_F(CompatibilityUtilTest, DecodedContainersAreFreshObjects) {
    Value v = CompatibilityUtil::JSONDecode("[[],[],{}]");
    EXPECT_FALSE(v.at(0).same(v.at(1)));
    v.at(0).push(1);
    EXPECT_EQ(v.at(1).size(), 0u);
    EXPECT_FALSE(CompatibilityUtil::JSONDecode("{}").same(CompatibilityUtil::JSONDecode("{}")));
}

TEST_F(CompatibilityUtilTest, BlanksAroundTheValueAreAllowed) {
    EXPECT_EQ(
        CompatibilityUtil::JSONDecode(" \t\r\n[ 1 , { \"a\" : 2 } ]\n ").at(1)["a"].asNumber(),
        2.0);
}

TEST_F(CompatibilityUtilTest, MalformedTextIsAGameErrorNeverACrash) {
    // The rows with a NUL give their length, so that the byte is part of the text. A decoder that
    // stopped at a NUL would wrongly accept "[1]" followed by one. 1e400 must be refused and not
    // turned into infinity, and bad UTF-8 is refused in keys as well as in texts.
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"blank", "  "},
        {"unclosed bag", "{"},
        {"unclosed list", "[1,2"},
        {"trailing comma in list", "[1,]"},
        {"trailing comma in bag", R"({"a":1,})"},
        {"missing value", R"({"a":})"},
        {"bare key", "{a:1}"},
        {"single quotes", "'a'"},
        {"leading zero", "01"},
        {"leading plus", "+1"},
        {"bare point", ".5"},
        {"point without fraction", "1."},
        {"NaN", "NaN"},
        {"Infinity", "Infinity"},
        {"beyond the double range", "1e400"},
        {"partial literal", "tru"},
        {"trailing garbage", "1 x"},
        {"two values", "{} {}"},
        {"garbage after list", "[1]]"},
        {"NUL then garbage", std::string("1\0x", 3)},
        {"NUL at the end", std::string("[1]\0", 4)},
        {"NUL in a text", std::string("\"a\0\"", 4)},
        {"comment", "// c\n1"},
        {"block comment", "/*c*/1"},
        {"unterminated text", "\"abc"},
        {"raw control character in text", "\"a\tb\""},
        {"unknown escape", R"("\x41")"},
        {"short unicode escape", R"("\u12")"},
        {"lone high surrogate", R"("\ud800")"},
        {"lone low surrogate", R"("\udc00")"},
        {"overlong UTF-8", "\"\xC0\x80\""},
        {"UTF-8 surrogate", "\"\xED\xA0\x80\""},
        {"invalid UTF-8 byte", "\"\xFF\""},
        {"truncated UTF-8", "\"\xE2\x82\""},
        {"UTF-8 beyond U+10FFFF", "\"\xF4\x90\x80\x80\""},
        {"bad UTF-8 in a key", "{\"\xC3\":1}"},
    };
    for (const auto& c : cases) {
        const std::string error = DecodeError(c.text);
        // The prefix shows that the decoder itself refused the text: neither "no error" nor
        // another exception's message starts with it.
        EXPECT_TRUE(StartsWith(error, "JSONDecode: ")) << c.label << ": " << error;
    }
}

TEST_F(CompatibilityUtilTest, DecodingTheEncodedValueGivesItBack) {
    // Holds only what JSON can carry. An unset member would be missing after the trip and a NaN
    // would come back as null, so neither belongs in this record.
    Value record = Value::BagOf({
        {"id", 1234567},
        {"name", "Ana \"Belle\" O'Neil\n\xC3\xA9"},
        {"score", 0.30000000000000004},
        {"tiny", -1.5e-7},
        {"huge", 1e21},
        {"flags", Value::ListOf({true, false, Value::Null()})},
        {"empty", Value::NewBag()},
        {"items", Value::ListOf({Value::BagOf({{"k", "ring"}, {"n", 2}}), Value::NewList()})},
        {"zz", Value::BagOf({{"b", 1}, {"a", 2}})},
    });
    EXPECT_TRUE(
        DeepEqual(CompatibilityUtil::JSONDecode(CompatibilityUtil::JSONEncode(record)), record));
}

TEST_F(CompatibilityUtilTest, EncodingTheDecodedCanonicalTextGivesItBack) {
    const char* texts[] = {
        "null",
        "true",
        "0",
        "-1.5",
        "\"\"",
        "[]",
        "{}",
        "[1,0.1,-2.5,1e+21,1.5e-7,5e-324,100000000000000000000]",
        R"({"z":1,"a":2,"m":{"b":[null,false,{}],"a":"\"\\\n\u0000\u001f"}})",
        "\"\xC3\xA9\xF0\x9F\x98\x80/\x7f\"",
        R"([[[[{"deep":[[]]}]]]])",
    };
    for (const char* text : texts) {
        EXPECT_EQ(CompatibilityUtil::JSONEncode(CompatibilityUtil::JSONDecode(text)), text);
    }
}
