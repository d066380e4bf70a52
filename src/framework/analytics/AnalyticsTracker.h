#pragma once

#include <functional>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The game-analytics adapter over the service's client library
// (platform::GameAnalyticsClient). It runs only while the session holds both of the
// service's keys, which are deployment settings; without them every operation is
// silently skipped.
class AnalyticsTracker : public Singleton {
    TULVANE_SINGLETON(AnalyticsTracker, Singleton)

public:
    static inline const std::string SEVERITY_CRITICAL = "critical";
    static inline const std::string SEVERITY_ERROR = "error";
    static inline const std::string SEVERITY_WARNING = "warning";
    static inline const std::string SEVERITY_INFO = "info";
    static inline const std::string SEVERITY_DEBUG = "debug";
    static inline const std::string CURRENCY_DOLLARS = "USD";
    static inline const std::string CURRENCY_PREMIUM = "Premium";

    explicit AnalyticsTracker(Token token) : Singleton(token) {}
    static AnalyticsTracker& Get() { return Singleton::Get<AnalyticsTracker>(); }

    // Starts the library with the keys, the build (this text, else the platform's
    // name), the MD5 of the player's id and the session's analytics session; keeps the
    // library's session id in the session and reports logged errors from then on.
    void init(const std::string& buildVersion = "");
    // A design event: `data` (or a new bag) with `event_id` and `value`.
    void sendCustomEvent(const std::string& id, double value = 1, const Value& data = Value());
    // The platform, device and operating system, and with a social profile the gender,
    // birth year and friend count.
    void sendUserEvent();
    // A business event: `event_id`, `amount` x 100 and `currency`.
    static void sendPurchaseEvent(const std::string& id, double amount,
                                  const std::string& currency);
    // An error event, only while the global error state is not set.
    void sendMessageEvent(const std::string& message, const std::string& severity = SEVERITY_ERROR);
    // The error manager's log callback: a handled error as "error", else "warning".
    void sendMessageCallback(const std::string& message, bool isFatal);

    // The player's friend count, from the data store (which sits above this layer);
    // connected at start-up.
    static inline std::function<int()> FriendCount;

    // The build name of `init` without a build text.
    static std::string PlatformName();

private:
    void send(const std::string& kind, const Value& event) const;
};

}  // namespace tulvane
