#pragma once

namespace tulvane {

class PurchaseData;

// What the premium-spend decision asks of its confirmation popup: to show the purchase
// it would confirm.
class IPremiumConfirmPopup {
public:
    virtual ~IPremiumConfirmPopup() = default;
    virtual void setup(PurchaseData& purchase) = 0;
};

}  // namespace tulvane
