#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tulvane::orvex {

// Number texts as clip data and frame arguments write them: decimal only (an optional
// sign, digits with an optional fraction, an optional exponent), blanks around the
// number allowed. No hexadecimal, no infinities, no "NaN".
class ClipNumbers {
public:
    ClipNumbers() = delete;

    // The value of a decimal text; the empty (or blank) text is 0. None for any other
    // text and for a magnitude a double cannot hold.
    static std::optional<double> Decimal(std::string_view text);
    // A real cut toward zero and held within the range of int.
    static int Whole(double value);
    // The value with exactly `decimals` digits after the point ("-0.000" is written
    // "0.000").
    static std::string Fixed(double value, int decimals);
    // The shortest text that reads back as the same value.
    static std::string Shortest(double value);
};

}  // namespace tulvane::orvex
