/*
 * Checks number texts against a strict decimal grammar before handing them to std::from_chars, and
 * turns doubles back into int values or text. Bad text comes back as an empty optional, values
 * beyond int are clamped, and a fixed form that does not fit its buffer falls back to the shortest
 * form.
 */
#include "orvex/ClipNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "framework/core/datatypes/Lang.h"

namespace tulvane::orvex {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the whole text is [sign] (digits [. digits] | . digits) [e [sign] digits].
bool IsDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == s.size();
}

}  // namespace

std::optional<double> ClipNumbers::Decimal(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0.0;
    // The grammar has to run first: from_chars would also take "inf" and "nan", and with the plus
    // sign stripped below, "+-5" would read as -5.
    if (!IsDecimal(text)) return std::nullopt;
    // from_chars takes no plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int ClipNumbers::Whole(double value) {
    // Casting a NaN or an out-of-range double to int is undefined, so both are settled before the
    // cast: NaN gives 0, 3e9 gives 2147483647, -2.7 gives -2.
    if (std::isnan(value)) return 0;
    const double cut = std::trunc(value);
    if (cut <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (cut >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(cut);
}

std::string ClipNumbers::Fixed(double value, int decimals) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // The fixed form of a huge value overflows the 64 characters: 1e70 alone needs 71 digits.
    if (error != std::errc()) return Shortest(value);
    std::string text(buffer, end);
    // A value that rounds to zero from below is written without its sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string ClipNumbers::Shortest(double value) {
    return Lang::NumberToText(value);
}

}  // namespace tulvane::orvex
