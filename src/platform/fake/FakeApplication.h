/*
 * Answers the application's queries from public fields, so that a test can change an answer
 * between two calls.
 */
#pragma once

#include "platform/runtime/Application.h"

namespace tulvane::platform {

class FakeApplication final : public Application {
public:
    // The profile only gives the starting capabilities; it is not kept, so later changes go
    // through caps.
    explicit FakeApplication(DeviceProfile profile = DeviceProfile::Device)
        : caps(DesktopApplication::CapabilitiesFor(profile)) {}
    Capabilities capabilities() const override { return caps; }
    std::string version() const override { return appVersion; }
    std::string deviceIdentifier() override { return deviceId; }
    std::string signInCredential() override { return credential; }

    Capabilities caps;
    std::string appVersion = "1.0.0";
    std::string deviceId = "0123456789abcdef0123456789abcdef";
    std::string credential = "fake-credential-0123456789abcdef0123456789abcdef";
};

}  // namespace tulvane::platform
