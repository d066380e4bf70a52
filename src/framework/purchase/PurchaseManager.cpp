/*
 * Sends a web purchase down one of two roads in SocialManager, chosen by the session's platform
 * code. The product id plays no part in either.
 */
#include "framework/purchase/PurchaseManager.h"

#include "framework/core/SessionData.h"
#include "framework/core/debug/Debug.h"
#include "framework/data/PendingBuyDataObject.h"
#include "framework/social/SocialManager.h"

namespace tulvane {

void PurchaseManager::init(const Value&, bool) {}

void PurchaseManager::makePurchase(const std::string&, const Callback& callback,
                                   const Value& purchaseData) {
    const std::string platform = SessionData::Get().platform();
    if (platform == "fb" || platform == "kg" || platform == "yh") {
        // The cast also gives null for an instance of another type. That case ends below with the
        // assertion, and the callback is not called.
        const auto pendingBuy = std::dynamic_pointer_cast<PendingBuyDataObject>(
            purchaseData["pendingBuy"].asInstance());
        if (!pendingBuy) {
            Debug::Assert(false, "Invalid purchase data for FB or KG", Debug::LEVEL_ERROR);
            return;
        }
        SocialManager::Get().doCreditPendingBuy(pendingBuy, callback);
        return;
    }
    // Each platform code not listed above ends here, and no pending buy is needed.
    SocialManager::Get().doPortalPurchaseBuy(purchaseData["currency"], purchaseData["amount"],
                                             purchaseData["description"], callback);
}

}  // namespace tulvane
