/*
 * Formats numbers, times and words for display, and splits, searches, replaces, hashes and
 * combines text, in functions that keep no state between calls. Text is UTF-8: functions that
 * count or cut characters go through CharStarts, SplitChars and FirstChars, while searching and
 * replacing work on bytes. Money and large figures pass through AddCommas, and coloured results
 * through WrapInColour. The hash and XorCrypt overloads that take a position read from there and
 * leave it at the end of the input.
 */
#include "framework/core/utils/StringUtil.h"

// Must stand before the include: the PCRE2 header uses it to map the plain function names to their
// 8-bit versions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/Rounding.h"
#include "platform/runtime/RandomSource.h"

namespace tulvane {

namespace {

// ---- UTF-8 characters ----

bool IsContinuation(unsigned char c) {
    // In UTF-8 the bytes after the first one of a character have the form 10xxxxxx, and no first
    // byte has it.
    return (c & 0xC0) == 0x80;
}

// Byte offsets where each character starts.
std::vector<std::size_t> CharStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    // One character per byte is the upper limit, so the vector never has to grow.
    starts.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A two-byte character adds one start: "aéb" gives 0, 1 and 3.
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) starts.push_back(i);
    }
    return starts;
}

// The first count characters.
std::string_view FirstChars(std::string_view text, const std::vector<std::size_t>& starts,
                            std::size_t count) {
    // starts[count] is the first byte after the wanted characters: for "aéb" and 2 it is 3, which
    // keeps "aé" whole. A count that reaches the end returns the full text.
    return count < starts.size() ? text.substr(0, starts[count]) : text;
}

// The pieces are views into text, so the caller must keep that text alive while using them.
std::vector<std::string_view> SplitChars(std::string_view text) {
    const std::vector<std::size_t> starts = CharStarts(text);
    std::vector<std::string_view> chars;
    chars.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        chars.push_back(text.substr(starts[i], end - starts[i]));
    }
    return chars;
}

// The code of a character; a malformed sequence reads as its first byte.
std::uint32_t CodeOf(std::string_view ch) {
    // ch must not be empty. The first byte alone tells how many bytes the character should have.
    const auto lead = static_cast<unsigned char>(ch[0]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    // Covers plain ASCII, a stray continuation byte and a sequence whose size does not fit its
    // first byte.
    if (length <= 1 || ch.size() != length) return lead;
    // The shift leaves just the payload bits of the first byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. For "é", C3 A9, that is 3, and then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(ch[i]) & 0x3F);
    return code;
}

// Writes one to three UTF-8 bytes, which is enough up to 0xFFFF; the caller must keep the code
// within that. 0xE9 becomes C3 A9.
void AppendCode(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The zero byte stands in for an empty text, and neither IsUpper nor IsLower accepts it.
char FirstByte(std::string_view text) {
    return text.empty() ? '\0' : text[0];
}

char LowerAscii(char c) {
    // The cast matters: tolower is undefined for negative values, which bytes above 0x7F are where
    // char is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Num(double n) {
    return Lang::NumberToText(n);
}

// Two digits for a field that follows another one.
std::string TwoDigits(double n) {
    // Meant for whole numbers from 0 up; a number of 10 or more keeps all its digits.
    return (n < 10 ? "0" : "") + Num(n);
}

std::string WrapInColour(const std::string& text, bool good) {
    return "<p><font color=\"" + (good ? StringUtil::COLOR_GREEN : StringUtil::COLOR_RED) + "\">" +
           text + "</font></p>";
}

std::tm LocalTime(std::chrono::system_clock::time_point date) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    // Fills the caller's own struct, where plain localtime would return a buffer shared by the
    // process.
    localtime_r(&t, &local);
    return local;
}

// The signed reads of the hash: big-endian 16 bits and 8 bits, widened as signed values.
std::uint32_t Signed16(const std::uint8_t* p) {
    // The cast to int16 comes before the widening so that the sign spreads: the bytes FF FE become
    // 0xFFFFFFFE, not 0x0000FFFE.
    const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8) | p[1]));
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
}

std::uint32_t Signed8(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(p[0])));
}

// Arithmetic shift right of h read as a signed value.
std::uint32_t Sra(std::uint32_t h, int n) {
    // The signed cast makes the top bit fill the gap: 0x80000000 shifted by 5 gives 0xFC000000,
    // where an unsigned shift would give 0x04000000.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(h) >> n);
}

}  // namespace

// ---- Used across the game ----

std::string StringUtil::CreateClockCountdown(double number) {
    // The sign is dropped, so a time past its end counts up again. The fields are weeks, days,
    // hours, minutes and seconds.
    const double t = std::fabs(number);
    const double fields[5] = {
        std::floor(t / 86400 / 7),           std::floor(std::fmod(t / 86400, 7)),
        std::floor(std::fmod(t / 3600, 24)), std::floor(std::fmod(t / 60, 60)),
        std::floor(std::fmod(t, 60)),
    };
    // Leading zero fields are skipped, but never past the minutes: 5 gives "0:05", 3661 gives
    // "1:01:01" and 90061 gives "1:01:01:01".
    int first = 0;
    while (first < 3 && fields[first] == 0) ++first;
    std::string out = Num(fields[first]);
    for (int i = first + 1; i < 5; ++i) out += ":" + TwoDigits(fields[i]);
    return out;
}

// Only exactly 1 is singular, so 0 and -1 both take the "s".
std::string StringUtil::CheckPlural(std::string_view word, int num) {
    return std::to_string(num) + " " + std::string(word) + (num == 1 ? "" : "s");
}

std::optional<std::string> StringUtil::Capitalize(std::string_view str) {
    // An empty text has no first letter to change; leaving here also keeps out[0] valid.
    if (str.empty()) return std::nullopt;
    std::string out(str);
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    // The rest is lowered, not left alone: "hELLO wORLD" becomes "Hello world".
    for (std::size_t i = 1; i < out.size(); ++i) out[i] = LowerAscii(out[i]);
    return out;
}

std::string StringUtil::GenerateRandomString(int len, std::string_view userChars) {
    const std::vector<std::string_view> chars = SplitChars(userChars);
    std::string out;
    // Also keeps count above zero for the remainders below.
    if (chars.empty() || len <= 0) return out;
    // One read of the system's random source for the whole text (a guarded value of
    // every saved record asks for one), each word used as SecureRandom::Below uses it:
    // a word in the biased tail is drawn again.
    const auto count = static_cast<std::uint32_t>(chars.size());
    // The largest multiple of count that fits, so each remainder below it is equally likely. For
    // ten characters it is 4294967290, and only the last few words are drawn again.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % count;
    // One word for each character of the result; len counts characters, so the result has more
    // bytes than len when the set holds multi-byte ones.
    std::vector<std::uint32_t> words(static_cast<std::size_t>(len));
    platform::SecureRandom::Fill(words.data(), words.size() * sizeof(std::uint32_t));
    for (const std::uint32_t word : words) {
        out += chars[word < limit ? word % count : platform::SecureRandom::Below(count)];
    }
    return out;
}

// Nested bags and lists are written out in turn: a bag with 1 under a and the list [2, 3] under b
// reads "(a=>1, b=>(0=>2, 1=>3))". A game object is not opened but goes to Lang::ToText.
std::string StringUtil::DeepString(const Value& obj) {
    if (obj.isNone()) return "NULL";
    if (obj.isBag()) {
        std::string out = "(";
        bool first = true;
        for (const auto& [key, value] : *obj.asBag()) {
            out += (first ? "" : ", ") + key + "=>" + DeepString(value);
            first = false;
        }
        return out + ")";
    }
    if (obj.isList()) {
        std::string out = "(";
        const List& list = *obj.asList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            out += (i ? ", " : "") + std::to_string(i) + "=>" + DeepString(list[i]);
        }
        return out + ")";
    }
    return Lang::ToText(obj);
}

std::uint32_t StringUtil::FastHashBytes(std::span<const std::uint8_t> bytes,
                                        std::size_t& position) {
    // The hash starts from the size of the whole span, even when position skips part of it.
    // Unsigned arithmetic wraps at 32 bits, which the mixing relies on.
    auto h = static_cast<std::uint32_t>(bytes.size());
    // A position beyond the end is pulled back to it, so no bytes are read and left cannot wrap
    // below zero.
    const std::size_t start = std::min(position, bytes.size());
    const std::uint8_t* p = bytes.data() + start;
    std::size_t left = bytes.size() - start;
    // Takes four bytes a round as two signed halves, leaving zero to three bytes for the switch.
    for (; left > 3; left -= 4, p += 4) {
        h += Signed16(p);
        const std::uint32_t tmp = (Signed16(p + 2) << 11) ^ h;
        h = (h << 16) ^ tmp;
        h += Sra(h, 11);
    }
    // Each remainder has its own shifts, so the cases cannot be merged without changing the hash
    // of texts of those lengths.
    switch (left) {
        case 3:
            h += Signed16(p);
            h ^= h << 16;
            h ^= Signed8(p + 2);
            h += Sra(h, 11);
            break;
        case 2:
            h += Signed16(p);
            h ^= h << 11;
            h += Sra(h, 17);
            break;
        case 1:
            h += Signed8(p);
            h ^= h << 10;
            h += Sra(h, 1);
            break;
        default:
            break;
    }
    // These last steps spread the final bytes over the whole word. Their order and shifts are part
    // of the result: any change gives other hashes for the same bytes. An empty input stays 0
    // throughout.
    h ^= h << 3;
    h += Sra(h, 5);
    h ^= h << 4;
    h += Sra(h, 17);
    h ^= h << 25;
    h += Sra(h, 6);
    // The caller's position moves to the end, as if the bytes had been read from a stream.
    position = bytes.size();
    return h;
}

std::uint32_t StringUtil::FastHashBytes(std::span<const std::uint8_t> bytes) {
    std::size_t position = 0;
    return FastHashBytes(bytes, position);
}

// ---- Other helpers ----

std::string StringUtil::EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // A single pass over the source, so the ampersands it writes are not escaped again. A text
    // that is already escaped is escaped once more: "&lt;" becomes "&amp;lt;".
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A number equal to compareNum counts as good and is shown in green.
std::string StringUtil::CreateContextNumber(double num, double compareNum, bool isMoney) {
    return WrapInColour(isMoney ? "$" + AddCommas(num) : Num(num), num >= compareNum);
}

std::string StringUtil::CreatePercentGain(double newNum, double oldNum, bool html) {
    // From 120 to 150 the ratio is 1.25, giving 25 and the text "+25%"; from 120 to 90 it gives
    // "-25%". No change reads "+0%" and is green.
    const int p = Lang::ToInt32(RoundHalfUp((newNum / oldNum - 1) * 100));
    const std::string text = (p >= 0 ? "+" : "") + std::to_string(p) + "%";
    return html ? WrapInColour(text, p >= 0) : text;
}

// Only a text of one byte is spelled out; anything longer comes back as it is, including one
// character of several bytes. Several consonants keep their case inside the spelling, so "B" gives
// "Bee", while vowels come back in lower case.
std::string StringUtil::SpellCharacter(std::string_view inChar) {
    if (inChar.size() != 1) return std::string(inChar);
    const std::string ch(inChar);
    switch (LowerAscii(inChar[0])) {
        case 'b':
        case 'c':
        case 'd':
        case 'g':
        case 'p':
        case 't':
        case 'v':
        case 'z':
            return ch + "ee";
        case 'f':
        case 'l':
        case 'm':
        case 'n':
        case 'x':
            return "e" + ch;
        case 'h':
            return "aitch";
        case 'j':
        case 'k':
            return ch + "ay";
        case 'q':
            return "cue";
        case 'r':
            return "ar";
        case 'u':
            return "yu";
        case 'w':
            return "double-u";
        case 'y':
            return "wy";
        case 'a':
        case 'e':
        case 'i':
        case 'o':
            return std::string(1, LowerAscii(inChar[0]));
        default:
            return ch;
    }
}

bool StringUtil::IsNumber(std::string_view inStr) {
    return !std::isnan(Lang::TextToNumber(inStr));
}

// Looks at the first byte only and knows only A to Z, so "Abc" is upper and an accented capital is
// not.
bool StringUtil::IsUpper(std::string_view inChar) {
    const char c = FirstByte(inChar);
    return c >= 'A' && c <= 'Z';
}

bool StringUtil::IsLower(std::string_view inChar) {
    const char c = FirstByte(inChar);
    return c >= 'a' && c <= 'z';
}

bool StringUtil::IsLetter(std::string_view inChar) {
    return IsUpper(inChar) || IsLower(inChar);
}

// With sometimesY set, y is no consonant. Anything that is not a listed vowel gives true, digits
// included, so the question makes sense only for letters.
bool StringUtil::IsConsonant(std::string_view inChar, bool sometimesY) {
    switch (LowerAscii(FirstByte(inChar))) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
            return false;
        case 'y':
            return !sometimesY;
        default:
            return true;
    }
}

std::string StringUtil::GetIndefiniteArticle(std::string_view inStr) {
    if (inStr.empty()) return "a";
    if (IsLetter(inStr)) {
        // A lone letter or an abbreviation is read letter by letter: "an F", "an FBI".
        const bool spelled = inStr.size() == 1 || (IsUpper(inStr) && IsUpper(inStr.substr(1)));
        std::string letter(1, inStr[0]);
        // Only the first sound decides: "FBI" takes F, spelled "eF", and tests "e"; "UFO" takes U,
        // spelled "yu", and tests "y". An ordinary word such as "apple" is tested by its own first
        // letter.
        if (spelled) letter = SpellCharacter(letter).substr(0, 1);
        return IsVowel(letter, false) ? "an" : "a";
    }
    // Among texts that do not start with a letter, those starting with the figure 8, read as
    // "eight", take "an".
    return inStr[0] == '8' ? "an" : "a";
}

std::string StringUtil::AddIndefiniteArticle(std::string_view inStr) {
    return GetIndefiniteArticle(inStr) + " " + std::string(inStr);
}

// The dollar sign goes in front of the minus sign: -1234 gives "$-1,234".
std::string StringUtil::GetCash(double num, bool addDecimals) {
    return "$" + AddCommas(num, addDecimals ? 2 : 0);
}

// The whole part and the fraction are rounded and written separately, and the sign is added last.
// With digits at 0 the fraction is dropped and not rounded: 1234.9 gives "1,234".
std::string StringUtil::AddCommas(double num, int digits) {
    // NaN and the infinities have no figures to group, so they are returned in their own text
    // form.
    if (!std::isfinite(num)) return Num(num);
    digits = std::clamp(digits, 0, 15);
    const double magnitude = std::fabs(num);
    double whole = std::floor(magnitude);
    const double scale = std::pow(10.0, digits);
    double fraction = RoundHalfUp((magnitude - whole) * scale);
    // Rounding can fill the fraction up: 1.999 with two digits gives 100 hundredths, which must
    // carry over to make "2.00" and not "1.100".
    if (digits > 0 && fraction >= scale) {
        whole += 1;
        fraction -= scale;
    }
    // The largest double has 309 figures before the point, so the buffer holds any finite number.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    const std::string figures = buffer;
    std::string out;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // A comma goes where the number of figures still to come is a multiple of three: in
        // 1234567 that is before the 2 and before the 5.
        if (i > 0 && (figures.size() - i) % 3 == 0) out += ',';
        out += figures[i];
    }
    if (digits > 0) {
        // The width pads with zeros on the left, so 5 hundredths are written "05".
        std::snprintf(buffer, sizeof buffer, "%0*.0f", digits, fraction);
        out += std::string(".") + buffer;
    }
    // Judged after rounding, so that -0.001 with two digits gives "0.00" without a minus sign.
    const bool zero = whole == 0 && (digits == 0 || fraction == 0);
    return (num < 0 && !zero ? "-" : "") + out;
}

std::string StringUtil::AddNumberSuffix(int num) {
    const int lastTwo = num % 100;
    const char* suffix = "th";
    // The numbers ending in 10 to 20 keep "th" whatever their last digit: 11 and 111 give "11th"
    // and "111th", while 21 gives "21st".
    if (lastTwo < 10 || lastTwo > 20) {
        switch (num % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(num) + suffix;
}

// Shows the largest unit that is not zero, with the next one beside it when twoFields is set, or
// rounded by the next one otherwise. Negative, infinite and NaN times count as 0.
std::string StringUtil::CreateCountdown(double seconds, bool twoFields, bool shortForm) {
    const auto s =
        static_cast<std::int64_t>(std::isfinite(seconds) ? std::max(0.0, std::floor(seconds)) : 0);
    // Each unit is what the larger ones leave over: 93784 seconds are 1 day, 2 hours, 3 minutes
    // and 4 seconds.
    const std::int64_t units[4] = {s / 86400, s % 86400 / 3600, s % 3600 / 60, s % 60};
    static const char* const kNames[4] = {"day", "hour", "minute", "second"};
    // Half of the unit below each lead: 12 of 24 hours, 30 of 60 minutes and 30 of 60 seconds.
    static const std::int64_t kHalf[3] = {12, 30, 30};
    auto write = [&](int unit, std::int64_t n) {
        if (shortForm) return std::to_string(n) + " " + kNames[unit][0];
        return CheckPlural(kNames[unit], static_cast<int>(n));
    };
    // Stops at the seconds at the latest, so a time of 0 still has a field to show.
    int lead = 0;
    while (lead < 3 && units[lead] == 0) ++lead;
    const std::int64_t next = lead < 3 ? units[lead + 1] : 0;
    // A zero in the second field is left out: exactly one hour reads "1 hour", not "1 hour, 0
    // minutes".
    if (twoFields && next > 0) {
        return write(lead, units[lead]) + (shortForm ? " " : ", ") + write(lead + 1, next);
    }
    // Exactly half does not round up: 1 hour 30 minutes gives "1 hour" and 1 hour 31 minutes gives
    // "2 hours". The result is not carried on, so 23 hours 31 minutes reads "24 hours".
    const bool roundUp = lead < 3 && next > kHalf[lead];
    return write(lead, units[lead] + (roundUp ? 1 : 0));
}

// The smallest field is minutes and the result is in seconds: "45" gives 2700, "1:30" gives 5400
// and "1:2:3", as days, hours and minutes, gives 93780. Fields after the third are ignored.
double StringUtil::ParseTime(std::string_view timeString) {
    std::vector<double> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = timeString.find(':', start);
        // For the last field colon is npos and the length becomes huge; substr cuts it at the end
        // of the text.
        parts.push_back(Lang::TextToNumber(timeString.substr(start, colon - start)));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() >= 3) return parts[0] * 86400 + parts[1] * 3600 + parts[2] * 60;
    if (parts.size() == 2) return parts[0] * 3600 + parts[1] * 60;
    return parts[0] * 60;
}

// Only the joining sign is chosen here; append goes in as it is, so the caller must have encoded
// it.
std::string StringUtil::BuildURL(std::string_view url, std::string_view append) {
    const char* joint = url.find('?') != std::string_view::npos ? "&" : "?";
    return std::string(url) + joint + std::string(append);
}

// Only null, unset and the empty text count; a number such as 0 does not.
bool StringUtil::IsStringEmpty(const Value& testString) {
    return testString.isNone() || (testString.isText() && testString.asText().empty());
}

std::string StringUtil::TruncString(std::string_view str, int maxLen) {
    const std::vector<std::size_t> starts = CharStarts(str);
    if (static_cast<std::int64_t>(starts.size()) <= maxLen) return std::string(str);
    // The three dots count towards maxLen: ten letters cut to 8 keep five and the dots. With
    // maxLen at 3 or less only the dots are left.
    const auto keep = static_cast<std::size_t>(std::max(maxLen - 3, 0));
    return std::string(FirstChars(str, starts, keep)) + "...";
}

std::string StringUtil::GetUSClockDate(std::chrono::system_clock::time_point date,
                                       bool useDoubleDigits) {
    const std::tm t = LocalTime(date);
    // The C library counts years from 1900 and months from 0, hence the additions here and below.
    const int year = t.tm_year + 1900;
    if (useDoubleDigits) {
        return DoubleDigitFormat(t.tm_mon + 1) + "/" + DoubleDigitFormat(t.tm_mday) + "/" +
               DoubleDigitFormat(year % 100);
    }
    return std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday) + "/" +
           std::to_string(year);
}

std::string StringUtil::GetUSClockTime(std::chrono::system_clock::time_point date,
                                       bool useDoubleDigitHours, bool hideMinutes) {
    const std::tm t = LocalTime(date);
    // Hour 0 is shown as 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
    const int hour = t.tm_hour == 0 ? 12 : t.tm_hour > 12 ? t.tm_hour - 12 : t.tm_hour;
    std::string out = useDoubleDigitHours ? DoubleDigitFormat(hour) : std::to_string(hour);
    if (!hideMinutes) out += ":" + DoubleDigitFormat(t.tm_min);
    return out + (t.tm_hour < 12 ? " AM" : " PM");
}

// month counts from 0, as tm_mon does; anything outside the table gives no name.
std::optional<std::string> StringUtil::GetMonthName(int month) {
    if (month < 0 || month >= static_cast<int>(MONTH_NAMES.size())) return std::nullopt;
    return MONTH_NAMES[static_cast<std::size_t>(month)];
}

std::string StringUtil::GetHeight(double inches, bool useLongForm) {
    // Rounded before the split so that the inches never reach 12: 71.6 becomes 72 and gives 6 feet
    // 0, not 5 feet 12.
    const double total = RoundHalfUp(inches);
    const double feet = std::floor(total / 12);
    const double rest = total - feet * 12;
    if (useLongForm) return Num(feet) + " feet " + Num(rest) + " inches";
    return Num(feet) + "'" + Num(rest) + "\"";
}

// The width counts figures only, with the sign in front: -7 at width 3 gives "-007".
std::string StringUtil::PadDigits(int num, std::size_t width) {
    // Widened before the change of sign, because the lowest int has no positive counterpart in an
    // int.
    const std::string figures = std::to_string(num < 0 ? -static_cast<std::int64_t>(num) : num);
    const std::string padded =
        std::string(figures.size() < width ? width - figures.size() : 0, '0') + figures;
    return (num < 0 ? "-" : "") + padded;
}

std::string StringUtil::BasicReplace(std::string_view inString, const Value& replaceValue) {
    std::string out(inString);
    const std::size_t at = out.find("__N__");
    // Only the first marker is replaced; 5 is the marker's length.
    if (at != std::string::npos) out.replace(at, 5, Lang::ToText(replaceValue));
    return out;
}

// Value i replaces the first marker numbered i + 1: "%1 of %2" with 3 and 5 gives "3 of 5". A
// value without a marker is skipped.
std::string StringUtil::MultiReplace(std::string_view inString,
                                     const std::vector<Value>& replacementValues) {
    std::string out(inString);
    for (std::size_t i = 0; i < replacementValues.size(); ++i) {
        const std::string token = "%" + std::to_string(i + 1);
        const std::size_t at = out.find(token);
        if (at != std::string::npos)
            out.replace(at, token.size(), Lang::ToText(replacementValues[i]));
    }
    return out;
}

std::string StringUtil::XorCrypt(std::span<const std::uint8_t> input, std::size_t& position,
                                 std::string_view key) {
    std::vector<std::uint32_t> codes;
    // The key is used by character and not by byte, so one of several bytes counts as a single
    // step.
    for (std::string_view ch : SplitChars(key)) codes.push_back(CodeOf(ch));
    std::string out;
    // i starts at 0 in each call, so the key lines up with the starting position and not with the
    // beginning of the input.
    for (std::size_t i = 0; position < input.size(); ++i, ++position) {
        // The byte is read as signed, so the high bits are set for values from 0x80 up: FF is -1,
        // which with the code 0x41 gives 0xFFBE after the mask and three bytes in the output.
        const std::int32_t byte = static_cast<std::int8_t>(input[position]);
        const auto code = static_cast<std::int32_t>(codes.empty() ? 0 : codes[i % codes.size()]);
        AppendCode(out, static_cast<std::uint32_t>(byte ^ code) & 0xFFFF);
    }
    return out;
}

std::string StringUtil::XorCrypt(std::span<const std::uint8_t> input, std::string_view key) {
    std::size_t position = 0;
    return XorCrypt(input, position, key);
}

// Blanks are trimmed on both sides of each comma but not at the outer ends: " a , b " gives " a"
// and "b ". A text without a comma, even an empty one, gives one piece.
std::vector<std::string> StringUtil::CommaSeparatedStringToArray(std::string_view str) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = str.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.emplace_back(str.substr(start));
            return pieces;
        }
        std::size_t end = comma;
        while (end > start && blank(str[end - 1])) --end;
        pieces.emplace_back(str.substr(start, end - start));
        start = comma + 1;
        while (start < str.size() && blank(str[start])) ++start;
    }
}

// Reads a bracketed list of single-quoted texts: "['a','b']" loses its outer characters, is split
// at each quote and comma, and gives a and b. A text shorter than two bytes gives one empty piece.
std::vector<std::string> StringUtil::StringToArray(std::string_view passedInString) {
    std::string_view inner = passedInString.size() >= 2
                                 ? passedInString.substr(1, passedInString.size() - 2)
                                 : std::string_view();
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t split = inner.find("',", start);
        pieces.emplace_back(
            inner.substr(start, split == std::string_view::npos ? split : split - start));
        if (split == std::string_view::npos) break;
        start = split + 2;
    }
    // The split uses up the closing quote of the other pieces, so only the last one may still
    // carry it.
    std::string& last = pieces.back();
    if (!last.empty() && last.back() == '\'') last.pop_back();
    for (std::string& piece : pieces) {
        // The star goes first, so that in a piece such as "*'a" the opening quote is the first
        // character when that is removed next.
        if (const std::size_t star = piece.find('*'); star != std::string::npos)
            piece.erase(star, 1);
        if (!piece.empty()) piece.erase(0, 1);
    }
    return pieces;
}

// Hashes the bytes as stored, so the same characters in another encoding give another hash.
std::uint32_t StringUtil::FastHash(std::string_view string) {
    return FastHashBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(string.data()), string.size()));
}

namespace {
// Backtracking steps one search may take; a pattern that needs more counts as no match.
constexpr std::uint32_t kContainsMatchLimit = 1000000;
}  // namespace

// b is a regular expression and not a plain text, so a dot in it matches nearly anything. A
// pattern that does not compile gives false.
bool StringUtil::Contains(std::string_view a, std::string_view b) {
    // PCRE2 rather than <regex>: the same Perl-like syntax, but it backtracks on the heap
    // (the standard library's matcher recurses once per character and overflows the
    // stack on a long text), and a match limit bounds a pattern that backtracks badly.
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* pattern = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(b.data()), b.size(), PCRE2_UTF,
                                        &errorCode, &errorOffset, nullptr);
    if (!pattern) return false;
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, kContainsMatchLimit);
    // Sized from the pattern, so there is room for all its groups.
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(pattern, nullptr);
    const int found = pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(a.data()), a.size(), 0, 0,
                                  match, context);
    pcre2_match_data_free(match);
    pcre2_match_context_free(context);
    pcre2_code_free(pattern);
    // No match, text that is not valid UTF-8 and an exceeded match limit all come back as negative
    // codes, so all three read as false.
    return found >= 0;
}

// Counts characters, not bytes. A longer text loses its end, even with addToFront; a shorter one
// is padded, so "7" at length 3 with "0" in front gives "007". A negative length counts as 0.
std::string StringUtil::Resize(std::string_view inputString, int newLength,
                               std::string_view character, bool addToFront) {
    const auto length = static_cast<std::size_t>(std::max(newLength, 0));
    const std::vector<std::size_t> starts = CharStarts(inputString);
    if (starts.size() >= length) return std::string(FirstChars(inputString, starts, length));
    // An empty padding character would never reach the length.
    const std::vector<std::string_view> padChars = SplitChars(character);
    // Only the first character of the padding text is used, so the result has exactly the asked
    // length.
    const std::string pad = padChars.empty() ? std::string(" ") : std::string(padChars[0]);
    std::string padding;
    for (std::size_t i = starts.size(); i < length; ++i) padding += pad;
    return addToFront ? padding + std::string(inputString) : std::string(inputString) + padding;
}

std::string StringUtil::NonNullString(const Value& str) {
    return str.isNone() ? std::string() : Lang::ToText(str);
}

// The search moves on by one byte after each find, so overlapping matches count: "aaa" holds "aa"
// twice.
int StringUtil::MatchCount(std::string_view str, std::string_view pattern) {
    if (pattern.empty()) return 0;
    int count = 0;
    for (std::size_t at = str.find(pattern); at != std::string_view::npos;
         at = str.find(pattern, at + 1)) {
        ++count;
    }
    return count;
}

std::string StringUtil::ReplaceCharAt(std::string_view str, std::string_view replacement,
                                      int index) {
    const std::vector<std::string_view> chars = SplitChars(str);
    // An index outside the text changes nothing. The index counts characters, and the replacement
    // may have any length.
    if (index < 0 || index >= static_cast<int>(chars.size())) return std::string(str);
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i)
        out += i == static_cast<std::size_t>(index) ? replacement : chars[i];
    return out;
}

std::string StringUtil::ReplaceAll(std::string_view str, std::string_view patternIn,
                                   std::string_view patternOut) {
    // An empty pattern is found everywhere without moving start forward, so the loop would never
    // end.
    if (patternIn.empty()) return std::string(str);
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = str.find(patternIn); at != std::string_view::npos;
         at = str.find(patternIn, start)) {
        out.append(str.substr(start, at - start)).append(patternOut);
        // Goes on after the replaced part of the source, so the inserted text is not searched:
        // replacing "a" by "aa" ends, and "aaa" with "aa" to "b" gives "ba".
        start = at + patternIn.size();
    }
    return out.append(str.substr(start));
}

std::string StringUtil::ReplaceLast(std::string_view str, std::string_view patternIn,
                                    std::string_view patternOut) {
    // An empty pattern would be found at the very end, and the new text appended; it counts as not
    // found.
    const std::size_t at = patternIn.empty() ? std::string_view::npos : str.rfind(patternIn);
    std::string out(str);
    if (at != std::string_view::npos) out.replace(at, patternIn.size(), patternOut);
    return out;
}

// The delimiter goes in only after an existing text, so a list can be built up from empty without
// a leading one.
std::string StringUtil::AddDelimIfNecessary(std::string_view str, std::string_view append,
                                            std::string_view delim) {
    if (str.empty()) return std::string(append);
    return std::string(str) + std::string(delim) + std::string(append);
}

std::vector<std::string> StringUtil::SanitizeQuotedPaths(std::string_view line) {
    std::size_t quotes = 0;
    for (char c : line) quotes += c == '"';
    // Quotes come in pairs. With an odd number it is unclear which spaces are quoted, so the line
    // is reported and no pieces are returned.
    if (quotes % 2 != 0) {
        Debug::Assert(false, "ERROR: unbalanced quotes in line: " + std::string(line),
                      Debug::LEVEL_ERROR);
        return {};
    }
    // Spaces inside quotes are held as carets while the line is split at the others.
    std::string held;
    bool quoted = false;
    for (char c : line) {
        // The quotes themselves are dropped; they only switch the holding of spaces on and off.
        // The line copy "a b" c gives the pieces copy, a b and c.
        if (c == '"')
            quoted = !quoted;
        else
            held += quoted && c == ' ' ? '^' : c;
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Each space outside quotes ends a piece, so two in a row give an empty piece between them.
    for (;;) {
        const std::size_t space = held.find(' ', start);
        std::string piece = held.substr(start, space == std::string::npos ? space : space - start);
        for (char& c : piece) {
            if (c == '^') c = ' ';
        }
        pieces.push_back(std::move(piece));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return pieces;
}

// Either prints the credits themselves as a counted word or turns them into dollars at ten to the
// dollar: 25 gives "$2.50" with decimals and "$2" without.
std::string StringUtil::GetCostString(double credits, bool addDecimals) {
    if (SessionData::IsKongregate()) return CheckPlural("Kred", Lang::ToInt32(credits));
    return GetCash(credits / 10, addDecimals);
}

}  // namespace tulvane
