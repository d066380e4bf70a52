#include "framework/analytics/AnalyticsTracker.h"

#include "framework/core/SessionData.h"
#include "framework/core/utils/ObjectUtil.h"

namespace tulvane {

void AnalyticsTracker::send(const std::string& kind, const Value& event) const {
    if (!SessionData::Get().hasGaf() || !client_) return;
    event.set("category", kind);
    client_(event);
}

void AnalyticsTracker::sendCustomEvent(const std::string& id, double value, const Value& data) {
    const Value event = data.isBag() ? ObjectUtil::Copy(data) : Value::NewBag();
    event.set("event_id", id);
    event.set("value", value);
    send("design", event);
}

void AnalyticsTracker::sendPurchaseEvent(const std::string& id, double amount,
                                         const std::string& currency) {
    Get().send("business",
               Value::BagOf({{"event_id", id}, {"amount", amount * 100}, {"currency", currency}}));
}

}  // namespace tulvane
