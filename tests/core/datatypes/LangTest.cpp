/*
 * Checks the conversions between numbers, texts, booleans and the mixed Value kinds, which behave
 * in the manner of ECMAScript: shortest number text, blank text read as 0, 32-bit wraparound and
 * loose equality. Most of the tests are tables whose label or input is printed when a row fails.
 * Number texts are also tried on 20000 generated doubles, by reading each text back and then
 * attempting one digit fewer. An expected NaN is checked with isnan, because NaN compares unequal
 * even to itself.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "framework/core/datatypes/Lang.h"

using namespace tulvane;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The smallest possible Instance, to show how a class object converts; its class name appears in
// the text "[object Probe]".
class Probe : public Instance {};

// Doubles spread over every exponent and mantissa pattern, the same on every run.
class DoubleStream {
public:
    // Steps a 64-bit counter, scrambles it by shifts and multiplications, and takes the resulting
    // bits as a double. Patterns with all exponent bits set are infinities or NaNs; they are drawn
    // again, as the test needs finite numbers.
    double next() {
        for (;;) {
            state_ += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = state_;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            double d;
            // memcpy reuses the bit pattern as it is; a cast would convert the integer's value
            // instead.
            std::memcpy(&d, &z, sizeof d);
            if (std::isfinite(d)) return d;
        }
    }

private:
    // The fixed start makes a failing number come up again on the next run.
    std::uint64_t state_ = 0;
};

// Counts digits from the first non-zero one up to the exponent: "0.0000012" gives 2, "1e+21" gives
// 1, "100" gives 3 and "0" gives 0.
int SignificantDigits(const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
}

// Trailing zeros of a whole number are padding, not digits that were needed.
int NeededDigits(const std::string& text) {
    int digits = SignificantDigits(text);
    // Only a text without point or exponent can end in padding. "123456789012345680000" has 21
    // digits, and dropping four zeros leaves the 17 that were needed. The loop keeps at least one
    // digit.
    if (text.find_first_of(".e") == std::string::npos) {
        for (auto it = text.rbegin(); it != text.rend() && *it == '0' && digits > 1; ++it) {
            --digits;
        }
    }
    return digits;
}

}  // namespace

TEST(LangTest, NumberToTextWritesTheShortestTextInItsForm) {
    // Plain notation runs from 0.000001 up to just below 1e21; beyond either end an exponent with
    // an explicit sign is used. Minus zero loses its sign. 0.1 + 0.2 needs all 17 digits to differ
    // from 0.3, whereas 5e-324 is settled by one.
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123.456, "123.456"},
        {100, "100"},
        {1e20, "100000000000000000000"},
        {1.2345678901234568e20, "123456789012345680000"},
        {999999999999999900000.0, "999999999999999900000"},
        {1e21, "1e+21"},
        {-1e21, "-1e+21"},
        {1.5e300, "1.5e+300"},
        {0.000001, "0.000001"},
        {0.0000012, "0.0000012"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-1.5e-7, "-1.5e-7"},
        {123e-20, "1.23e-18"},
        {9007199254740992.0, "9007199254740992"},
        {5e-324, "5e-324"},
        {DBL_MIN, "2.2250738585072014e-308"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(Lang::NumberToText(c.number), c.text) << c.text;
}

TEST(LangTest, NumberToTextReadsBackExactlyWithNoDigitToSpare) {
    DoubleStream doubles;
    for (int i = 0; i < 20000; ++i) {
        const double x = doubles.next();
        const std::string text = Lang::NumberToText(x);
        const double back = Lang::TextToNumber(text);
        ASSERT_TRUE(back == x) << text;
        const int digits = NeededDigits(text);
        // A one-digit text cannot get shorter and is skipped.
        if (digits > 1) {
            char shorter[64];
            // The precision of %e counts digits after the point and one more stands before it, so
            // digits - 2 prints one digit fewer than needed: 17 digits give precision 15 and 16
            // digits. That rounded text must read back as another number.
            std::snprintf(shorter, sizeof shorter, "%.*e", digits - 2, x);
            ASSERT_NE(std::strtod(shorter, nullptr), x) << text << " could be " << shorter;
        }
    }
}

TEST(LangTest, TextToNumberReadsNumberTexts) {
    // Digits and exponent have to be combined before the range is judged: this is 1e390, still too
    // large for a double, and the next is 1e-391, which is too small and becomes 0.
    const std::string hugeDigits = "1" + std::string(400, '0') + "e-10";
    const std::string tinyDigits = "0." + std::string(400, '0') + "1e10";
    // Blanks are dropped at the ends but not inside, and the whole text must be a number, so
    // "12px" is rejected and not read as 12. Hexadecimal takes no sign, and "Infinity" is matched
    // with case. Exponents too long for any integer type still end at infinity or 0.
    const struct {
        std::string text;
        double number;  // NaN: not a number
    } cases[] = {
        {" 12 ", 12},
        {"\t\n7\r", 7},
        {"", 0},
        {"   ", 0},
        {"0x1A", 26},
        {"0XfF", 255},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {".5", 0.5},
        {"5.", 5},
        {"00012", 12},
        {"+3", 3},
        {"-3", -3},
        {"Infinity", kInf},
        {"-Infinity", -kInf},
        {"+Infinity", kInf},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0},
        {hugeDigits, kInf},
        {tinyDigits, 0},
        {"1e99999999999999999999", kInf},
        {"1e-99999999999999999999", 0},
        {"abc", kNaN},
        {"12px", kNaN},
        {"1 2", kNaN},
        {"0x", kNaN},
        {"0x1G", kNaN},
        {"-0x1A", kNaN},
        {".", kNaN},
        {"+", kNaN},
        {"e5", kNaN},
        {"1e", kNaN},
        {"1e+", kNaN},
        {"1_000", kNaN},
        {"infinity", kNaN},
        {"inf", kNaN},
        {"nan", kNaN},
        {"NaN", kNaN},
        {"+-3", kNaN},
    };
    for (const auto& c : cases) {
        const double got = Lang::TextToNumber(c.text);
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" gave " << got;
        } else {
            EXPECT_EQ(got, c.number) << '"' << c.text << '"';
        }
    }
    // -0 compares equal to 0, so a table row could not show that the sign is kept; the sign bit is
    // checked directly.
    EXPECT_TRUE(std::signbit(Lang::TextToNumber("-0")));
}

TEST(LangTest, ToInt32AndToUint32TruncateAndWrap) {
    const double two32 = 4294967296.0;
    // The fraction is cut towards zero, then the number is taken modulo 2^32, and the signed
    // result reads the upper half as negative. So -3.9 becomes -3, or 4294967293 unsigned. DBL_MAX
    // is a multiple of 2^32 and gives 0, as do NaN and the infinities. Casting an out-of-range
    // double directly is undefined in C++, so the wrap has to come first.
    const struct {
        double number;
        std::int32_t asInt;
        std::uint32_t asUint;
    } cases[] = {
        {0, 0, 0},
        {two32 + 5, 5, 5},
        {-1, -1, 4294967295u},
        {3.9, 3, 3},
        {-3.9, -3, 4294967293u},
        {-0.5, 0, 0},
        {2147483647, 2147483647, 2147483647u},
        {2147483648.0, INT32_MIN, 2147483648u},
        {-2147483648.0, INT32_MIN, 2147483648u},
        {-2147483649.0, INT32_MAX, 2147483647u},
        {two32, 0, 0},
        {-two32, 0, 0},
        {1e20, 1661992960, 1661992960u},
        {DBL_MAX, 0, 0},
        {kNaN, 0, 0},
        {kInf, 0, 0},
        {-kInf, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lang::ToInt32(c.number), c.asInt) << c.number;
        EXPECT_EQ(Lang::ToUint32(c.number), c.asUint) << c.number;
    }
}

TEST(LangTest, LooseEqualsCrossesKindsAndIsSymmetric) {
    // Made once and used in several rows: copies of a Value share the same list or bag, which is
    // what the rows comparing one with itself rely on.
    Value list = Value::ListOf({1, 2});
    Value bag = Value::NewBag();
    // Null and unset equal each other but not 0, false or empty text. Booleans and texts turn into
    // numbers when they meet another simple kind, but two texts are compared as written, so "1"
    // and "01" differ. Lists and bags match each other by identity and simple kinds by their text:
    // the list {1} becomes "1", then 1, and so equals true.
    const struct {
        const char* label;
        Value a, b;
        bool equal;
    } cases[] = {
        {"null and unset", Value::Null(), Value(), true},
        {"null and null", Value::Null(), Value::Null(), true},
        {"null and 0", Value::Null(), Value(0), false},
        {"unset and 0", Value(), Value(0), false},
        {"null and empty text", Value::Null(), Value(""), false},
        {"null and false", Value::Null(), Value(false), false},
        {"unset and NaN", Value(), Value(kNaN), false},
        {"1 and \"1\"", Value(1), Value("1"), true},
        {"\" 1 \" and 1", Value(" 1 "), Value(1), true},
        {"1 and \"01\"", Value(1), Value("01"), true},
        {"0 and empty text", Value(0), Value(""), true},
        {"true and 1", Value(true), Value(1), true},
        {"true and 2", Value(true), Value(2), false},
        {"true and \"1\"", Value(true), Value("1"), true},
        {"false and empty text", Value(false), Value(""), true},
        {"true and true", Value(true), Value(true), true},
        {"\"1\" and \"01\"", Value("1"), Value("01"), false},
        {"\"1\" and \" 1 \"", Value("1"), Value(" 1 "), false},
        {"NaN and NaN", Value(kNaN), Value(kNaN), false},
        {"\"abc\" and NaN", Value("abc"), Value(kNaN), false},
        {"list and its text", list, Value("1,2"), true},
        {"list and another text", list, Value("1, 2"), false},
        {"one-element list and number", Value::ListOf({5}), Value(5), true},
        {"one-element list and true", Value::ListOf({1}), Value(true), true},
        {"list and itself", list, list, true},
        {"lists of equal content", list, Value::ListOf({1, 2}), false},
        {"list and bag", Value::NewList(), bag, false},
        {"list and null", Value::NewList(), Value::Null(), false},
        {"bag and its text", bag, Value("[object Object]"), true},
        {"bag and itself", bag, bag, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lang::LooseEquals(c.a, c.b), c.equal) << c.label;
        // The swapped call catches a rule that looks at the kind of just one side.
        EXPECT_EQ(Lang::LooseEquals(c.b, c.a), c.equal) << c.label << " (swapped)";
    }
}

TEST(LangTest, ToTextOfEveryKind) {
    // A list joins its elements with commas. Null and unset become empty there, although alone
    // they read "null" and "undefined", and an inner list adds its elements without brackets.
    const struct {
        const char* label;
        Value value;
        const char* text;
    } cases[] = {
        {"unset", Value(), "undefined"},
        {"null", Value::Null(), "null"},
        {"number", Value(1.5), "1.5"},
        {"whole number", Value(-20), "-20"},
        {"true", Value(true), "true"},
        {"false", Value(false), "false"},
        {"text", Value(" a "), " a "},
        {"empty list", Value::NewList(), ""},
        {"list", Value::ListOf({1, "a", Value::Null(), Value(), Value::ListOf({2, 3}), true}),
         "1,a,,,2,3,true"},
        {"bag", Value::BagOf({{"a", 1}}), "[object Object]"},
        {"instance", Value(std::make_shared<Probe>()), "[object Probe]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Lang::ToText(c.value), c.text) << c.label;
}

TEST(LangTest, ListThatContainsItselfConvertsWithoutEndlessRecursion) {
    Value list = Value::ListOf({1});
    // While a list is being converted, meeting it again yields empty text. So the list gives "1"
    // plus a comma plus nothing, and outer adds ",2" to that, making "1,,2". The number and
    // equality checks go through the same text.
    list.push(list);
    Value outer = Value::ListOf({list, 2});
    EXPECT_EQ(Lang::ToText(list), "1,");
    EXPECT_EQ(Lang::ToText(outer), "1,,2");
    EXPECT_TRUE(std::isnan(Lang::ToNumber(list)));
    EXPECT_FALSE(Lang::LooseEquals(list, Value("1")));
    EXPECT_TRUE(Lang::LooseEquals(list, Value("1,")));
    list.asList()->clear();  // break the cycle so the list is freed
}

TEST(LangTest, ToNumberOfEveryKind) {
    // Null is 0 but unset is NaN. A list is read through its text: an empty one gives "" and so 0,
    // {"5"} gives 5, and {1, 2} gives "1,2", which is no number.
    const struct {
        const char* label;
        Value value;
        double number;  // NaN: not a number
    } cases[] = {
        {"unset", Value(), kNaN},
        {"null", Value::Null(), 0},
        {"number", Value(-2.5), -2.5},
        {"true", Value(true), 1},
        {"false", Value(false), 0},
        {"number text", Value(" 7 "), 7},
        {"empty text", Value(""), 0},
        {"other text", Value("seven"), kNaN},
        {"empty list", Value::NewList(), 0},
        {"one-element list", Value::ListOf({"5"}), 5},
        {"longer list", Value::ListOf({1, 2}), kNaN},
        {"bag", Value::NewBag(), kNaN},
        {"instance", Value(std::make_shared<Probe>()), kNaN},
    };
    for (const auto& c : cases) {
        const double got = Lang::ToNumber(c.value);
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(got)) << c.label;
        } else {
            EXPECT_EQ(got, c.number) << c.label;
        }
    }
}

TEST(LangTest, ToBooleanOfEveryKind) {
    // A text is true unless it is empty; its content is not read, so "0" and "false" are true.
    // Lists, bags and instances are true even when empty.
    const struct {
        const char* label;
        Value value;
        bool flag;
    } cases[] = {
        {"unset", Value(), false},
        {"null", Value::Null(), false},
        {"zero", Value(0), false},
        {"minus zero", Value(-0.0), false},
        {"NaN", Value(kNaN), false},
        {"number", Value(0.1), true},
        {"false", Value(false), false},
        {"true", Value(true), true},
        {"empty text", Value(""), false},
        {"text 0", Value("0"), true},
        {"text false", Value("false"), true},
        {"empty list", Value::NewList(), true},
        {"empty bag", Value::NewBag(), true},
        {"instance", Value(std::make_shared<Probe>()), true},
    };
    for (const auto& c : cases) EXPECT_EQ(Lang::ToBoolean(c.value), c.flag) << c.label;
}

TEST(LangTest, IsOnForTheTextOneTheNumberOneAndTrue) {
    // Stricter than loose equality: "01" and " 1 " loosely equal the number 1, yet neither is on,
    // because a text must be exactly "1".
    const struct {
        const char* label;
        Value value;
        bool on;
    } cases[] = {
        {"text 1", Value("1"), true},
        {"number 1", Value(1), true},
        {"true", Value(true), true},
        {"text 01", Value("01"), false},
        {"text 1 with blanks", Value(" 1 "), false},
        {"text true", Value("true"), false},
        {"number 2", Value(2), false},
        {"false", Value(false), false},
        {"empty text", Value(""), false},
        {"null", Value::Null(), false},
        {"unset", Value(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Lang::IsOn(c.value), c.on) << c.label;
}
