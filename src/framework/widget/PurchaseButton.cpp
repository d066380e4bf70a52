/*
 * Adds a price, a tip or label, and a purchase step to the button. Text is refreshed through the
 * updateText override, which the base's update also calls, and a click runs the purchase before
 * the ordinary callbacks.
 */
#include "framework/widget/PurchaseButton.h"

#include "framework/core/debug/Debug.h"
#include "framework/purchase/PremiumUtil.h"
#include "platform/display/TextBox.h"

namespace tulvane {

namespace {

void ShowBold(const UiComponent::ClipPtr& clip, const char* child, const std::string& text,
              const platform::display::TextFormat& bold) {
    auto field = std::dynamic_pointer_cast<platform::display::TextBox>(clip->childByName(child));
    if (!field) return;
    field->setDefaultTextFormat(bold);
    field->setText(text);
}

}  // namespace

PurchaseButton::PurchaseButton(ClipPtr clip, bool small, std::shared_ptr<PurchaseData> purchaseData,
                               Callback clickCallback, bool onConfirmPopup)
    : Button(std::move(clip), std::nullopt, std::move(clickCallback), std::nullopt,
             SOUND_TYPE_BUTTON),
      mSmall(small),
      mOnConfirm(onConfirmPopup) {
    // The base constructor's update could not reach this class's updateText, so the price first
    // appears through setup. Without data that waits for a later call.
    if (purchaseData) setup(std::move(purchaseData));
}

void PurchaseButton::setup(std::shared_ptr<PurchaseData> purchaseData) {
    mPurchaseData = std::move(purchaseData);
    updateText();
}

void PurchaseButton::updatePrice() {
    updateText();
}

void PurchaseButton::updateText() {
    Button::updateText();
    // Runs on every refresh of the button, including those before any purchase is set, when only
    // the base label is filled in.
    if (!mPurchaseData || !clip()) return;
    ShowBold(clip(), "txtCost", std::to_string(mPurchaseData->price()), mTextFormatBold);
    if (mSmall)
        setTipText(mPurchaseData->tipText());
    else
        ShowBold(clip(), "txtLabel", mPurchaseData->btnText(), mTextFormatBold);
}

void PurchaseButton::click() {
    if (!mPurchaseData) {
        Debug::Error("purchase button clicked with no buy data set");
    } else if (enabled() && !mSkipPurchase) {
        const auto watch = lifeWatch();
        doPurchase();
        // The purchase may have ended the button, in which case the base click must not touch it.
        if (!alive(watch)) return;
    }
    // Reached without purchase data as well, so the click callbacks still run after the error is
    // logged.
    Button::click();
}

void PurchaseButton::doPurchase() {
    // Held while the purchase runs: its effect may set up the button anew.
    const std::shared_ptr<PurchaseData> purchase = mPurchaseData;
    PremiumUtil::DoPurchase(*purchase, mOnConfirm);
}

}  // namespace tulvane
