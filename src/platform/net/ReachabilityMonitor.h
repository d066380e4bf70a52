#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/runtime/Timers.h"

namespace tulvane::platform {

// Polls one address over HTTP and reports after each answer whether it was reachable:
// a 2xx answer, or an answer whose status is among the ones added as reachable (a
// redirect, say: the probe never follows one). Any other answer or a failed request
// reports it unreachable. The first probe goes out at `start`, then one per interval;
// a probe still on its way when the next is due is not doubled.
//
// Answers come through the HTTP client's pump and the timer through the main loop, so
// `onStatus` runs on the main thread like everything else.
class ReachabilityMonitor {
public:
    ReachabilityMonitor(HttpClient& http, TimerService& timers, HttpRequest probe, int intervalMs);
    ~ReachabilityMonitor();
    ReachabilityMonitor(const ReachabilityMonitor&) = delete;
    ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

    void addAvailableStatus(long status) { availableStatuses_.insert(status); }
    void start();
    void stop();
    bool running() const { return timer_.running(); }
    // The last report; none before the first answer.
    std::optional<bool> available() const { return available_; }

    // Called with each report.
    std::function<void(bool available)> onStatus;

private:
    void poll();
    void answered(const HttpResponse& response);

    HttpClient& http_;
    HttpRequest probe_;
    RepeatingTimer timer_;
    std::set<long> availableStatuses_;
    std::optional<HttpClient::Id> inFlight_;
    std::optional<bool> available_;
};

}  // namespace tulvane::platform
