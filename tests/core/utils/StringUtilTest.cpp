/*
 * Pins the exact output of the text helpers: countdowns, money, articles, replacements, padding,
 * parsing, hashing and dates, for the most part through tables of input and expected text. The
 * expected values record rounding, signs and boundaries, so a small change in a helper shows up as
 * a changed string. Lengths and positions in text count characters, not UTF-8 bytes. Some tests
 * depend on state outside their arguments: date tests switch the process's time zone and put it
 * back, and cost strings read the platform from the session data.
 */
#include "framework/core/SessionData.h"
#include "framework/core/utils/StringUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/UtilTestSupport.h"

namespace tulvane {
namespace {

using testing::UtilTest;
using Strings = std::vector<std::string>;

class StringUtilTest : public UtilTest {};

TEST_F(StringUtilTest, ClockCountdownAcrossItsBoundaries) {
    // The first field shown is unpadded and later ones have two digits, so 3725 = 3600 + 2 * 60 +
    // 5 gives 1:02:05. Minutes are shown even when zero, and weeks are the largest unit, so they
    // simply count up to 10 and beyond. Sign and fraction are dropped.
    const double day = 86400, week = 7 * day;
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},
        {59.9, "0:59"},
        {75, "1:15"},
        {-75, "1:15"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {3725, "1:02:05"},
        {day - 1, "23:59:59"},
        {day, "1:00:00:00"},
        {day + 3661, "1:01:01:01"},
        {week - 1, "6:23:59:59"},
        {week, "1:00:00:00:00"},
        {week + day + 3661, "1:01:01:01:01"},
        {week + 3600, "1:00:01:00:00"},  // only leading zero fields are left out
        {10 * week, "10:00:00:00:00"},
        {-(day + 0.5), "1:00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::CreateClockCountdown(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(StringUtilTest, SpelledOutCountdown) {
    // With one field the next smaller unit rounds it, and exactly half stays down: 5400 s is 1 h
    // 30 min and gives 1 hour, 5460 s is 1 h 31 min and gives 2 hours. With two fields nothing is
    // rounded up in these rows, and a second field of zero is left out.
    const struct {
        double seconds;
        bool twoFields, shortForm;
        const char* text;
    } cases[] = {
        {0, false, false, "0 seconds"},
        {1, false, false, "1 second"},
        {90, false, false, "1 minute"},  // 30 seconds is not more than half
        {91, false, false, "2 minutes"},
        {5400, false, false, "1 hour"},
        {5460, false, false, "2 hours"},
        {86400 + 12 * 3600, false, false, "1 day"},
        {86400 + 13 * 3600, false, false, "2 days"},
        {86400 + 13 * 3600, false, true, "2 d"},
        {2 * 86400 + 5 * 3600, true, false, "2 days, 5 hours"},
        {2 * 86400 + 5 * 3600, true, true, "2 d 5 h"},
        {2 * 86400, true, false, "2 days"},
        {61, true, false, "1 minute, 1 second"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::CreateCountdown(c.seconds, c.twoFields, c.shortForm), c.text)
            << c.seconds;
    }
}

TEST_F(StringUtilTest, PluralsAndCapitals) {
    EXPECT_EQ(StringUtil::CheckPlural("Kred", 1), "1 Kred");
    EXPECT_EQ(StringUtil::CheckPlural("Kred", 3), "3 Kreds");
    // Zero takes the plural form; among these counts just 1 is singular.
    EXPECT_EQ(StringUtil::CheckPlural("Kred", 0), "0 Kreds");
    EXPECT_EQ(StringUtil::Capitalize("premium"), std::optional<std::string>("Premium"));
    // The letters after the first are lowered as well. Text with no first letter gives no value at
    // all, so callers have to check the result before using it.
    EXPECT_EQ(StringUtil::Capitalize("cASH"), std::optional<std::string>("Cash"));
    EXPECT_EQ(StringUtil::Capitalize(""), std::nullopt);
}

TEST_F(StringUtilTest, RandomStringsUseTheGivenCharacters) {
    const std::string code = StringUtil::GenerateRandomString(10);
    ASSERT_EQ(code.size(), 10u);
    // The characters come from a source the test cannot steer, so range and length are checked
    // instead of an exact text.
    for (char c : code) EXPECT_TRUE(c >= 'a' && c <= 'z') << code;
    EXPECT_EQ(StringUtil::GenerateRandomString().size(), 1u);
    EXPECT_EQ(StringUtil::GenerateRandomString(4, "z"), "zzzz");
    // "é" takes two bytes in UTF-8. The result has to repeat whole characters, because picking
    // single bytes would produce broken text.
    EXPECT_EQ(StringUtil::GenerateRandomString(3, "é"), "ééé");
    EXPECT_EQ(StringUtil::GenerateRandomString(0), "");
    EXPECT_EQ(StringUtil::GenerateRandomString(5, ""), "");
    // This check stands last so that it covers all the calls above.
    EXPECT_EQ(platform.random.drawsTaken(), 0u)
        << "codes that guard data never use the play source";
}

TEST_F(StringUtilTest, DeepStringWritesNestedValues) {
    EXPECT_EQ(StringUtil::DeepString(Value::BagOf({{"a", 1}, {"b", nullptr}})), "(a=>1, b=>NULL)");
    // A list is written like a bag, with its indexes as keys, so nested lists and bags share one
    // notation.
    EXPECT_EQ(StringUtil::DeepString(
                  Value::BagOf({{"x", Value::ListOf({1.5, Value::BagOf({{"y", "t"}})})}})),
              "(x=>(0=>1.5, 1=>(y=>t)))");
    EXPECT_EQ(StringUtil::DeepString(Value::NewBag()), "()");
    EXPECT_EQ(StringUtil::DeepString(Value()), "NULL");
    EXPECT_EQ(StringUtil::DeepString(true), "true");
}

TEST_F(StringUtilTest, FastHashMatchesItsReferenceVectors) {
    // Computed by an independent implementation of the same algorithm.
    const struct {
        std::vector<std::uint8_t> bytes;
        std::uint32_t hash;
    } cases[] = {
        {{}, 0x0u},
        {{'a'}, 0x115ea782u},
        {{'a', 'b'}, 0x2f502b47u},
        {{'a', 'b', 'c'}, 0xa39d26a1u},
        {{'a', 'b', 'c', 'd'}, 0x5f469317u},
        {{0xFF, 0x80, 0x7F, 0x00, 0xC3, 0xA9, 0x81}, 0x12fee0b3u},  // signed reads
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::FastHashBytes(c.bytes), c.hash) << c.bytes.size();
    // The text form agrees with the byte form: the next test gets the same value from the bytes of
    // this text.
    EXPECT_EQ(StringUtil::FastHash("hello world"), 0x0d8a3f15u);
    EXPECT_EQ(StringUtil::FastHash("Grüße, 世界"), 0xbb0e3583u);
}

TEST_F(StringUtilTest, FastHashReadsFromThePositionButCountsTheWholeLength) {
    const std::string text = "hello world";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::size_t position = 3;
    // `position` is passed by reference and ends up past the last byte. Eight bytes are read here,
    // yet the hash counts all 11, so the result differs from hashing "lo world" on its own.
    EXPECT_EQ(StringUtil::FastHashBytes(bytes, position), 0xef6ae4a1u);
    EXPECT_EQ(position, bytes.size());
    EXPECT_EQ(StringUtil::FastHashBytes(bytes, position), 0x0a280519u)
        << "nothing left but the length";
    // The earlier calls left the position at the end, so it has to go back to 0 before the full
    // hash can be taken.
    position = 0;
    EXPECT_EQ(StringUtil::FastHashBytes(bytes, position), 0x0d8a3f15u);
}

TEST_F(StringUtilTest, NumbersWithCommas) {
    // With no digits the fraction is cut off, so 12.7 gives 12. With digits the number is rounded,
    // halves upward in size, and rounding comes before grouping: 999.996 becomes 1000.00 and then
    // gets its comma. A negative number that rounds to zero loses its minus sign.
    const struct {
        double num;
        int digits;
        const char* text;
    } cases[] = {
        {0, 0, "0"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {1005, 0, "1,005"},
        {1000000, 0, "1,000,000"},
        {12.7, 0, "12"},
        {1234.5, 2, "1,234.50"},
        {-1234.5, 2, "-1,234.50"},
        {0.999, 2, "1.00"},
        {999.996, 2, "1,000.00"},
        {-0.001, 2, "0.00"},
        {1234567.891, 1, "1,234,567.9"},
        {0.125, 2, "0.13"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtil::AddCommas(c.num, c.digits), c.text) << c.num;
    EXPECT_EQ(StringUtil::GetCash(1234.5, true), "$1,234.50");
    EXPECT_EQ(StringUtil::GetCash(1234.5), "$1,234");
}

TEST_F(StringUtilTest, NumberSuffixes) {
    // 11, 12, 13 and 111 take "th" although they end in 1, 2 or 3, so the last two digits have to
    // be looked at before the last one.
    const struct {
        int num;
        const char* text;
    } cases[] = {{0, "0th"},   {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},
                 {11, "11th"}, {12, "12th"},   {13, "13th"},   {20, "20th"},   {21, "21st"},
                 {22, "22nd"}, {101, "101st"}, {110, "110th"}, {111, "111th"}, {123, "123rd"}};
    for (const auto& c : cases) EXPECT_EQ(StringUtil::AddNumberSuffix(c.num), c.text);
}

TEST_F(StringUtilTest, IndefiniteArticles) {
    const struct {
        const char* word;
        const char* article;
    } cases[] = {
        {"apple", "an"},  {"banana", "a"},    {"F", "an"},   {"FBI", "an"}, {"Fbi", "a"},
        {"U", "a"},       {"umbrella", "an"}, {"A", "an"},   {"Y", "a"},    {"hour", "a"},
        {"8-ball", "an"}, {"7up", "a"},       {"#tag", "a"}, {"", "a"},     {"NBA", "an"},
    };
    // A word in capitals goes by how its first letter is spoken, so F as "eF" gives "an FBI".
    // Other words go by the letter itself, so "Fbi" gets "a". Digits are spoken too: eight takes
    // "an", seven takes "a".
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::GetIndefiniteArticle(c.word), c.article) << c.word;
    EXPECT_EQ(StringUtil::AddIndefiniteArticle("FBI agent"), "an FBI agent");
    EXPECT_EQ(StringUtil::SpellCharacter("b"), "bee");
    EXPECT_EQ(StringUtil::SpellCharacter("F"), "eF");
    EXPECT_EQ(StringUtil::SpellCharacter("K"), "Kay");
    EXPECT_EQ(StringUtil::SpellCharacter("A"), "a");
    EXPECT_EQ(StringUtil::SpellCharacter("w"), "double-u");
    // Text longer than one character is returned as it is.
    EXPECT_EQ(StringUtil::SpellCharacter("ab"), "ab");
    // y counts as a vowel unless the second argument is false. A digit is not a vowel and so lands
    // on the consonant side.
    EXPECT_FALSE(StringUtil::IsConsonant("y"));
    EXPECT_TRUE(StringUtil::IsConsonant("y", false));
    EXPECT_TRUE(StringUtil::IsConsonant("7"));
    EXPECT_TRUE(StringUtil::IsVowel("E"));
}

TEST_F(StringUtilTest, Replacements) {
    // Just the first placeholder is filled; the second stays for a later call.
    EXPECT_EQ(StringUtil::BasicReplace("Hi __N__ and __N__", 5), "Hi 5 and __N__");
    // The number in the marker selects the value, counting from 1, so the order of markers in the
    // text does not matter.
    EXPECT_EQ(StringUtil::MultiReplace("%2 of %1", {3, "ten"}), "ten of 3");
    EXPECT_EQ(StringUtil::ReplaceAll("a.b.c", ".", "-"), "a-b-c");
    // Inserted text is not searched again. Otherwise each replacement would supply new matches and
    // the loop would never finish.
    EXPECT_EQ(StringUtil::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(StringUtil::ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(StringUtil::ReplaceLast("a.b.c", ".", "-"), "a.b-c");
    EXPECT_EQ(StringUtil::ReplaceLast("abc", ".", "-"), "abc");
    // Position 1 is the second character, although "é" fills two bytes. In the next case position
    // 3 is past the end of a text of three, and the text comes back unchanged.
    EXPECT_EQ(StringUtil::ReplaceCharAt("héllo", "e", 1), "hello");
    EXPECT_EQ(StringUtil::ReplaceCharAt("abc", "x", 3), "abc");
    // Overlapping matches count: "aa" starts at 0, 1 and 2.
    EXPECT_EQ(StringUtil::MatchCount("aaaa", "aa"), 3);
    EXPECT_EQ(StringUtil::MatchCount("abab", "ab"), 2);
    EXPECT_EQ(StringUtil::MatchCount("abc", ""), 0);
    EXPECT_EQ(StringUtil::AddDelimIfNecessary("", "x"), "x");
    EXPECT_EQ(StringUtil::AddDelimIfNecessary("a", "b"), "a, b");
    EXPECT_EQ(StringUtil::AddDelimIfNecessary("a", "b", "|"), "a|b");
    EXPECT_EQ(StringUtil::BuildURL("a.com", "x=1"), "a.com?x=1");
    // An address that already has a query is extended with "&" instead of a second "?".
    EXPECT_EQ(StringUtil::BuildURL("a.com?y=2", "x=1"), "a.com?y=2&x=1");
}

TEST_F(StringUtilTest, LengthsAndPadding) {
    // Padding goes in front unless ADD_TO_BACK is given. Text that is too long loses its end.
    EXPECT_EQ(StringUtil::Resize("abc", 5), "  abc");
    EXPECT_EQ(StringUtil::Resize("abc", 5, "0", StringUtil::ADD_TO_BACK), "abc00");
    EXPECT_EQ(StringUtil::Resize("abcdef", 3), "abc");
    EXPECT_EQ(StringUtil::Resize("ab", 4, ""), "  ab");
    EXPECT_EQ(StringUtil::Resize("é", 3, "·"), "··é");
    // The limit of 8 includes the three dots, which leaves five characters of text. Text that just
    // fits is not shortened.
    EXPECT_EQ(StringUtil::TruncString("hello world", 8), "hello...");
    EXPECT_EQ(StringUtil::TruncString("héllo wörld", 8), "héllo...");
    EXPECT_EQ(StringUtil::TruncString("hi", 2), "hi");
    EXPECT_EQ(StringUtil::TripleDigitFormat(5), "005");
    EXPECT_EQ(StringUtil::DoubleDigitFormat(5), "05");
    EXPECT_EQ(StringUtil::DoubleDigitFormat(123), "123");
    // The zero goes between the sign and the digit, and the sign does not count toward the two
    // digits.
    EXPECT_EQ(StringUtil::DoubleDigitFormat(-5), "-05");
    EXPECT_EQ(StringUtil::GetHeight(70), "5'10\"");
    EXPECT_EQ(StringUtil::GetHeight(70, true), "5 feet 10 inches");
    // Inches are rounded before they are split into feet: 71.5 becomes 72, which is 6 * 12 + 0.
    // Splitting first would give 5 feet 12 inches.
    EXPECT_EQ(StringUtil::GetHeight(71.5), "6'0\"");
    // Adding 0.5 to this number gives exactly 1 in double arithmetic, so rounding by adding a half
    // and taking the floor would answer 1.
    EXPECT_EQ(StringUtil::GetHeight(0.49999999999999994), "0'0\"") << "just under a half";
}

TEST_F(StringUtilTest, PercentGainRoundsHalfUp) {
    EXPECT_EQ(StringUtil::CreatePercentGain(7, 8, false), "-12%")
        << "-12.5 rounds toward plus infinity";
    // No change is written with a plus sign, so callers get a sign in either case.
    EXPECT_EQ(StringUtil::CreatePercentGain(8, 8, false), "+0%");
    EXPECT_EQ(StringUtil::CreatePercentGain(12, 8), "<p><font color=\"#009900\">+50%</font></p>");
    EXPECT_EQ(StringUtil::CreatePercentGain(7, 8), "<p><font color=\"#FF0000\">-12%</font></p>");
    // The colour comes from comparing the two numbers: 1234 is above 1000 and turns green, 5 is
    // below 10 and turns red. The last argument selects the money format.
    EXPECT_EQ(StringUtil::CreateContextNumber(1234, 1000, true),
              "<p><font color=\"#009900\">$1,234</font></p>");
    EXPECT_EQ(StringUtil::CreateContextNumber(5, 10, false),
              "<p><font color=\"#FF0000\">5</font></p>");
}

TEST_F(StringUtilTest, Parsing) {
    // Fields are read from the right as minutes, hours and days. "1:2:3" is one day, two hours and
    // three minutes, and a lone "5" is 5 * 60 = 300 seconds.
    EXPECT_EQ(StringUtil::ParseTime("1:2:3"), 86400 + 7200 + 180);
    EXPECT_EQ(StringUtil::ParseTime("2:30"), 9000);
    EXPECT_EQ(StringUtil::ParseTime("5"), 300);
    EXPECT_TRUE(StringUtil::IsNumber("12"));
    EXPECT_TRUE(StringUtil::IsNumber(""));
    EXPECT_TRUE(StringUtil::IsNumber(" 1e3 "));
    EXPECT_FALSE(StringUtil::IsNumber("12a"));
    // Blanks next to a comma are dropped, but the one at the end of the text stays. Two commas in
    // a row give an empty entry.
    EXPECT_EQ(StringUtil::CommaSeparatedStringToArray("a, b ,c,,d "),
              (Strings{"a", "b", "c", "", "d "}));
    EXPECT_EQ(StringUtil::StringToArray("['a','b']"), (Strings{"a", "b"}));
    EXPECT_EQ(StringUtil::StringToArray("['*x','y*']"), (Strings{"x", "y"}));
    EXPECT_TRUE(StringUtil::Contains("hello", "l+o"));
    EXPECT_FALSE(StringUtil::Contains("hello", "^e"));
    // A malformed pattern has to answer false and must not throw.
    EXPECT_FALSE(StringUtil::Contains("hello", "(")) << "not a pattern";
    EXPECT_TRUE(StringUtil::Contains(std::string(20000, 'a') + "c", "(a|b)*c")) << "long text";
    EXPECT_TRUE(StringUtil::Contains("abc1", "\\d"));
    EXPECT_TRUE(StringUtil::Contains("ab", "a(?=b)"));
    EXPECT_TRUE(StringUtil::Contains("xaby", "(?:ab)+"));
    // Nested repeats can split a run of letters in exponentially many ways, so the search needs a
    // limit to come back in reasonable time.
    EXPECT_FALSE(StringUtil::Contains(std::string(30, 'a'), "(a+)+b")) << "bounded backtracking";
    // The length is passed to the constructor because a plain literal would end at the NUL and
    // leave nothing after it to find.
    EXPECT_TRUE(StringUtil::Contains(std::string("a\0b", 3), "b")) << "past a NUL byte";
    EXPECT_TRUE(StringUtil::IsStringEmpty(Value::Null()));
    EXPECT_TRUE(StringUtil::IsStringEmpty(""));
    EXPECT_FALSE(StringUtil::IsStringEmpty("a"));
    EXPECT_EQ(StringUtil::NonNullString(Value::Null()), "");
    EXPECT_EQ(StringUtil::NonNullString("x"), "x");
}

TEST_F(StringUtilTest, QuotedPathsStayInOnePiece) {
    EXPECT_EQ(StringUtil::SanitizeQuotedPaths("run \"my file.txt\" out"),
              (Strings{"run", "my file.txt", "out"}));
    // A caret turns into a blank without splitting the piece. Two blanks in a row leave an empty
    // piece between them.
    EXPECT_EQ(StringUtil::SanitizeQuotedPaths("a^b  c"), (Strings{"a b", "", "c"}));
    EXPECT_TRUE(reports.empty());
    // An unbalanced line yields no pieces at all, not even "open", and the report quotes the whole
    // line.
    EXPECT_TRUE(StringUtil::SanitizeQuotedPaths("open \"half").empty());
    EXPECT_TRUE(assertedOnce("ERROR: unbalanced quotes in line: open \"half"));
}

TEST_F(StringUtilTest, XorCryptCombinesSignedBytesWithTheKey) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x80};
    // 0x80 reads as -128; -128 xor 'a' is 0xFFFFFFE1, kept modulo 65536.
    EXPECT_EQ(StringUtil::XorCrypt(bytes, "ab"), "``\uFFE1");
    // The key starts from its first character at the given position, not at the start of the data:
    // 0x02 xor 'a' is 0x63, which is "c".
    std::size_t position = 1;
    EXPECT_EQ(StringUtil::XorCrypt(bytes, position, "ab"), "c\uFFE2");
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(StringUtil::XorCrypt(bytes, ""), std::string("\x01\x02") + "\uFF80");
}

// Dates are read in the local time zone; these run in UTC.
class StringUtilDateTest : public StringUtilTest {
protected:
    void SetUp() override {
        StringUtilTest::SetUp();
        // The old value is copied before setenv replaces it, since the pointer from getenv may not
        // stay valid afterwards.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "UTC0", 1);
        // tzset makes the C library take up the changed variable.
        tzset();
    }
    void TearDown() override {
        // TZ belongs to the whole process, so it is put back for later tests. A variable that was
        // not set is removed again, which is not the same as setting it to an empty text.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        StringUtilTest::TearDown();
    }
    static std::chrono::system_clock::time_point At(std::time_t seconds) {
        return std::chrono::system_clock::from_time_t(seconds);
    }
    std::optional<std::string> saved_;
};

TEST_F(StringUtilDateTest, UsDatesAndTimes) {
    const auto morning = At(1709802300);  // 2024-03-07 09:05
    EXPECT_EQ(StringUtil::GetUSClockDate(morning), "3/7/2024");
    EXPECT_EQ(StringUtil::GetUSClockDate(morning, true), "03/07/24");
    EXPECT_EQ(StringUtil::GetUSClockTime(morning), "9:05 AM");
    EXPECT_EQ(StringUtil::GetUSClockTime(morning, true), "09:05 AM");
    EXPECT_EQ(StringUtil::GetUSClockTime(morning, false, true), "9 AM");
    // Hour 0 is shown as 12 AM and hour 12 as 12 PM; the hours after noon have 12 taken off, so
    // 13:45 becomes 1:45 PM.
    EXPECT_EQ(StringUtil::GetUSClockTime(At(1735086600)), "12:30 AM");  // 00:30
    EXPECT_EQ(StringUtil::GetUSClockTime(At(1704110400)), "12:00 PM");  // noon
    EXPECT_EQ(StringUtil::GetUSClockTime(At(1257169500)), "1:45 PM");
    EXPECT_EQ(StringUtil::GetUSClockTime(At(1709855940)), "11:59 PM");
    // Months count from 0 to 11, so 12 is out of range and gives no value.
    EXPECT_EQ(StringUtil::GetMonthName(0), std::optional<std::string>("January"));
    EXPECT_EQ(StringUtil::GetMonthName(11), std::optional<std::string>("December"));
    EXPECT_EQ(StringUtil::GetMonthName(12), std::nullopt);
}

TEST_F(StringUtilTest, CostStringsByPlatform) {
    // The session data has to exist before the cost helper asks it for the platform, and the
    // parameter is changed between calls to switch the format.
    Singleton::Init<SessionData>();
    SessionData::Get().setParam("platform", "mb");
    // On "mb" the cost counts tenths: 12345 is 1234.5, cut to $1,234 unless the second argument
    // asks for decimals. On "kg" the number is used as it stands and takes a plural.
    EXPECT_EQ(StringUtil::GetCostString(12345), "$1,234");
    EXPECT_EQ(StringUtil::GetCostString(12345, true), "$1,234.50");
    SessionData::Get().setParam("platform", "kg");
    EXPECT_EQ(StringUtil::GetCostString(1), "1 Kred");
    EXPECT_EQ(StringUtil::GetCostString(30), "30 Kreds");
}

}  // namespace
}  // namespace tulvane
