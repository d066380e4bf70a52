/*
 * Shows one bought code and runs its refund. Show() brings the screen up and then calls setup(),
 * which fills the layout and installs the opener's Back callback; onHide() clears it. A refund
 * goes out through GameActionManager, and its answer comes back to onRefund(), which credits the
 * points, asks for a save and moves on to the history. The popup handlers share one tween, mFade,
 * to dim and restore the description.
 */
#include "ui/screen/reward/DiscountCodeScreen.h"

#include <string>

#include "comm/GameActionManager.h"
#include "data/manager/GameDataManager.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuTween.h"
#include "play/ui/VendorDetailPopup.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_PromoCode.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/reward/DiscountCodeAnswer.h"
#include "ui/screen/reward/RewardHistoryScreen.h"

namespace tulvane {

DiscountCodeScreen::DiscountCodeScreen()
    : DiscountCodeScreen(std::make_shared<ui_PromoCode>(false, true)) {}

// The base is built before the members, so it gets its copy of the layout pointer before the move
// empties the parameter.
DiscountCodeScreen::DiscountCodeScreen(std::shared_ptr<ui_PromoCode> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    auto& l = *mAsset;
    l.mc0_PromoCodeTopCenterGroup_mcContent_btnSendCode_txtLabel->setText(SEND_CODE_LABEL);
    l.mc0_PromoCodeTopCenterGroup_mcContent_mcRewardDetailScrollText->setBitmapFonts(false);
    registerButton(l.mc0_PromoCodeTopCenterGroup_mcContent_btnVendorInfo,
                   Callback::Member(this, &DiscountCodeScreen::onVendorClick));
    registerButton(l.mc0_PromoCodeTopCenterGroup_mcContent_btnRefund,
                   Callback::Member(this, &DiscountCodeScreen::onRefundClick));
    registerButton(l.mc0_PromoCodeTopCenterGroup_mcContent_btnSendCode,
                   Callback::Member(this, &DiscountCodeScreen::onSendCodeClick));
    // Both buttons start hidden. setup() can bring the refund button back, while the send button
    // stays hidden.
    l.mc0_PromoCodeTopCenterGroup_mcContent_btnSendCode->setVisible(false);
    l.mc0_PromoCodeTopCenterGroup_mcContent_btnRefund->setVisible(false);
}

DiscountCodeScreen::~DiscountCodeScreen() {
    // The display's clock was given the tween too, so it has to be taken off there as well as
    // dropped here.
    stopFade();
}

DiscountCodeScreen& DiscountCodeScreen::Show(
    const std::shared_ptr<DiscountCodeDataObject>& discountCode, const Callback& backButtonCallback,
    bool showRefundButton) {
    auto& screen = GameUiManager::Get().show<DiscountCodeScreen>(GameUiManager::LAYER_GAME);
    screen.setup(discountCode, backButtonCallback, showRefundButton);
    return screen;
}

DiscountCodeScreen* DiscountCodeScreen::Hide() {
    return GameUiManager::Get().hide<DiscountCodeScreen>();
}

DiscountCodeScreen& DiscountCodeScreen::Get() {
    return GameUiManager::Get().getComponent<DiscountCodeScreen>();
}

void DiscountCodeScreen::setup(const std::shared_ptr<DiscountCodeDataObject>& discountCode,
                               const Callback& backButtonCallback, bool showRefundButton) {
    mDiscountCode = discountCode;
    // The callback is replaced on each setup, because the same screen can be opened from different
    // places with different ways back.
    MenuHud::Get().setBackButtonCallback(backButtonCallback);
    // A code whose reward the catalogue of this location does not hold still shows its
    // code; what the reward would say stays empty.
    const auto reward = mDiscountCode ? mDiscountCode->rewardData() : nullptr;
    const auto vendor = reward ? reward->vendor() : nullptr;
    const std::string vendorName = vendor ? vendor->name() : std::string();
    auto& l = *mAsset;
    l.mc0_PromoCodeTopCenterGroup_mcContent_txtPromoCodeValue->setText(
        mDiscountCode ? mDiscountCode->code() : std::string());
    l.mc0_PromoCodeTopCenterGroup_mcContent_txtVendorName->setText(vendorName);
    l.mc0_PromoCodeTopCenterGroup_mcContent_txtPromoCodeTip->setText(TipFor(vendorName));
    // The cost is read from the code record and not from the reward, so it still shows when the
    // reward is unknown. Only a missing record gives 0.
    l.mc0_PromoCodeTopCenterGroup_mcContent_txtRewardsPointsValue->setText(
        std::to_string(mDiscountCode ? mDiscountCode->price() : 0));
    auto& description = *l.mc0_PromoCodeTopCenterGroup_mcContent_mcRewardDetailScrollText;
    description.setHtml(false);
    description.setText(reward ? reward->description() : std::string());
    description.scrollTo(0, 0);
    // The opener's wish alone is not enough: with no code there is nothing to refund, and the
    // button stays hidden.
    l.mc0_PromoCodeTopCenterGroup_mcContent_btnRefund->setVisible(showRefundButton &&
                                                                  mDiscountCode != nullptr);
    l.mc0_PromoCodeTopCenterGroup_mcContent_btnVendorInfo->setIsEnabled(vendor != nullptr);
    // A fade still running from an earlier popup would go on writing its own alpha, so it is
    // stopped before the description is set to full opacity.
    stopFade();
    description.setVisible(true);
    description.setAlpha(1);
}

std::string DiscountCodeScreen::TipFor(const std::string& vendorName) {
    return "Present this code to " + vendorName +
           " at the time of purchase to receive your discount.";
}

void DiscountCodeScreen::onHide() {
    // The menu HUD outlives this visit, so the callback is removed to keep Back from acting for a
    // screen that is no longer up.
    MenuHud::Get().setBackButtonCallback(nullptr);
    GameMenuScreen::onHide();
}

void DiscountCodeScreen::onPopupShow() {
    fadeDescription(0);
}

void DiscountCodeScreen::onPopupHide() {
    fadeDescription(1);
}

// Starts from the label's present alpha, so a fade can be reversed midway without a jump: if a
// popup closes when the alpha has reached 0.4, the new tween runs from 0.4 to 1. Stopping the old
// tween first leaves a single writer of the alpha.
void DiscountCodeScreen::fadeDescription(double alpha) {
    stopFade();
    auto description = mAsset->mc0_PromoCodeTopCenterGroup_mcContent_mcRewardDetailScrollText;
    auto* display = platform::gpu::GpuDisplay::Current();
    // Without a display there is no clock to advance a tween, so the final alpha is set at once.
    if (!display) {
        description->setAlpha(alpha);
        return;
    }
    // The tween's callback holds the label weakly, so a tween that is still referenced elsewhere
    // neither keeps the label alive nor touches it once it is gone.
    std::weak_ptr<platform::gpu::GpuNode> target = description;
    mFade = std::make_shared<platform::gpu::GpuTween>(FADE_SECONDS, "easeOut");
    mFade->animate(description->alpha(), alpha, [target](double a) {
        if (auto node = target.lock()) node->setAlpha(a);
    });
    display->clock().join(mFade);
}

void DiscountCodeScreen::stopFade() {
    if (!mFade) return;
    // The clock identifies the tween by its address, so it leaves before the pointer is reset.
    if (auto* display = platform::gpu::GpuDisplay::Current()) display->clock().leave(mFade.get());
    mFade.reset();
}

void DiscountCodeScreen::onVendorClick() {
    const auto vendor = mDiscountCode ? mDiscountCode->vendorData() : nullptr;
    // The check comes before the fade: without a popup, no close callback would follow to bring
    // the description back.
    if (!vendor) return;
    onPopupShow();
    VendorDetailPopup::Show(vendor, Callback::Member(this, &DiscountCodeScreen::onPopupHide));
}

void DiscountCodeScreen::onRefundClick() {
    // One refund at a time.
    if (!mDiscountCode || mWaiting) return;
    onPopupShow();
    Spinner::Show();
    // Set before the request is made, so an answer delivered during the call itself still ends
    // with the flag cleared.
    mWaiting = true;
    GameActionManager::Get().refundDiscountCode(
        mDiscountCode, Callback::Member(this, &DiscountCodeScreen::onRefund));
}

void DiscountCodeScreen::onRefund(const Value& answer) {
    // Cleared before the outcome is known, so a failed refund can be tried again.
    mWaiting = false;
    Spinner::Hide();
    const DiscountCodeAnswer reply(answer);
    if (!reply.success()) {
        // Closing the error fades the description back in, undoing the fade that onRefundClick()
        // started.
        MessagePopup::ShowError(reply.errorCode(),
                                Callback::Member(this, &DiscountCodeScreen::onPopupHide));
        return;
    }
    const auto me = UserDataObject::Me();
    if (me && mDiscountCode) {
        // The server's amount wins over the recorded price. For a code recorded at 120, an answer
        // naming 100 credits 100, and an answer without a usable price credits 120.
        me->addCash(reply.price(mDiscountCode->price()), true, mDiscountCode->rewardId(),
                    Value("reward"));
    }
    DataManager::Get().triggerSaveNow();
    // No close callback is passed here, since the history replaces this screen. The description
    // stays faded until the next setup() sets its alpha to 1.
    MessagePopup::Show(REFUNDED_TITLE, REFUNDED_TEXT);
    RewardHistoryScreen::Show();
}

// The code is only ever shown, never sent.
void DiscountCodeScreen::onSendCodeClick() {}

}  // namespace tulvane
