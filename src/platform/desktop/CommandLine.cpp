/*
 * Reads the arguments from left to right into the public fields and stops at the first one that
 * asks for help or is wrong. Parse() calls readOption() once for each option; that takes the
 * option's value too, when it has one, and moves the shared index past it. Errors go through
 * fail(), which sets the outcome and keeps the message. Fields filled before an error stay filled,
 * so outcome() has to be looked at before they are used.
 */
#include "platform/desktop/CommandLine.h"

#include <charconv>

namespace tulvane::platform {

namespace {

// A count of at least one, in plain decimal digits: no sign, no spaces, no overflow.
bool ReadFrameCount(const char* text, std::uint64_t& n) {
    // Null stands for a missing value, and a string_view must not be built from it.
    if (!text) return false;
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars stops at the first character it cannot use: "12x" reads as 12 with end at the x,
    // and the comparison refuses it. Zero is refused because frames uses it for no limit.
    return ec == std::errc() && end == s.data() + s.size() && n >= 1;
}

}  // namespace

// The text is one literal, so the pointer stays good for the whole run. It is kept in step with
// readOption() by hand.
const char* CommandLine::HelpText() {
    return "Usage: tulvane [options]\n"
           "  --profile device|simulator  present the program as a phone (default) or as the\n"
           "                              runtime's simulator of one\n"
           "  --headless                  no window, even with a display\n"
           "  --frames N                  run N frames, then exit\n"
           "  --unpaced                   run frames back to back, not 60 a second\n"
           "  --screenshot FILE           write the last frame as PNG at exit\n"
           "  --storage DIR               the application's storage folder\n"
           "                              (default: $XDG_DATA_HOME/tulvane)\n"
           "  --bundle DIR                the application bundle (default: the built content)\n"
           "  --social standin            sign in to the social network through a stand-in\n"
           "                              (default: no social sign-in, the player is a guest)\n"
           "  --position none|denied|LAT,LONG\n"
           "                              the device position: no sensor (default), access\n"
           "                              refused, or a fix at LAT,LONG degrees\n"
           "  --param KEY=VALUE           a launch parameter over the embedded ones (repeatable)\n"
           "  --tap PATH                  tap the centre of the first shown object whose path of\n"
           "                              names ends in PATH, once it shows (repeatable: in turn;\n"
           "                              \"?PATH\" only takes its picture for --shots;\n"
           "                              \"PATH|PATH...\": the first of them that shows, and\n"
           "                              of the --tap \"N:PATH\" right after, only those of\n"
           "                              the Nth)\n"
           "  --announce                  print each --tap object's stage position once it shows\n"
           "                              (\"Ready PATH at X,Y\") and wait for a real tap on the\n"
           "                              stage instead of making one\n"
           "  --shots DIR                 write a PNG of the frame into DIR at the start and with\n"
           "                              each --tap object\n"
           "  --help                      this text";
}

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    CommandLine line;
    // Starts at 1 to pass over the program's name. The order decides the outcome: "--help --frames
    // x" gives the help text, "--frames x --help" the error.
    for (int i = 1; i < argc && line.outcome_ == Outcome::Run; ++i) line.readOption(argc, argv, i);
    return line;
}

bool CommandLine::readOption(int argc, const char* const* argv, int& i) {
    const std::string arg = argv[i];
    // Moves the caller's i, so that Parse() goes on after the value; each call uses up one
    // argument, whatever it looks like. Null when the line ends first.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help") {
        outcome_ = Outcome::Help;
    } else if (arg == "--headless") {
        host.headless = true;
    } else if (arg == "--unpaced") {
        host.paced = false;
    } else if (arg == "--profile") {
        const char* v = value();
        // A missing value becomes an empty string, as a std::string cannot be made from null; the
        // test below then refuses it.
        const std::string profile = v ? v : "";
        if (profile != "device" && profile != "simulator")
            return fail("tulvane: --profile takes device or simulator");
        host.profile = profile == "simulator" ? DeviceProfile::Simulator : DeviceProfile::Device;
    } else if (arg == "--frames") {
        if (!ReadFrameCount(value(), frames))
            return fail("tulvane: --frames takes a whole number of frames");
    } else if (arg == "--screenshot") {
        const char* v = value();
        if (!v) return fail("tulvane: --screenshot takes a file name");
        screenshot = v;
    } else if (arg == "--storage" || arg == "--bundle") {
        const char* v = value();
        // An empty name is refused, since an empty field stands for the default.
        if (!v || !*v) return fail("tulvane: " + arg + " takes a folder");
        (arg == "--storage" ? storage : bundle) = v;
    } else if (arg == "--social") {
        const char* v = value();
        if (!v || std::string_view(v) != "standin") return fail("tulvane: --social takes standin");
        socialStandIn = true;
    } else if (arg == "--position") {
        const char* v = value();
        if (!v || !readPosition(v))
            return fail("tulvane: --position takes none, denied or LAT,LONG in degrees");
    } else if (arg == "--param") {
        const char* v = value();
        const std::string pair = v ? v : "";
        // Splits at the first equals sign, so the value may hold more of them: "a=b=c" gives a and
        // "b=c". "a=" gives an empty value, and "=b" is refused for want of a key.
        const auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0)
            return fail("tulvane: --param takes KEY=VALUE, got '" + pair + "'");
        setParam(pair.substr(0, eq), pair.substr(eq + 1));
    } else if (arg == "--announce") {
        announce = true;
    } else if (arg == "--shots") {
        const char* v = value();
        if (!v || !*v) return fail("tulvane: --shots takes a folder");
        shotsDir = v;
    } else if (arg == "--tap") {
        const char* v = value();
        if (!v || !*v) return fail("tulvane: --tap takes a path of names");
        // Kept as written and in order, repeats included; the "?", "|" and "N:" forms are not
        // checked here.
        taps.emplace_back(v);
    } else {
        return fail("tulvane: unknown option '" + arg + "' (see --help)");
    }
    return true;
}

// Takes one of the two words or a pair of numbers. position changes only once the whole text has
// been accepted, though latitude may already be written when the longitude is refused.
bool CommandLine::readPosition(std::string_view text) {
    if (text == "none" || text == "denied") {
        position = text == "none" ? Position::None : Position::Denied;
        return true;
    }
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    auto number = [](std::string_view s, double& out, double limit) {
        // from_chars skips no blanks and takes no plus sign, so "52.5,-13.25" passes and "52.5,
        // 13" does not. It does read "nan", which fails both comparisons with the limit.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && out >= -limit && out <= limit;
    };
    if (!number(text.substr(0, comma), latitude, 90) ||
        !number(text.substr(comma + 1), longitude, 180))
        return false;
    position = Position::Fix;
    return true;
}

// Returns false so that a reader can report and leave in one statement.
bool CommandLine::fail(std::string message) {
    outcome_ = Outcome::Error;
    error_ = std::move(message);
    return false;
}

// Overwrites a known key where it stands: a=1, b=2, a=3 leaves a=3 before b=2.
void CommandLine::setParam(std::string key, std::string value) {
    for (auto& [k, v] : params) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    params.emplace_back(std::move(key), std::move(value));
}

}  // namespace tulvane::platform
