#pragma once

#include "platform/runtime/Application.h"

namespace tulvane::platform {

class FakeApplication final : public Application {
public:
    explicit FakeApplication(DeviceProfile profile = DeviceProfile::Device)
        : caps(DesktopApplication::CapabilitiesFor(profile)) {}
    Capabilities capabilities() const override { return caps; }
    std::string version() const override { return appVersion; }

    Capabilities caps;
    std::string appVersion = "1.0.0";
};

}  // namespace tulvane::platform
