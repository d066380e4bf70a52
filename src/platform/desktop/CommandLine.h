#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop/DesktopHost.h"

namespace tulvane::platform {

// The program's command line, read once at start: the options, or the request for
// the help text, or the one message that says what is wrong with it.
class CommandLine {
public:
    enum class Outcome { Run, Help, Error };

    static CommandLine Parse(int argc, const char* const* argv);
    static const char* HelpText();

    Outcome outcome() const { return outcome_; }
    // "tulvane: ..." without a line break; empty unless the outcome is an error.
    const std::string& error() const { return error_; }

    HostOptions host;
    std::uint64_t frames = 0;  // 0: not given, no limit
    std::string screenshot;
    std::string storage;  // empty: the default folder
    std::string bundle;   // empty: the built content
    // "--social standin": the stand-in social-network sign-in; off, the device has none.
    bool socialStandIn = false;
    // The stand-in position sensor: none, access refused, or one fix.
    enum class Position { None, Denied, Fix };
    Position position = Position::None;
    double latitude = 0;
    double longitude = 0;
    // Launch parameters in the order first given; a repeated key keeps its last value.
    std::vector<std::pair<std::string, std::string>> params;
    // Objects to tap, in turn, each once it shows.
    std::vector<std::string> taps;
    // "--announce": the objects' positions are printed, and a real tap is waited for
    // instead of made.
    bool announce = false;
    // A folder for a picture of the frame at the start and with each of those taps.
    std::string shotsDir;

private:
    // Reads the option at argv[i] (and its value, moving i past it); false on an error.
    bool readOption(int argc, const char* const* argv, int& i);
    bool fail(std::string message);
    bool readPosition(std::string_view text);
    void setParam(std::string key, std::string value);

    Outcome outcome_ = Outcome::Run;
    std::string error_;
};

}  // namespace tulvane::platform
