#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/config/Config.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"

using namespace tulvane;

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    platform::DeviceProfile profile = platform::DeviceProfile::Device;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            PrintHelp();
            return 0;
        } else if (arg == "--profile" && i + 1 < argc) {
            const std::string value = argv[++i];
            if (value == "simulator") profile = platform::DeviceProfile::Simulator;
            else if (value != "device") {
                std::fprintf(stderr, "tulvane: unknown profile '%s' (device or simulator)\n",
                             value.c_str());
                return 2;
            }
        } else if ((arg == "--frames" || arg == "--screenshot") && i + 1 < argc) {
            ++i;
        } else if (arg != "--headless") {
            std::fprintf(stderr, "tulvane: unknown option '%s' (see --help)\n", arg.c_str());
            return 2;
        }
    }

    platform::DesktopApplication application(profile);
    platform::Runtime::Services services;
    services.application = &application;
    platform::Runtime::Install(services);

    Config::IsMobile = true;
    Config::Init();
    std::printf("Platform: %s, device name: %s, device: %s\n", Config::Platform.c_str(),
                Config::DeviceName.c_str(), Config::IsDevice ? "true" : "false");
    return 0;
}
