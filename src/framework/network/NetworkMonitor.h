#pragma once

#include <memory>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/utils/functionUtil/Callback.h"
#include "framework/core/utils/functionUtil/CallbackList.h"

namespace tulvane {

namespace platform {
class ReachabilityMonitor;
}

// Whether the network is up, from a probe of a web address every 5000 ms over the
// shared HTTP client; every save pass with something to send asks it first. The probe
// runs from the first `setup` for the rest of the process.
class NetworkMonitor : public Singleton {
    TULVANE_SINGLETON(NetworkMonitor, Singleton)

public:
    static constexpr int POLL_INTERVAL_MS = 5000;
    // The address probed unless the launch parameter "reachabilityUrl" names another.
    static inline const std::string DEFAULT_PROBE_URL = "https://example.com/";

    explicit NetworkMonitor(Token token);
    ~NetworkMonitor() override;
    static NetworkMonitor& Get() { return Singleton::Get<NetworkMonitor>(); }

    // With a callback, adds it to the status-change callbacks; without one, becomes one
    // of the data store's network checks. The first call starts the probe.
    void setup(const Callback& statusChangeCallback = nullptr);
    Callback addStatusChangeCallback(Callback callback) {
        return mStatusChangeCallbackList.add(std::move(callback));
    }
    bool removeStatusChangeCallback(const Callback& callback) {
        return mStatusChangeCallbackList.remove(callback);
    }

    bool checkIsOnline() const { return mOnline; }
    bool online() const { return mOnline; }
    void setOnline(bool online) { mOnline = online; }

private:
    void startProbe();
    void onStatus(bool available);

    std::unique_ptr<platform::ReachabilityMonitor> mMonitor;
    bool mOnline = true;
    CallbackList mStatusChangeCallbackList;
};

}  // namespace tulvane
