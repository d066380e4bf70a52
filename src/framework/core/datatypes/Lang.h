#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The language rules that values follow when one kind is read as another: number
// texts, truthiness, loose equality and 32-bit integer views of reals.
class Lang {
public:
    // The shortest text that reads back to the same double; integral values below
    // 1e21 have no fraction, tiny and huge magnitudes use exponent form ("1e+21",
    // "1.5e-7"); -0 is "0"; "NaN", "Infinity", "-Infinity".
    static std::string NumberToText(double number);
    // A text's numeric value: blanks around it ignored, empty is 0, "0x" hexadecimal,
    // "Infinity" with an optional sign, else a decimal literal; anything else NaN.
    static double TextToNumber(std::string_view text);

    // Conversions of any value: unset is NaN / "undefined" / false, null is 0 / "null" / false.
    static double ToNumber(const Value& value);
    static std::string ToText(const Value& value);
    static bool ToBoolean(const Value& value);

    // Truncation toward zero, wrapped modulo 2^32 (NaN and infinities give 0).
    static std::int32_t ToInt32(double number);
    static std::uint32_t ToUint32(double number);

    // Loose equality: unset equals null; a number against a text compares numbers; a
    // flag compares as 0 or 1; a list, bag or instance compares by identity with its
    // own kind and by its text with a plain value.
    static bool LooseEquals(const Value& a, const Value& b);

    // Whether a value loosely equals the text "1": the on-value of launch flags.
    static bool IsOn(const Value& value) { return LooseEquals(value, Value("1")); }
};

}  // namespace tulvane
