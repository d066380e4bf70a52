#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/datatypes/Value.h"

namespace tulvane {

// Formatting and parsing of texts. Texts are UTF-8; where a member counts or indexes
// characters it counts code points. Numbers are written in their default text
// (Lang::NumberToText); rounding is half up, toward plus infinity.
class StringUtil {
public:
    static inline const std::string COLOR_RED = "#FF0000";
    static inline const std::string COLOR_GREEN = "#009900";
    static constexpr bool ADD_TO_FRONT = true;
    static constexpr bool ADD_TO_BACK = false;
    static inline const std::array<std::string, 12> MONTH_NAMES = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};

    // ---- Used across the game ----

    // A number of seconds, the sign dropped, as weeks:days:hours:minutes:seconds with
    // the leading zero weeks, days and hours left out, the first field without a
    // leading zero and the others in two digits ("0:00", "1:15", "1:00:00").
    static std::string CreateClockCountdown(double number);
    // num, a space and word, with "s" appended unless num is 1.
    static std::string CheckPlural(std::string_view word, int num);
    // First character upper case, the rest lower case; none for the empty text.
    static std::optional<std::string> Capitalize(std::string_view str);
    // len characters, each drawn uniformly and independently from userChars. The draws
    // come from the operating system's random source: these codes guard data (nonces,
    // hash codes of guarded values), so they must not be predictable.
    static std::string GenerateRandomString(
        int len = 1, std::string_view userChars = "abcdefghijklmnopqrstuvwxyz");
    // "NULL" for none; "(key=>value, ...)" for bags and lists, values written the same
    // way ("()" when empty); the default text of anything else.
    static std::string DeepString(const Value& obj);
    // An equal text in storage of its own.
    static std::string CleanMasterString(std::string_view str) { return std::string(str); }
    // The 32-bit hash of the bytes from position to the end; position ends at the end.
    // The length term is the whole array's, so the result does not depend on how far
    // the bytes had been read, only on which bytes are mixed in.
    static std::uint32_t FastHashBytes(std::span<const std::uint8_t> bytes, std::size_t& position);
    static std::uint32_t FastHashBytes(std::span<const std::uint8_t> bytes);
    // The text with the characters that HTML gives a meaning (& < > " ') written as
    // character references, so that text from outside stays text inside markup.
    static std::string EscapeHtml(std::string_view text);

    // ---- Other helpers ----

    // <p><font color="...">text</font></p>, green when num is at least compareNum.
    static std::string CreateContextNumber(double num, double compareNum, bool isMoney);
    // The change from oldNum to newNum in whole percent, "+" in front when not negative.
    static std::string CreatePercentGain(double newNum, double oldNum, bool html = true);
    // The English name of a letter ("bee", "aitch", "double-u"); other texts unchanged.
    static std::string SpellCharacter(std::string_view inChar);
    // Whether the text converts to a number (the empty text counts as 0).
    static bool IsNumber(std::string_view inStr);
    static bool IsUpper(std::string_view inChar);
    static bool IsLower(std::string_view inChar);
    static bool IsLetter(std::string_view inChar);
    // True unless the first character is a vowel (y counting as one when sometimesY).
    static bool IsConsonant(std::string_view inChar, bool sometimesY = true);
    static bool IsVowel(std::string_view inChar, bool sometimesY = true) {
        return !IsConsonant(inChar, sometimesY);
    }
    // "a" or "an" for the text, by its first letter (by the spelled name of the letter
    // for a single letter or a text that begins with two capitals) or digit.
    static std::string GetIndefiniteArticle(std::string_view inStr);
    static std::string AddIndefiniteArticle(std::string_view inStr);
    static std::string GetCash(double num, bool addDecimals = false);
    // On the game portal the credits as "Kred"s; elsewhere as cash, a tenth of them.
    static std::string GetCostString(double credits, bool addDecimals = false);
    // The whole part in groups of three separated by ",", then with digits above 0 a
    // point and that many digits of the fraction. A negative number gets "-" in front
    // of the figures of its magnitude; a fraction that rounds up carries into the whole part.
    static std::string AddCommas(double num, int digits = 0);
    // 1st, 2nd, 3rd, 4th, 11th ... 20th, 21st.
    static std::string AddNumberSuffix(int num);
    // The largest non-zero unit of a number of seconds ("2 days"), with the next one
    // when twoFields ("2 days, 5 hours"); in the short form "2 d 5 h".
    static std::string CreateCountdown(double seconds, bool twoFields = false,
                                       bool shortForm = false);
    // Seconds from "d:h:m", "h:m" or "m".
    static double ParseTime(std::string_view timeString);
    static std::string BuildURL(std::string_view url, std::string_view append);
    static bool IsStringEmpty(const Value& testString);
    // Texts longer than maxLen become their first maxLen - 3 characters and "...".
    static std::string TruncString(std::string_view str, int maxLen);
    // month/day/year of the local date; with double digits "03/07/24".
    static std::string GetUSClockDate(std::chrono::system_clock::time_point date,
                                      bool useDoubleDigits = false);
    // The 12-hour local time: "9:05 AM", "09:05 AM", "9 AM".
    static std::string GetUSClockTime(std::chrono::system_clock::time_point date,
                                      bool useDoubleDigitHours = false, bool hideMinutes = false);
    // MONTH_NAMES[month] for 0 to 11; none otherwise.
    static std::optional<std::string> GetMonthName(int month);
    // Feet and inches: 5'10" or "5 feet 10 inches".
    static std::string GetHeight(double inches, bool useLongForm = false);
    static std::string TripleDigitFormat(int num) { return PadDigits(num, 3); }
    static std::string DoubleDigitFormat(int num) { return PadDigits(num, 2); }
    // The first "__N__" replaced by the value's text.
    static std::string BasicReplace(std::string_view inString, const Value& replaceValue);
    // The first "%1" replaced by the first value, then "%2" by the second, and so on.
    static std::string MultiReplace(std::string_view inString,
                                    const std::vector<Value>& replacementValues);
    // Each byte from position on, read as a signed 8-bit value, combined by exclusive or
    // with the key's character codes in turn; the results, modulo 65536, are the
    // character codes of the text returned. An obfuscation, not a cipher: never use it
    // to keep a secret.
    static std::string XorCrypt(std::span<const std::uint8_t> input, std::size_t& position,
                                std::string_view key);
    static std::string XorCrypt(std::span<const std::uint8_t> input, std::string_view key);
    // Splits at every comma together with the blanks around it.
    static std::vector<std::string> CommaSeparatedStringToArray(std::string_view str);
    // Reads a list written as ['a','b'].
    static std::vector<std::string> StringToArray(std::string_view passedInString);
    // FastHashBytes over the UTF-8 bytes of the text.
    static std::uint32_t FastHash(std::string_view string);
    // Whether b, read as a regular expression, matches somewhere in a; false for a
    // pattern that is not a regular expression.
    static bool Contains(std::string_view a, std::string_view b);
    // Exactly newLength characters: cut to the first newLength, or padded with the
    // first character of character (a space when it is empty) at the front, or at the
    // back when addToFront is false.
    static std::string Resize(std::string_view inputString, int newLength,
                              std::string_view character = {}, bool addToFront = ADD_TO_FRONT);
    // The empty text for none, else the value's text.
    static std::string NonNullString(const Value& str);
    // The number of places where pattern occurs, overlaps counted; 0 for an empty pattern.
    static int MatchCount(std::string_view str, std::string_view pattern);
    // The character at index replaced by replacement; unchanged when index is outside the text.
    static std::string ReplaceCharAt(std::string_view str, std::string_view replacement, int index);
    // Every occurrence of the literal patternIn replaced; unchanged for an empty patternIn.
    static std::string ReplaceAll(std::string_view str, std::string_view patternIn,
                                  std::string_view patternOut);
    // The last occurrence of patternIn replaced; unchanged when there is none.
    static std::string ReplaceLast(std::string_view str, std::string_view patternIn,
                                   std::string_view patternOut);
    static std::string AddDelimIfNecessary(std::string_view str, std::string_view append,
                                           std::string_view delim = ", ");
    // Splits a command line at single spaces, a double-quoted stretch staying one piece
    // without its quotes (a caret in the line comes back as a space). Unbalanced quotes
    // are an assertion and give an empty list. The pieces are only text: nothing may
    // hand them to a shell.
    static std::vector<std::string> SanitizeQuotedPaths(std::string_view line);

private:
    static std::string PadDigits(int num, std::size_t width);
};

}  // namespace tulvane
