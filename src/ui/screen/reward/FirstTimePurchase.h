#pragma once

#include <memory>
#include <optional>

#include "framework/core/datatypes/Value.h"
#include "ui/screen/GameMenuScreen.h"

namespace tulvane {

class RewardStaticDataObject;
class ui_FirstTimePurchase;

// The discount-code terms, shown on a purchase until the player has accepted them once:
// the agree toggle, the terms page and the confirm that asks the server for the code.
// Back leads to the offer it was opened from.
class FirstTimePurchase : public GameMenuScreen {
public:
    FirstTimePurchase();
    explicit FirstTimePurchase(std::shared_ptr<ui_FirstTimePurchase> layout);
    ~FirstTimePurchase() override;

    static FirstTimePurchase& Show(const std::shared_ptr<RewardStaticDataObject>& reward);
    static FirstTimePurchase* Hide();
    static FirstTimePurchase& Get();

    void setup(const std::shared_ptr<RewardStaticDataObject>& reward);
    void onShow() override;
    void onHide() override;

    const std::shared_ptr<ui_FirstTimePurchase>& layout() const { return mAsset; }
    const std::shared_ptr<RewardStaticDataObject>& reward() const { return mReward; }
    bool agreed() const { return mAgree; }

protected:
    std::optional<ScreenClass> screenClass() const override {
        return ScreenClass::Of<FirstTimePurchase>();
    }

private:
    void setAgree(bool on);
    void onAgreeClick();
    void onConfirmClick();
    void onViewTermsClick();
    void onDiscountCode(const Value& answer);

    std::shared_ptr<RewardStaticDataObject> mReward;
    bool mAgree = false;
    bool mWaiting = false;
    std::shared_ptr<ui_FirstTimePurchase> mAsset;
};

}  // namespace tulvane
