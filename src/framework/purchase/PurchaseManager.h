#pragma once

#include <string>

#include "framework/core/Singleton.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/utils/functionUtil/Callback.h"

namespace tulvane {

// Purchases on the web road: the page's payment of a pending buy on the social
// network, the game portal and the portal of platform "yh", the page's payment widget
// elsewhere. Connected at boot; nothing in the game starts one.
class PurchaseManager : public Singleton {
    TULVANE_SINGLETON(PurchaseManager, Singleton)

public:
    explicit PurchaseManager(Token token) : Singleton(token) {}
    static PurchaseManager& Get() { return Singleton::Get<PurchaseManager>(); }

    virtual void init(const Value& googlePlayKey = Value(), bool debug = false);
    // The callback gets the purchase's result; `purchaseData` holds what the road needs
    // (a pending buy under `pendingBuy`, or the widget's `currency`, `amount` and
    // `description`).
    virtual void makePurchase(const std::string& productId, const Callback& callback,
                              const Value& purchaseData = Value());
};

}  // namespace tulvane
