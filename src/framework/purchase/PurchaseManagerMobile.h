#pragma once

#include "framework/purchase/PurchaseManager.h"

namespace tulvane {

// Purchases in the device's platform store. A purchase's callback gets {error_code:
// null, purchaseId} once the store has finished it, or {error_code: -1} for any failure.
// This platform has no store: every purchase fails at once.
class PurchaseManagerMobile : public PurchaseManager {
    TULVANE_SINGLETON(PurchaseManagerMobile, PurchaseManager)

public:
    explicit PurchaseManagerMobile(Token token) : PurchaseManager(token) {}
    static PurchaseManagerMobile& Get() { return Singleton::Get<PurchaseManagerMobile>(); }

    // Connects the store once, where there is one; both arguments are ignored.
    void init(const Value& googlePlayKey = Value(), bool debug = false) override;
    void makePurchase(const std::string& productId, const Callback& callback,
                      const Value& purchaseData = Value()) override;

    bool initialised() const { return mInitialized; }

private:
    static bool StoreAvailable() { return false; }
    void purchaseFailed(const std::string& code);

    Callback mCallback;
    bool mInitialized = false;
};

}  // namespace tulvane
