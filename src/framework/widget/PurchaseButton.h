#pragma once

#include <memory>

#include "framework/purchase/PurchaseData.h"
#include "framework/widget/Button.h"

namespace tulvane {

// A button that buys something with premium currency: its text field "txtCost" shows
// the price; a small one gives the purchase's tip as its tooltip, a large one shows the
// purchase's button text in "txtLabel". A click hands the purchase to the premium-spend
// decision (unless told to skip it), then runs the button's click.
class PurchaseButton : public Button {
public:
    PurchaseButton(ClipPtr clip, bool small, std::shared_ptr<PurchaseData> purchaseData = nullptr,
                   Callback clickCallback = Callback(), bool onConfirmPopup = false);

    void setup(std::shared_ptr<PurchaseData> purchaseData);
    const std::shared_ptr<PurchaseData>& purchaseData() const { return mPurchaseData; }
    void updatePrice();
    bool skipPurchase() const { return mSkipPurchase; }
    void setSkipPurchase(bool skip) { mSkipPurchase = skip; }

protected:
    void updateText() override;
    void click() override;
    virtual void doPurchase();

private:
    std::shared_ptr<PurchaseData> mPurchaseData;
    bool mSmall;
    bool mOnConfirm;
    bool mSkipPurchase = false;
};

}  // namespace tulvane
