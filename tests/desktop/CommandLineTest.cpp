/*
 * Runs short argument lists through the command-line parser and checks the outcome, the error text
 * and the settings that come back. Each test builds its line through one helper that supplies the
 * program name, then reads the returned object. The tests fix three rules: an absent option leaves
 * its default, a repeated one takes its last value, and parsing is settled by the first argument
 * that asks for help or is wrong. Faulty lines are kept in a table that pairs the arguments with
 * the exact message.
 */
#include "platform/desktop/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tulvane::platform;

namespace {

// The list is taken by value, so putting the program name in front leaves the caller's copy alone.
// The count is read after the insertion: {"--help"} is passed on as two arguments, with the option
// at index 1.
CommandLine ParseLine(std::vector<const char*> args) {
    args.insert(args.begin(), "tulvane");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

using Params = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(CommandLine, NoArgumentsRunWithTheDefaults) {
    const CommandLine line = ParseLine({});
    EXPECT_EQ(line.outcome(), CommandLine::Outcome::Run);
    EXPECT_EQ(line.error(), "");
    EXPECT_FALSE(line.host.headless);
    EXPECT_TRUE(line.host.paced) << "60 frames a second";
    EXPECT_EQ(line.host.profile, DeviceProfile::Device);
    EXPECT_EQ(line.frames, 0u) << "no limit";
    EXPECT_TRUE(line.screenshot.empty());
    EXPECT_TRUE(line.storage.empty());
    EXPECT_TRUE(line.bundle.empty());
    EXPECT_TRUE(line.params.empty());
}

TEST(CommandLine, ReadsEveryOptionAndTheLastValueOfARepeatedParam) {
    const CommandLine line = ParseLine(
        {"--headless", "--unpaced", "--profile", "simulator", "--frames", "3",       "--screenshot",
         "shot.png",   "--storage", "store",     "--bundle",  "content",  "--param", "userId=1",
         "--param",    "q=a=b",     "--param",   "userId=2",  "--param",  "empty="});
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
    EXPECT_TRUE(line.host.headless);
    EXPECT_FALSE(line.host.paced);
    EXPECT_EQ(line.host.profile, DeviceProfile::Simulator);
    EXPECT_EQ(line.frames, 3u);
    EXPECT_EQ(line.screenshot, "shot.png");
    EXPECT_EQ(line.storage, "store");
    EXPECT_EQ(line.bundle, "content");
    // A repeated key keeps its first place and takes the new value, so userId stays ahead of q but
    // holds 2. The split is at the first equals sign, which leaves "a=b" whole as the value of q,
    // and an empty value is accepted.
    EXPECT_EQ(line.params, (Params{{"userId", "2"}, {"q", "a=b"}, {"empty", ""}}));

    EXPECT_EQ(ParseLine({"--profile", "simulator", "--profile", "device"}).host.profile,
              DeviceProfile::Device);
}

TEST(CommandLine, SocialSignInAndPositionStandIns) {
    const CommandLine none = ParseLine({});
    EXPECT_FALSE(none.socialStandIn) << "no social sign-in unless asked for";
    EXPECT_EQ(none.position, CommandLine::Position::None);
    // The longitude is negative to show that a minus sign after the comma is read as part of the
    // number.
    const CommandLine line = ParseLine({"--social", "standin", "--position", "52.52,-13.4"});
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
    EXPECT_TRUE(line.socialStandIn);
    EXPECT_EQ(line.position, CommandLine::Position::Fix);
    EXPECT_DOUBLE_EQ(line.latitude, 52.52);
    EXPECT_DOUBLE_EQ(line.longitude, -13.4);
    EXPECT_EQ(ParseLine({"--position", "denied"}).position, CommandLine::Position::Denied);
}

TEST(CommandLine, HelpIsAskedForWhereverItComesFirst) {
    EXPECT_EQ(ParseLine({"--help"}).outcome(), CommandLine::Outcome::Help);
    // Help wins here because it stands before the unknown option. In the next check the order is
    // reversed and the error wins.
    EXPECT_EQ(ParseLine({"--headless", "--help", "--bogus"}).outcome(), CommandLine::Outcome::Help);
    EXPECT_EQ(ParseLine({"--bogus", "--help"}).outcome(), CommandLine::Outcome::Error);
    EXPECT_NE(std::string(CommandLine::HelpText()).find("--param KEY=VALUE"), std::string::npos);
}

TEST(CommandLine, BadArgumentsGiveOneClearMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // One message covers a missing value, zero, signs, a leading space, trailing letters, an empty
    // value and a number too large for 64 bits. Zero is refused because it already stands for no
    // limit.
    const char* frames = "tulvane: --frames takes a whole number of frames";
    // Latitude ends at 90 degrees and longitude at 180 on either side, so 91,0 and 0,-181 are both
    // just outside. The word nan is refused too, although number parsers commonly accept it.
    const char* position = "tulvane: --position takes none, denied or LAT,LONG in degrees";
    const Case cases[] = {
        {{"--profile"}, "tulvane: --profile takes device or simulator"},
        {{"--profile", "bogus"}, "tulvane: --profile takes device or simulator"},
        {{"--frames"}, frames},
        {{"--frames", "0"}, frames},
        {{"--frames", "-1"}, frames},
        {{"--frames", "+3"}, frames},
        {{"--frames", " 3"}, frames},
        {{"--frames", "3x"}, frames},
        {{"--frames", ""}, frames},
        {{"--frames", "99999999999999999999999"}, frames},
        {{"--screenshot"}, "tulvane: --screenshot takes a file name"},
        {{"--storage"}, "tulvane: --storage takes a folder"},
        {{"--storage", ""}, "tulvane: --storage takes a folder"},
        {{"--bundle"}, "tulvane: --bundle takes a folder"},
        {{"--param"}, "tulvane: --param takes KEY=VALUE, got ''"},
        {{"--param", "userId"}, "tulvane: --param takes KEY=VALUE, got 'userId'"},
        {{"--param", "=1"}, "tulvane: --param takes KEY=VALUE, got '=1'"},
        {{"--bogus"}, "tulvane: unknown option '--bogus' (see --help)"},
        {{"--headless", "extra"}, "tulvane: unknown option 'extra' (see --help)"},
        {{"--unpaced=1"}, "tulvane: unknown option '--unpaced=1' (see --help)"},
        {{"--social"}, "tulvane: --social takes standin"},
        {{"--social", "real"}, "tulvane: --social takes standin"},
        {{"--position"}, position},
        {{"--position", "12"}, position},
        {{"--position", "91,0"}, position},
        {{"--position", "0,-181"}, position},
        {{"--position", "nan,0"}, position},
        {{"--position", "1,2,3"}, position},
        {{"--frames", "2", "--profile", "x", "--bogus"},
         "tulvane: --profile takes device or simulator"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Brackets make empty and space-led arguments visible in a failure, as in " [--frames] [
        // 3]".
        for (const char* a : c.args) shown += std::string(" [") + a + "]";
        const CommandLine line = ParseLine(c.args);
        EXPECT_EQ(line.outcome(), CommandLine::Outcome::Error) << shown;
        EXPECT_EQ(line.error(), c.error) << shown;
    }
}
