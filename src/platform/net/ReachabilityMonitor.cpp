/*
 * A repeating timer and the HTTP client drive the probes, with inFlight_ holding the one that is
 * still unanswered.
 */
#include "platform/net/ReachabilityMonitor.h"

#include <utility>

namespace tulvane::platform {

ReachabilityMonitor::ReachabilityMonitor(HttpClient& http, TimerService& timers, HttpRequest probe,
                                         int intervalMs)
    : http_(http), probe_(std::move(probe)), timer_(timers, intervalMs, [this] { poll(); }) {
    probe_.maxRedirects = 0;
}

// The pending request's callback holds this object, so it must be cancelled.
ReachabilityMonitor::~ReachabilityMonitor() {
    stop();
}

// A second start while running sends no extra probe.
void ReachabilityMonitor::start() {
    if (running()) return;
    timer_.start();
    poll();
}

void ReachabilityMonitor::stop() {
    timer_.stop();
    if (inFlight_) http_.cancel(*inFlight_);
    inFlight_.reset();
}

void ReachabilityMonitor::poll() {
    if (inFlight_) return;
    inFlight_ = http_.send(probe_, [this](HttpResponse response) { answered(response); });
}

// inFlight_ is cleared and available_ set before onStatus runs, so the callback can call stop or
// read available and find the new state.
void ReachabilityMonitor::answered(const HttpResponse& response) {
    inFlight_.reset();
    const bool reachable = response.ok() || (response.failure == HttpFailure::Status &&
                                             availableStatuses_.count(response.status) > 0);
    available_ = reachable;
    if (onStatus) onStatus(reachable);
}

}  // namespace tulvane::platform
