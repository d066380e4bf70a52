/*
 * Runs the program from a command line to an exit code. The options are parsed first into one
 * struct, from which the desktop host, its folders and the game's launch parameters are set. The
 * host must exist before the game and outlive it, since the game is built on its stage; then the
 * game starts, the host runs the frames, and a screenshot is taken while the surface still stands.
 * The exit code is 0 on success or help, 1 for a screenshot that could not be written and 2 for a
 * bad command line.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Tulvane.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/PngCodec.h"

using namespace tulvane;

namespace {

struct Options {
    platform::HostOptions host;
    std::uint64_t frames = 0;
    std::string screenshot;
    // Left empty, it makes main fall back to DefaultStorage.
    std::string storage;
    std::string bundle = TULVANE_DEFAULT_BUNDLE;
    Value params = Value::NewBag();
};

// An unset or empty variable falls through to the next: XDG_DATA_HOME=/data gives /data/tulvane,
// else HOME=/home/me gives /home/me/.local/share/tulvane, and with neither the path starts at the
// current folder.
std::string DefaultStorage() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return std::string(data) + "/tulvane";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tulvane";
}

void PrintHelp() {
    std::puts(
        "Usage: tulvane [options]\n"
        "  --profile device|simulator  present the program as a phone (default) or as the\n"
        "                              runtime's simulator of one\n"
        "  --headless                  no window, even with a display\n"
        "  --frames N                  run N frames, then exit\n"
        "  --screenshot FILE           write the last frame as PNG at exit\n"
        "  --storage DIR               the application's storage folder\n"
        "                              (default: $XDG_DATA_HOME/tulvane)\n"
        "  --bundle DIR                the application bundle (default: the built content)\n"
        "  --param KEY=VALUE           a launch parameter over the embedded ones (repeatable)\n"
        "  --help                      this text");
}

// Returns 0 to go on, else the exit code (1 for --help, 2 for a bad command line).
int ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i onto it, so the loop does not read it again as an
        // option; null when the option stands last. Each call consumes one argument, so an option
        // calls it once.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help") {
            PrintHelp();
            return 1;
        } else if (arg == "--headless") {
            options.host.headless = true;
        } else if (arg == "--profile") {
            const char* v = value();
            if (v && std::string(v) == "simulator")
                options.host.profile = platform::DeviceProfile::Simulator;
            else if (!v || std::string(v) != "device") {
                std::fprintf(stderr, "tulvane: --profile takes device or simulator\n");
                return 2;
            }
        } else if (arg == "--frames") {
            const char* v = value();
            char* end = nullptr;
            const long long n = v ? std::strtoll(v, &end, 10) : -1;
            // A number must reach the end of the text: 12x stops at x and is refused, as are -3
            // and a missing value. The null test comes first because end is still null then.
            if (!v || *end != '\0' || n < 0) {
                std::fprintf(stderr, "tulvane: --frames takes a whole number of frames\n");
                return 2;
            }
            options.frames = static_cast<std::uint64_t>(n);
        } else if (arg == "--screenshot") {
            const char* v = value();
            if (!v) {
                std::fprintf(stderr, "tulvane: --screenshot takes a file name\n");
                return 2;
            }
            options.screenshot = v;
        } else if (arg == "--storage" || arg == "--bundle") {
            const char* v = value();
            if (!v || !*v) {
                std::fprintf(stderr, "tulvane: %s takes a folder\n", arg.c_str());
                return 2;
            }
            (arg == "--storage" ? options.storage : options.bundle) = v;
        } else if (arg == "--param") {
            const char* v = value();
            const std::string pair = v ? v : "";
            const auto eq = pair.find('=');
            // The split is at the first '=': a=b=c gives key a and value b=c, a= gives an empty
            // value, and =b or a text without '=' is refused.
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "tulvane: --param takes KEY=VALUE, got '%s'\n", pair.c_str());
                return 2;
            }
            options.params.set(pair.substr(0, eq), pair.substr(eq + 1));
        } else {
            std::fprintf(stderr, "tulvane: unknown option '%s' (see --help)\n", arg.c_str());
            return 2;
        }
    }
    return 0;
}

bool WriteScreenshot(platform::GlSurface& gl, const std::string& path) {
    std::string error;
    // The reason for a failure comes back in error and goes to stderr; main turns the false into
    // exit code 1.
    if (!platform::PngCodec::WriteFile(path, gl.width(), gl.height(), gl.readPixels(), error)) {
        std::fprintf(stderr, "tulvane: screenshot not written: %s\n", error.c_str());
        return false;
    }
    std::printf("Screenshot: %s (%dx%d)\n", path.c_str(), gl.width(), gl.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Help ends the program too, but as a success, so its 1 becomes 0.
    if (int code = ParseArguments(argc, argv, options)) return code == 1 ? 0 : code;

    platform::DesktopHost host(options.host);
    host.application().setStorageDirectory(options.storage.empty() ? DefaultStorage()
                                                                   : options.storage);
    host.application().setBundleDirectory(options.bundle);

    // The GPU display list draws into the host's surface, which the stage offers.
    platform::GlSurface* gl = host.graphics();
    host.stage().setGpuSurface(gl);
    // Declared after the host, so it is destroyed before the host when main returns.
    Tulvane game(host.stage(),
                 Value::BagOf({{"parameters", Value::NewBag()}, {"commandLine", options.params}}));
    // The start-up runs inside the boundary: nothing it throws ends the process.
    platform::Dispatch::Run([&] { game.start(); });
    std::printf("Platform: %s, device name: %s, %s\n", Config::Platform.c_str(),
                Config::DeviceName.c_str(), host.windowed() ? "windowed" : "headless");

    if (gl) std::printf("Graphics: %s\n", gl->description().c_str());
    host.run(options.frames);
    std::printf("Ran %llu frames\n", static_cast<unsigned long long>(host.loop().turns()));
    // Read after the last frame. Without a surface or a file name no picture is written and the
    // exit code stays 0.
    const bool written =
        !gl || options.screenshot.empty() || WriteScreenshot(*gl, options.screenshot);
    // The managers hook into the host's stage, loop and surface: they go first.
    Singleton::DestroyAll();
    return written ? 0 : 1;
}
