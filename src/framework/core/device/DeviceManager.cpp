#include "framework/core/device/DeviceManager.h"

#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

DeviceManager::~DeviceManager() {
    if (!hooked_) return;
    auto& app = platform::Runtime::application();
    app.activated.disconnect(activateHook_);
    app.deactivated.disconnect(deactivateHook_);
    app.suspended.disconnect(suspendHook_);
}

void DeviceManager::init() {
    auto& app = platform::Runtime::application();
    if (!hooked_) {
        activateHook_ = app.activated.connect([this] { onActivate(); });
        deactivateHook_ = app.deactivated.connect([this] { onDeactivate(); });
        suspendHook_ = app.suspended.connect([this] { onSuspend(); });
        hooked_ = true;
    }
    if (SessionData::Get().devMode()) app.setKeepAwake(true);
    mDeviceId = findDeviceId();
    // The guest account is derived from the id: the trace shows only enough to tell
    // two installations apart.
    platform::Runtime::diagnostics().trace("Device id: " + mDeviceId.substr(0, 4) + "...");
    app.setAudioPlaybackMode("ambient");
}

std::string DeviceManager::findDeviceId() const {
    // Network interface names differ on every kind of host, so an address search
    // would give many devices the same empty id, and with it the same account. The
    // runtime keeps a random id per installation instead.
    return platform::Runtime::application().deviceIdentifier();
}

std::string DeviceManager::signInCredential() const {
    return platform::Runtime::application().signInCredential();
}

std::string DeviceManager::appVersion() const {
    return "v" + platform::Runtime::application().version();
}

void DeviceManager::traceEvent(const std::string& text) const {
    Debug::DTrace(this, text);
}

void DeviceManager::onActivate() {
    traceEvent("MOBILE EVENT: Event.ACTIVATE");
    if (SessionData::Get().devMode()) platform::Runtime::application().setKeepAwake(true);
    activated.emit();
}

void DeviceManager::onDeactivate() {
    traceEvent("MOBILE EVENT: Event.DEACTIVATE");
    if (SessionData::Get().devMode()) platform::Runtime::application().setKeepAwake(false);
    deactivated.emit();
}

void DeviceManager::onSuspend() {
    traceEvent("MOBILE EVENT: Event.SUSPEND");
    suspended.emit();
}

void DeviceManager::onExiting() {
    traceEvent("MOBILE EVENT: Event.EXITING");
    exiting.emit();
}

}  // namespace tulvane
