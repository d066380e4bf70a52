#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/config/Config.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/PngFile.h"

using namespace tulvane;

namespace {

struct Options {
    platform::HostOptions host;
    std::uint64_t frames = 0;
    std::string screenshot;
};

void PrintHelp() {
    std::puts(
        "Usage: tulvane [options]\n"
        "  --profile device|simulator  present the program as a phone (default) or as the\n"
        "                              runtime's simulator of one\n"
        "  --headless                  no window, even with a display\n"
        "  --frames N                  run N frames, then exit\n"
        "  --screenshot FILE           write the last frame as PNG at exit\n"
        "  --help                      this text");
}

// Returns 0 to go on, else the exit code (1 for --help, 2 for a bad command line).
int ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        } else {
            std::fprintf(stderr, "tulvane: unknown option '%s' (see --help)\n", arg.c_str());
            return 2;
        }
    }
    return 0;
}

bool WriteScreenshot(platform::GlSurface& gl, const std::string& path) {
    std::string error;
    if (!platform::PngFile::WriteRgba(path, gl.width(), gl.height(), gl.readPixels(), error)) {
        std::fprintf(stderr, "tulvane: screenshot not written: %s\n", error.c_str());
        return false;
    }
    std::printf("Screenshot: %s (%dx%d)\n", path.c_str(), gl.width(), gl.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = ParseArguments(argc, argv, options)) return code == 1 ? 0 : code;

    platform::DesktopHost host(options.host);
    Config::IsMobile = true;
    Config::Init();
    std::printf("Platform: %s, device name: %s, %s\n", Config::Platform.c_str(),
                Config::DeviceName.c_str(), host.windowed() ? "windowed" : "headless");

    platform::GlSurface* gl = host.graphics();
    if (gl) {
        std::printf("Graphics: %s\n", gl->description().c_str());
        host.loop().render = [&] {
            gl->makeCurrent();
            glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer());
            glViewport(0, 0, gl->width(), gl->height());
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            gl->present();
        };
    }
    host.run(options.frames);
    std::printf("Ran %llu frames\n", static_cast<unsigned long long>(host.loop().turns()));
    if (gl && !options.screenshot.empty() && !WriteScreenshot(*gl, options.screenshot)) return 1;
    return 0;
}
