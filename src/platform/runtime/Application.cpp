#include "platform/runtime/Application.h"

#include <sys/utsname.h>


namespace tulvane::platform {

DesktopApplication::DesktopApplication(DeviceProfile profile)
    : profile_(profile), caps_(CapabilitiesFor(profile)) {}

std::string DesktopApplication::version() const { return TULVANE_VERSION; }

void DesktopApplication::setKeepAwake(bool on) {
    Application::setKeepAwake(on);
    if (keepAwakeHook) keepAwakeHook(on);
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
