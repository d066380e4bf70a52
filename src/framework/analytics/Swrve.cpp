#include "framework/analytics/Swrve.h"

#include <cctype>

#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {

std::string Swrve::WordsOnly(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') out += c;
    }
    return out;
}

Value Swrve::Now() {
    return Value(static_cast<double>(SessionData::Get().currentTimeStamp()));
}

void Swrve::record(const Value& event) const {
    if (!Config::IsMobile) return;
    if (uploader_) uploader_(event);
}

void Swrve::trackEvent(const std::string& name, const Value& data, const Value& subtype1,
                       const Value& subtype2, const Value& subtype3) {
    std::string full;
    for (const Value* subtype : {&subtype1, &subtype2, &subtype3}) {
        if (subtype->isNone()) continue;
        full += WordsOnly(Lang::ToText(*subtype)) + ".";
    }
    full += WordsOnly(name);
    Value payload = data;
    if (data.isNumber()) payload = Value::BagOf({{"value", data}});
    if (data.isNone()) payload = Value::NewBag();
    record(
        Value::BagOf({{"type", "event"}, {"time", Now()}, {"name", full}, {"payload", payload}}));
}

void Swrve::trackPurchase(const std::string& item, double cost, const std::string& currency,
                          const Value& payloadObj) {
    (void)payloadObj;
    record(Value::BagOf({{"type", "purchase"},
                         {"time", Now()},
                         {"item", item},
                         {"currency", currency},
                         {"cost", Lang::NumberToText(cost)},
                         {"quantity", "1"}}));
}

void Swrve::trackCurrencyGiven(double amount, const std::string& currency,
                               const Value& payloadObj) {
    record(Value::BagOf({{"type", "currency_given"},
                         {"time", Now()},
                         {"given_currency", currency},
                         {"given_amount", Lang::NumberToText(amount)},
                         {"swrve_payload", payloadObj.isNone() ? Value::NewBag() : payloadObj}}));
}

}  // namespace tulvane
