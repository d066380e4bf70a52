/*
 * Turns a completed purchase or offer into currency on the player's UserDataObject. process() is
 * the entry: a bag in offer() goes to processOffer(), otherwise action() names a product whose
 * static row supplies the amounts. The result tells the caller whether the last credit went
 * through.
 */
#include "data/persistent/GamePendingBuyDataObject.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "data/persistent/UserDataObject.h"
#include "data/staticdata/GameProductStaticDataObject.h"
#include "framework/analytics/AnalyticsTracker.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {

namespace {

const std::string kPremiumOffer = "premiumoffer";

// Compares whole ids: with the prefix "buycash" and 1 to 6, "buycash6" matches, but "buycash06"
// and "buycash10" do not.
bool InRange(const std::string& id, const std::string& prefix, int first, int last) {
    for (int n = first; n <= last; ++n) {
        if (id == prefix + std::to_string(n)) return true;
    }
    return false;
}

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::shared_ptr<GamePendingBuyDataObject> GamePendingBuyDataObject::Factory(
    const std::string& packageId, const Value& extraData) {
    // The downcast relies on the base returning the object that the passed maker creates.
    return std::static_pointer_cast<GamePendingBuyDataObject>(PendingBuyDataObject::Factory(
        packageId, [] { return std::make_shared<GamePendingBuyDataObject>(); }, extraData));
}

std::shared_ptr<DataContainer> GamePendingBuyDataObject::newInstance() const {
    return std::make_shared<GamePendingBuyDataObject>();
}

bool GamePendingBuyDataObject::processOffer() {
    const Value offer = this->offer();
    const std::string id = Lang::ToText(offer["id"]);
    bool credited = false;
    if (id == kPremiumOffer) {
        // Without a player record nothing is credited and the result stays false.
        if (const auto me = UserDataObject::Me()) {
            credited = me->addPremium(Lang::ToInt32(Lang::ToNumber(offer["amount"])), false,
                                      "fbOffers", Value("PremiumOffers"));
        }
    }
    AnalyticsTracker::sendPurchaseEvent("Monetize:Offer:" + id, Lang::ToNumber(offer["price"]),
                                        "USD");
    return credited;
}

bool GamePendingBuyDataObject::process() {
    if (offer().isBag()) return processOffer();
    const std::string productId = action();
    if (productId.empty()) return false;
    const auto row = GameProductStaticDataObject::Get(productId);
    const auto me = UserDataObject::Me();
    // Leaves before the loop and the event, so an unknown product or a missing player credits
    // nothing and reports no purchase.
    if (!row || !me) return false;

    const std::string id = Lower(productId);
    const std::int32_t times = quantity();
    bool credited = false;
    // With a quantity of 3, "buycash2" adds row->value() three times. A refused credit, or an id
    // outside the ranges below, ends the loop in that round; a quantity of 0 returns false.
    for (std::int32_t n = 0; n < times; ++n) {
        if (InRange(id, "buypremium", 1, 6)) {
            credited = me->addPremium(row->value(), false, "buyPremium", Value(productId));
        } else if (InRange(id, "buycash", 1, 6)) {
            credited = me->addCash(row->value(), false, "buyCash", Value(productId));
        } else if (id == "buybundle1") {
            credited = me->addPremium(row->premiumValue(), false, "buyPremium", Value(productId));
            // addCash stands left of && so that it runs even when the diamonds were refused; the
            // round counts as credited only if both were added.
            credited =
                me->addCash(row->cashValue(), false, "buyCash", Value(productId)) && credited;
        }
        if (!credited) break;
    }
    AnalyticsTracker::sendPurchaseEvent("Monetize:Buy:" + productId, row->amount() * times, "USD");
    return credited;
}

}  // namespace tulvane
