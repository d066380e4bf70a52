#include "platform/runtime/Application.h"

#include <sys/utsname.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/HexText.h"
#include "platform/runtime/RandomSource.h"

namespace tulvane::platform {

DesktopApplication::DesktopApplication(DeviceProfile profile)
    : profile_(profile), caps_(CapabilitiesFor(profile)) {}

std::string DesktopApplication::version() const {
    return TULVANE_VERSION;
}

void DesktopApplication::setKeepAwake(bool on) {
    Application::setKeepAwake(on);
    if (keepAwakeHook) keepAwakeHook(on);
}

std::string DesktopApplication::deviceIdentifier() {
    if (!deviceId_.empty()) return deviceId_;
    namespace fs = std::filesystem;
    const fs::path file =
        fs::path(storageDirectory().empty() ? "." : storageDirectory()) / "install-id";
    std::ifstream in(file);
    std::string id;
    if (in >> id && id.size() == 32) return deviceId_ = id;
    unsigned char bytes[16];
    SecureRandom::Fill(bytes, sizeof bytes);
    id = HexText::Of(bytes, sizeof bytes);
    // Written aside and renamed, so a cut write never leaves half an id behind.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << id;
    }
    fs::rename(temp, file, ec);
    return deviceId_ = id;
}

Capabilities DesktopApplication::CapabilitiesFor(DeviceProfile profile) {
    utsname info{};
    std::string system = "Linux", release, machine = "unknown";
    if (uname(&info) == 0) {
        system = info.sysname;
        release = info.release;
        machine = info.machine;
    }
    Capabilities caps;
    caps.os = system + (release.empty() ? "" : " " + release) + " " + machine;
    caps.manufacturer = profile == DeviceProfile::Simulator
                            ? std::string(kRuntimeVendor) + " " + system
                            : system + " " + machine;
    caps.playerType = "Desktop";
    return caps;
}

}  // namespace tulvane::platform
