#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "framework/core/Singleton.h"
#include "framework/graphics/ui/UiComponentClass.h"
#include "framework/purchase/PurchaseData.h"

namespace tulvane {

// The premium-spend decision: a purchase the balance does not cover shows the
// need-more popup, one that asks for confirmation (and does not come from the
// confirmation popup) shows the confirmation popup, any other is carried out. The
// popups show through the display-list UI manager on the popup layer.
//
// Nothing registers it beforehand, so its first `Get` raises the registry's assertion
// for an instance that does not exist yet.
class PremiumUtil : public Singleton {
    TULVANE_SINGLETON(PremiumUtil, Singleton)

public:
    using PremiumAccessor = std::function<std::int32_t()>;

    explicit PremiumUtil(Token token) : Singleton(token) {}
    static PremiumUtil& Get() { return Singleton::GetIfExists<PremiumUtil>(); }

    // The popup classes implement INeedMorePremiumPopup and IPremiumConfirmPopup.
    void setup(PremiumAccessor premiumFunc,
               std::optional<UiComponentClass> needMorePremium = std::nullopt,
               std::optional<UiComponentClass> premiumConfirm = std::nullopt, int popupLayer = 5,
               bool needMorePremiumNew = false);

    static void DoPurchase(PurchaseData& premiumBuyData, bool fromConfirmPopup = false);

private:
    void showNeedMore(PurchaseData& purchase, std::int32_t balance);
    void showConfirm(PurchaseData& purchase);

    PremiumAccessor mPremiumFunc;
    std::optional<UiComponentClass> mNeedMorePremium;
    std::optional<UiComponentClass> mPremiumConfirm;
    int mPopupLayer = 5;
    bool mNeedMorePremiumNew = false;
};

}  // namespace tulvane
