#pragma once

#include <functional>
#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"

namespace tulvane {

// The game-analytics adapter: it runs only while the session holds both of the
// service's keys. Its events go to the service's client library, connected as the
// client; without one they are dropped.
class AnalyticsTracker : public Singleton {
    TULVANE_SINGLETON(AnalyticsTracker, Singleton)

public:
    using Client = std::function<void(const Value& event)>;

    explicit AnalyticsTracker(Token token) : Singleton(token) {}
    static AnalyticsTracker& Get() { return Singleton::Get<AnalyticsTracker>(); }

    // A design event: `data` (or a new bag) with `event_id` and `value`.
    void sendCustomEvent(const std::string& id, double value = 1, const Value& data = Value());
    // A business event: `event_id`, `amount` x 100 and `currency`.
    static void sendPurchaseEvent(const std::string& id, double amount,
                                  const std::string& currency);

    void setClient(Client client) { client_ = std::move(client); }

private:
    void send(const std::string& kind, const Value& event) const;

    Client client_;
};

}  // namespace tulvane
