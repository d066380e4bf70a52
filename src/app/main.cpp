#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ScriptedTaps.h"
#include "Tulvane.h"
#include "framework/core/Singleton.h"
#include "framework/core/config/Config.h"
#include "framework/core/device/DeviceManager.h"
#include "framework/data/DataManager.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/PngCodec.h"
#include "platform/runtime/PositionSensor.h"
#include "platform/runtime/SocialSignIn.h"

using namespace tulvane;

namespace {

std::string DefaultStorage() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return std::string(data) + "/tulvane";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tulvane";
}

Value ParamsOf(const platform::CommandLine& line) {
    Value params = Value::NewBag();
    for (const auto& [key, value] : line.params) params.set(key, value);
    return params;
}

platform::FixedPositionSource PositionOf(const platform::CommandLine& line) {
    using Position = platform::CommandLine::Position;
    switch (line.position) {
        case Position::Denied:
            return platform::FixedPositionSource::Refused();
        case Position::Fix:
            return platform::FixedPositionSource::At(line.latitude, line.longitude);
        case Position::None:
            break;
    }
    return platform::FixedPositionSource::NoSensor();
}

// The stand-in's social id is this installation's own, so every run signs in to the
// same social account; its tokens are signed with the key the game server holds.
std::unique_ptr<platform::StandInSocialSignIn> StandInSignIn(platform::Application& application) {
    const std::string socialId =
        "standin-" + platform::Md5::Hex(application.deviceIdentifier()).substr(0, 12);
    return std::make_unique<platform::StandInSocialSignIn>(
        socialId, Main::ReadSigningKey(application.bundleDirectory()));
}

// The player's records live on the server alone: the changes that the exit's save pass
// sent are waited for, a few seconds at most, before the process goes.
void FinishLastSave(platform::DesktopHost& host) {
    constexpr auto kMostWait = std::chrono::seconds(5);
    const auto until = std::chrono::steady_clock::now() + kMostWait;
    const auto saving = [] {
        return Singleton::Exists<DataManager>() && DataManager::Get().savingBeforeExit();
    };
    while (saving() && std::chrono::steady_clock::now() < until) {
        host.loop().turn();
        platform::HttpClient::Default().waitForActivity(std::chrono::milliseconds(10));
    }
}

bool WriteScreenshot(platform::DesktopHost& host, const std::string& path) {
    platform::GlSurface* gl = host.graphics();
    if (!gl) {
        const std::string& reason = host.graphicsError();
        std::fprintf(stderr, "tulvane: screenshot not written: no graphics%s\n",
                     reason.empty() ? "" : (" (" + reason + ")").c_str());
        return false;
    }
    std::string error;
    if (!platform::PngCodec::WriteFile(path, gl->width(), gl->height(), gl->readPixels(), error)) {
        std::fprintf(stderr, "tulvane: screenshot not written: %s\n", error.c_str());
        return false;
    }
    std::printf("Screenshot: %s (%dx%d)\n", path.c_str(), gl->width(), gl->height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = platform::CommandLine::Parse(argc, argv);
    switch (options.outcome()) {
        case platform::CommandLine::Outcome::Help:
            std::puts(platform::CommandLine::HelpText());
            return 0;
        case platform::CommandLine::Outcome::Error:
            std::fprintf(stderr, "%s\n", options.error().c_str());
            return 2;
        case platform::CommandLine::Outcome::Run:
            break;
    }

    platform::DesktopHost host(options.host);
    host.application().setStorageDirectory(options.storage.empty() ? DefaultStorage()
                                                                   : options.storage);
    host.application().setBundleDirectory(options.bundle.empty() ? TULVANE_DEFAULT_BUNDLE
                                                                 : options.bundle);

    platform::FixedPositionSource position = PositionOf(options);
    platform::PositionSensor::InstallSource(&position);
    std::unique_ptr<platform::StandInSocialSignIn> signIn;
    if (options.socialStandIn) {
        signIn = StandInSignIn(host.application());
        platform::SocialSignIn::Install(signIn.get());
    }

    // The GPU display list draws into the host's surface, which the stage offers.
    platform::GlSurface* gl = host.graphics();
    host.stage().setGpuSurface(gl);
    Tulvane game(host.stage(), Value::BagOf({{"parameters", Value::NewBag()},
                                             {"commandLine", ParamsOf(options)}}));
    // The start-up runs inside the boundary: nothing it throws ends the process.
    platform::Dispatch::Run([&] { game.start(); });
    std::printf("Platform: %s, device name: %s, %s\n", Config::Platform.c_str(),
                Config::DeviceName.c_str(), host.windowed() ? "windowed" : "headless");

    if (gl) std::printf("Graphics: %s\n", gl->description().c_str());
    ScriptedTaps taps(host.loop(), host.stage(), options.taps,
                      {options.announce, options.shotsDir});
    host.run(options.frames);
    std::printf("Ran %llu frames\n", static_cast<unsigned long long>(host.loop().turns()));
    const bool written = options.screenshot.empty() || WriteScreenshot(host, options.screenshot);
    // The program ends here: what it keeps for the next start goes to disk first.
    platform::Dispatch::Run([] { DeviceManager::Get().onExiting(); });
    FinishLastSave(host);
    // The managers hook into the host's stage, loop and surface: they go first.
    Singleton::DestroyAll();
    platform::SocialSignIn::Install(nullptr);
    platform::PositionSensor::InstallSource(nullptr);
    return written ? 0 : 1;
}
