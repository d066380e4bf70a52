/*
 * Decides what happens when the player wants to spend premium currency: show what is missing, ask
 * for confirmation, or carry out the purchase. DoPurchase reads the balance through the accessor
 * given to setup, so setup has to come first. The need-more popup receives a callback that leads
 * on to the confirmation. A popup class left unset makes its step end silently, without executing
 * the purchase.
 */
#include "framework/purchase/PremiumUtil.h"

#include "framework/core/debug/Debug.h"
#include "framework/graphics/ui/UiManager.h"
#include "framework/purchase/INeedMorePremiumPopup.h"
#include "framework/purchase/IPremiumConfirmPopup.h"

namespace tulvane {

void PremiumUtil::setup(PremiumAccessor premiumFunc,
                        std::optional<UiComponentClass> needMorePremium,
                        std::optional<UiComponentClass> premiumConfirm, int popupLayer,
                        bool needMorePremiumNew) {
    mPremiumFunc = std::move(premiumFunc);
    mNeedMorePremium = std::move(needMorePremium);
    mPremiumConfirm = std::move(premiumConfirm);
    mPopupLayer = popupLayer;
    mNeedMorePremiumNew = needMorePremiumNew;
}

void PremiumUtil::DoPurchase(PurchaseData& premiumBuyData, bool fromConfirmPopup) {
    PremiumUtil& util = Get();
    if (!util.mPremiumFunc) {
        Debug::Error("Premium Util was not setup with a proper premium currency accessor!");
        return;
    }
    const std::int32_t balance = util.mPremiumFunc();
    // A price equal to the balance is affordable. The balance test also applies to calls from the
    // confirmation popup, whose flag merely stops a second confirmation.
    if (premiumBuyData.price() > balance) {
        util.showNeedMore(premiumBuyData, balance);
    } else if (premiumBuyData.showConfirm() && !fromConfirmPopup) {
        util.showConfirm(premiumBuyData);
    } else {
        premiumBuyData.execute();
    }
}

void PremiumUtil::showNeedMore(PurchaseData& purchase, std::int32_t balance) {
    if (!mNeedMorePremium) return;
    auto* popup =
        dynamic_cast<INeedMorePremiumPopup*>(UiManager::Get().show(*mNeedMorePremium, mPopupLayer));
    if (!popup) return;
    // The callback keeps a bare pointer, so the purchase must live until the popup can no longer
    // call it.
    PurchaseData* held = &purchase;
    const Callback onMore = Callback::Keyed(held, [held] { Get().showConfirm(*held); });
    if (mNeedMorePremiumNew)
        popup->setup(true, purchase.price(), onMore);
    else
        popup->setup(purchase.price() - balance, onMore);
}

void PremiumUtil::showConfirm(PurchaseData& purchase) {
    if (!mPremiumConfirm) return;
    auto* popup =
        dynamic_cast<IPremiumConfirmPopup*>(UiManager::Get().show(*mPremiumConfirm, mPopupLayer));
    // The cast gives null for a missing popup or one without this interface, and setup is then
    // skipped.
    if (popup) popup->setup(purchase);
}

}  // namespace tulvane
