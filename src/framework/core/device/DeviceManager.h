#pragma once

#include <string>

#include "framework/core/Singleton.h"
#include "platform/runtime/Signal.h"

namespace tulvane {

// The application's life cycle (activate, deactivate, suspend, exit), the device
// identifier and the application version. Rendering and analytics live above this
// layer: they listen to the life-cycle events, connected at start-up.
class DeviceManager : public Singleton {
    TULVANE_SINGLETON(DeviceManager, Singleton)

public:
    explicit DeviceManager(Token token) : Singleton(token) {}
    ~DeviceManager() override;
    static DeviceManager& Get() { return Singleton::Get<DeviceManager>(); }

    void init();
    virtual void onActivate();
    virtual void onDeactivate();
    virtual void onExiting();
    virtual void onSuspend();

    const std::string& deviceId() const { return mDeviceId; }
    // The installation's secret for signing in to the guest account of the device id;
    // read at each call, never traced.
    std::string signInCredential() const;
    // "v" + the application's version number, read at each call.
    std::string appVersion() const;

    // Emitted by the handlers above, after their own work.
    platform::Signal<> activated;
    platform::Signal<> deactivated;
    platform::Signal<> suspended;
    platform::Signal<> exiting;

private:
    std::string findDeviceId() const;
    void traceEvent(const std::string& text) const;

    std::string mDeviceId;
    bool hooked_ = false;
    unsigned long long activateHook_ = 0, deactivateHook_ = 0, suspendHook_ = 0;
};

}  // namespace tulvane
