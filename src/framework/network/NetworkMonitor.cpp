/*
 * Keeps one online flag current from a repeated HEAD request and tells the listeners only when it
 * flips. `setup` registers a listener or the save check, then starts the probe if none exists; the
 * probe's results arrive in `onStatus`, which updates the flag before the callbacks run.
 */
#include "framework/network/NetworkMonitor.h"

#include "framework/core/SessionData.h"
#include "framework/data/DataManager.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

// A redirect of the probed address still says the network is up.
constexpr long kRedirect = 302;

}  // namespace

NetworkMonitor::NetworkMonitor(Token token) : Singleton(token) {}

NetworkMonitor::~NetworkMonitor() = default;

void NetworkMonitor::setup(const Callback& statusChangeCallback) {
    if (statusChangeCallback) {
        addStatusChangeCallback(statusChangeCallback);
    } else {
        DataManager::Get().addNetworkCheck(Callback::Member(this, &NetworkMonitor::checkIsOnline));
    }
    if (!mMonitor) startProbe();
}

void NetworkMonitor::startProbe() {
    std::string url = SessionData::Get().text("reachabilityUrl");
    if (url.empty()) url = DEFAULT_PROBE_URL;
    auto probe = platform::HttpRequest::Head(url);
    // Redirects are not followed, so a 302 arrives as the final status, which is why it is added
    // to the available ones below.
    probe.maxRedirects = 0;
    mMonitor = std::make_unique<platform::ReachabilityMonitor>(platform::HttpClient::Default(),
                                                               platform::Runtime::timers(),
                                                               std::move(probe), POLL_INTERVAL_MS);
    mMonitor->addAvailableStatus(kRedirect);
    const Callback report = Callback::Member(this, &NetworkMonitor::onStatus);
    mMonitor->onStatus = [report](bool available) { report.invoke(Value(available)); };
    mMonitor->start();
}

void NetworkMonitor::onStatus(bool available) {
    // The flag starts as true, so a first successful probe is silent while a first failed one is
    // reported.
    if (available == mOnline) return;
    mOnline = available;
    mStatusChangeCallbackList.callWithContext(Value(mOnline));
}

}  // namespace tulvane
