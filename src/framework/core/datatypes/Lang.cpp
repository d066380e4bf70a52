/*
 * Reads one kind of value as another and compares values of different kinds. Numbers become text
 * from their shortest round-trip digits, and text becomes a number after trimming and a grammar
 * check. A list is first joined into text, which also serves when it is read as a number. Loose
 * equality builds on these conversions, rewriting one side at a time until the two can be compared
 * directly. No call keeps state for the next.
 */
#include "framework/core/datatypes/Lang.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace tulvane {

namespace {

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    // ASCII blanks, plus U+00A0 and U+FEFF in UTF-8.
    for (;;) {
        // Each pass removes one blank and starts again, so mixed runs of one-byte and multi-byte
        // blanks all go.
        if (!s.empty() && IsBlank(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
        else if (s.substr(0, 2) == "\xC2\xA0")
            s.remove_prefix(2);
        else if (s.substr(0, 3) == "\xEF\xBB\xBF")
            s.remove_prefix(3);
        else
            break;
    }
    for (;;) {
        // The size checks matter at this end: on a shorter text, size() - 2 would wrap around and
        // substr would throw.
        if (!s.empty() && IsBlank(static_cast<unsigned char>(s.back())))
            s.remove_suffix(1);
        else if (s.size() >= 2 && s.substr(s.size() - 2) == "\xC2\xA0")
            s.remove_suffix(2);
        else if (s.size() >= 3 && s.substr(s.size() - 3) == "\xEF\xBB\xBF")
            s.remove_suffix(3);
        else
            break;
    }
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal literal grammar: digits with an optional point, at least one
// digit, then an optional exponent with at least one digit.
bool IsDecimalLiteral(std::string_view s) {
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." fails.
    std::size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

// "ff" gives 15 * 16 + 15 = 255. Summing in a double keeps long texts from wrapping, though beyond
// 53 significant bits the result is rounded. One wrong character, a sign included, makes the whole
// text NaN.
double ParseHex(std::string_view s) {
    if (s.empty()) return std::numeric_limits<double>::quiet_NaN();
    double value = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::numeric_limits<double>::quiet_NaN();
        value = value * 16 + d;
    }
    return value;
}

// A list met again while it is being joined (it contains itself) adds nothing, so a
// cyclic list gives a text instead of endless recursion.
void AppendJoined(std::string& out, const List& list, std::vector<const List*>& open) {
    // The open lists are those on the current path, not every list seen, so a list held twice side
    // by side is joined both times.
    if (std::find(open.begin(), open.end(), &list) != open.end()) return;
    open.push_back(&list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The comma is written before the item is examined, so an unset or null item leaves an
        // empty place: 1, null, 2 gives "1,,2".
        if (i) out += ',';
        const Value& item = list[i];
        // Nested lists recurse here and not through ToText, which would start a new path and lose
        // track of cycles.
        if (item.isList())
            AppendJoined(out, *item.asList(), open);
        else if (!item.isNone())
            out += Lang::ToText(item);
    }
    open.pop_back();
}

std::string JoinList(const List& list) {
    std::string out;
    std::vector<const List*> open;
    AppendJoined(out, list, open);
    return out;
}

// The decimal exponent of the literal's leading significant digit, saturated, so an
// out-of-range literal can be told too large from too small whatever its digits.
long long LeadingExponent(std::string_view s) {
    // Counts digits before the point and finds the place of the first nonzero one. "123" gives 3 -
    // 0 - 1 = 2; "0.05" gives 1 - 2 - 1 = -2; a written exponent is added to that.
    long long intDigits = 0, position = 0, lead = -1;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (lead < 0 && s[i] != '0') lead = position;
        ++position;
        if (!afterPoint) ++intDigits;
    }
    long long exponent = 0;
    if (i < s.size()) {
        std::string_view e = s.substr(i + 1);
        bool negative = !e.empty() && e.front() == '-';
        if (!e.empty() && (e.front() == '-' || e.front() == '+')) e.remove_prefix(1);
        // The cap keeps a very long exponent from overflowing while leaving it far outside a
        // double's range.
        for (char c : e) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    // With no nonzero digit the lowest value is returned, so the literal counts as too small, not
    // too large.
    return lead < 0 ? std::numeric_limits<long long>::min() : intDigits - lead - 1 + exponent;
}

}  // namespace

std::string Lang::NumberToText(double x) {
    if (std::isnan(x)) return "NaN";
    // Tested before the sign, since -0 equals 0 and must not gain a minus.
    if (x == 0) return "0";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    std::string out;
    if (x < 0) {
        out = "-";
        x = -x;
    }
    // Shortest round-trip digits in scientific form: d[.ddd]e±XX
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    auto ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    std::string_view expText = sci.substr(ePos + 1);
    // from_chars does not accept a leading plus, which to_chars writes for exponents of zero and
    // above.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    const int k = static_cast<int>(digits.size());
    // k is the number of digits and n the place of the decimal point counted from their left:
    // 123.45 has digits "12345", k = 5 and n = 3.
    const int n = exponent + 1;
    if (k <= n && n <= 21) {
        // The point falls at or after the last digit, so zeros fill the gap: 1500 has digits "15"
        // and n = 4, giving "15" and "00".
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // For 0.00015 the digits are "15" and n = -3, so three zeros follow the point.
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // For 1.5e-7, n is -6, which is just outside the plain form; the exponent written is n - 1
        // = -7. A single digit gets no point, as in "1e+21".
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

double Lang::TextToNumber(std::string_view text) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::string_view s = Trim(text);
    if (s.empty()) return 0;
    // Tested before the sign is removed, so "-0x10" fails the decimal grammar later and gives NaN,
    // as does a bare "0x".
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return ParseHex(s.substr(2));
    bool negative = false;
    std::string_view body = s;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        // The sign is taken off by hand because from_chars refuses a plus; a second sign, as in
        // "+-5", then fails the grammar.
        body.remove_prefix(1);
    }
    if (body == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    // from_chars alone would accept words such as "inf" and "nan" and would stop quietly at
    // trailing characters, so the grammar is checked first.
    if (!IsDecimalLiteral(body)) return kNaN;
    double value = 0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars leaves the value untouched here and does not say which way it failed. "1e400" has
    // leading exponent 400 and becomes infinite; "1e-400" has -400 and becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large is infinite, too small is zero, as the decimal's nearest double.
        value = LeadingExponent(body) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return kNaN;
    }
    return negative ? -value : value;
}

double Lang::ToNumber(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Unset:
            return std::numeric_limits<double>::quiet_NaN();
        case Value::Kind::Null:
            return 0;
        case Value::Kind::Number:
            return v.asNumber();
        case Value::Kind::Flag:
            return v.asFlag() ? 1 : 0;
        case Value::Kind::Text:
            return TextToNumber(v.asText());
        case Value::Kind::List:
            // An empty list joins to an empty text and gives 0, a list of just 5 gives 5, and 1, 2
            // joins to "1,2", which is NaN.
            return TextToNumber(JoinList(*v.asList()));
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

std::string Lang::ToText(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Unset:
            return "undefined";
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Number:
            return NumberToText(v.asNumber());
        case Value::Kind::Flag:
            return v.asFlag() ? "true" : "false";
        case Value::Kind::Text:
            return v.asText();
        case Value::Kind::List:
            return JoinList(*v.asList());
        case Value::Kind::Bag:
            return "[object Object]";
        case Value::Kind::Instance:
            return "[object " + v.asInstance()->className() + "]";
    }
    return {};
}

bool Lang::ToBoolean(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Unset:
        case Value::Kind::Null:
            return false;
        case Value::Kind::Number:
            // NaN needs its own test because it compares unequal to 0.
            return v.asNumber() != 0 && !std::isnan(v.asNumber());
        case Value::Kind::Flag:
            return v.asFlag();
        case Value::Kind::Text:
            // Only the length matters: the texts "0" and "false" are true.
            return !v.asText().empty();
        default:
            // Lists, bags and instances are true even when they hold nothing.
            return true;
    }
}

std::int32_t Lang::ToInt32(double number) {
    // The upper half of the unsigned range becomes negative: 4294967295 gives -1.
    return static_cast<std::int32_t>(ToUint32(number));
}

std::uint32_t Lang::ToUint32(double number) {
    if (!std::isfinite(number)) return 0;
    double t = std::trunc(number);
    double m = std::fmod(t, 4294967296.0);
    // fmod keeps the sign of its first operand, so -1 stays -1 and becomes 4294967295 here;
    // converting a negative double straight to unsigned would be undefined.
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

bool Lang::LooseEquals(const Value& a, const Value& b) {
    using K = Value::Kind;
    // Settled before any conversion, so null does not equal 0 even though ToNumber reads it as 0.
    if (a.isNone() || b.isNone()) return a.isNone() && b.isNone();
    if (a.kind() == b.kind()) return a.same(b);
    // A flag turns into a number and the comparison starts again: true against "1" becomes 1
    // against "1" and holds, while true against "true" becomes 1 against NaN and fails.
    if (a.isFlag()) return LooseEquals(Value(a.asFlag() ? 1.0 : 0.0), b);
    if (b.isFlag()) return LooseEquals(a, Value(b.asFlag() ? 1.0 : 0.0));
    const bool aPlain = a.kind() == K::Number || a.kind() == K::Text;
    const bool bPlain = b.kind() == K::Number || b.kind() == K::Text;
    if (aPlain && bPlain) return ToNumber(a) == ToNumber(b);
    // The reference side becomes text, so the next call has two plain values and the recursion
    // ends: a list of just 1 gives "1", which equals the number 1.
    if (aPlain) return LooseEquals(a, Value(ToText(b)));
    if (bPlain) return LooseEquals(Value(ToText(a)), b);
    return false;  // two references of different kinds
}

}  // namespace tulvane
