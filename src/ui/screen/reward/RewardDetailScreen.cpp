/*
 * Presents one offer and buys its code. A purchase tap takes one of three ways: a message when the
 * points are short, the terms screen when they are not yet accepted, or a request straight to the
 * server. That answer goes to onDiscountCode(), which takes the points, asks for a save and opens
 * the code's screen. mReward stays set between visits, so the offer can be reopened without naming
 * it. The description's alpha is driven by popups and by the purchase, through one tween at a
 * time.
 */
#include "ui/screen/reward/RewardDetailScreen.h"

#include "comm/GameActionManager.h"
#include "data/GameSessionData.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/data/DataManager.h"
#include "framework/graphics/renderer/pexa/GpuManager.h"
#include "framework/graphics/ui_mobile/HTMLTextField.h"
#include "platform/gpu/GpuDisplay.h"
#include "platform/gpu/GpuTween.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_RewardDetail.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/reward/DiscountCodeAnswer.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/FirstTimePurchase.h"
#include "ui/screen/reward/RewardScreen.h"

namespace tulvane {

RewardDetailScreen::RewardDetailScreen()
    : RewardDetailScreen(std::make_shared<ui_RewardDetail>(false, true)) {}

RewardDetailScreen::RewardDetailScreen(std::shared_ptr<ui_RewardDetail> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    const auto& l = *mAsset;
    l.mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText->setBitmapFonts(false);
    registerButton(l.mc0_RewardDetailBottomCenterGroup_mcContent_btnPurchase,
                   Callback::Member(this, &RewardDetailScreen::onPurchase));
    // Built once, around the layout's own fields. setup(), the link handlers and the field
    // accessors use it without a null check, so it must exist from construction on.
    mLinks = std::make_unique<VendorLinkFields>(
        l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorWebsite,
        l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorPhone,
        l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorEmail);
}

RewardDetailScreen::~RewardDetailScreen() {
    // Takes a running tween off the display's clock before the screen goes; -1 starts no new one.
    fadeDescription(-1);
}

RewardDetailScreen& RewardDetailScreen::Show(const Reward& reward) {
    RewardDetailScreen& screen =
        GameUiManager::Get().show<RewardDetailScreen>(GameUiManager::LAYER_GAME);
    screen.setup(reward);
    return screen;
}

RewardDetailScreen* RewardDetailScreen::Hide() {
    return GameUiManager::Get().hide<RewardDetailScreen>();
}

RewardDetailScreen& RewardDetailScreen::Get() {
    return GameUiManager::Get().getComponent<RewardDetailScreen>();
}

void RewardDetailScreen::setup(const Reward& reward) {
    // A null reward keeps the last offer and refreshes it. If there has never been one, the layout
    // is left untouched.
    if (reward) mReward = reward;
    if (!mReward) return;
    const auto& l = *mAsset;
    const auto vendor = mReward->vendor();
    l.mc0_RewardDetailBottomCenterGroup_mcContent_txtRewardsPointsValue->setText(
        std::to_string(mReward->price()));
    l.mc0_RewardDetailTopCenterGroup_mcContent_mcVendorImage_mcImage->load(
        vendor ? vendor->imgPath() : std::string(), false,
        l.mc0_RewardDetailTopCenterGroup_mcContent_mcVendorImage_mcLoading,
        GameSessionData::Get().shouldUseEchoImage(), VendorStaticDataObject::TEXTURE_BUCKET);
    // The description comes from the catalogue and shows as plain text.
    auto& description = *l.mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText;
    description.setHtml(false);
    description.setText(mReward->description());
    description.scrollTo(0, 0);
    l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorName->setText(vendor ? vendor->name() : "");
    l.mc0_RewardDetailTopCenterGroup_mcContent_txtVendorAddress->setText(
        vendor ? vendor->fullAddress() : "");
    mLinks->show(vendor);
    // The purchase path leaves the description at alpha 0 when it succeeds, and a popup may have
    // left a fade running. The fade is stopped first so that it cannot overwrite the 1 set below.
    fadeDescription(-1);
    description.setVisible(true);
    setDescriptionAlpha(1);
}

void RewardDetailScreen::onShow() {
    GameMenuScreen::onShow();
    MenuHud::Get().setBackButtonCallback(Callback([] { RewardScreen::Show(); }));
}

void RewardDetailScreen::onHide() {
    MenuHud::Get().setBackButtonCallback(nullptr);
    GameMenuScreen::onHide();
}

// Like the phone and email handlers below, this passes on only the link's title; where the tap
// fell plays no part.
void RewardDetailScreen::onWebsiteClick(const Point&, const std::string& title) {
    mLinks->onWebsiteClick(title);
}

void RewardDetailScreen::onPhoneClick(const Point&, const std::string& title) {
    mLinks->onPhoneClick(title);
}

void RewardDetailScreen::onEmailClick(const Point&, const std::string& title) {
    mLinks->onEmailClick(title);
}

void RewardDetailScreen::onPurchase() {
    const auto me = UserDataObject::Me();
    if (!mReward || !me) return;
    // Having exactly the price is enough: with a price of 100, a balance of 100 goes on and 99
    // gets the message. This comes before the terms check, so a player short of points is not
    // asked to accept them.
    if (me->cash() < mReward->price()) {
        onPopupShow();
        MessagePopup::Show(NOT_ENOUGH_TITLE, NOT_ENOUGH_TEXT,
                           Callback::Member(this, &RewardDetailScreen::onPopupHide));
        return;
    }
    // From here the terms screen makes the purchase itself, so nothing is requested on this path.
    if (!me->getPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS)) {
        FirstTimePurchase::Show(mReward);
        return;
    }
    // The description disappears at once instead of fading. A running fade has to stop first, or
    // its next step would bring the text back under the spinner.
    fadeDescription(-1);
    setDescriptionAlpha(0);
    Spinner::Show();
    // The callback keeps its own copy of the reward, so the points and the id passed to
    // spendCash() belong to the offer that was bought even if setup() has since changed mReward.
    const Reward reward = mReward;
    GameActionManager::Get().getDiscountCode(
        Value(reward->id()),
        Callback::Keyed(this, [this, reward](Value answer) { onDiscountCode(reward, answer); }));
}

void RewardDetailScreen::onDiscountCode(const Reward& reward, const Value& answer) {
    Spinner::Hide();
    const DiscountCodeAnswer reply(answer);
    if (!reply.success()) {
        // onPurchase() hid the description, so both error branches pass onPopupHide() to fade it
        // in again once the message closes.
        MessagePopup::ShowError(reply.errorCode(),
                                Callback::Member(this, &RewardDetailScreen::onPopupHide));
        return;
    }
    // What the server took, which its catalogue prices.
    if (const auto me = UserDataObject::Me())
        me->spendCash(reply.price(reward->price()), reward->id(), Value("reward"));
    // The save is asked for before the code is looked up, so the spent points are covered even
    // when the lookup fails and the method returns early.
    DataManager::Get().triggerSaveNow();
    const auto code = DiscountCodeDataObject::Get(reply.codeId());
    if (!code) {
        MessagePopup::ShowError(DiscountCodeAnswer::MISSING_CODE,
                                Callback::Member(this, &RewardDetailScreen::onPopupHide));
        return;
    }
    // The last argument hides the refund button for a fresh purchase, and Back skips this offer
    // and goes to the rewards.
    DiscountCodeScreen::Show(code, Callback([] { RewardScreen::Show(); }), false);
}

void RewardDetailScreen::onPopupShow() {
    fadeDescription(0);
}

void RewardDetailScreen::onPopupHide() {
    fadeDescription(1);
}

// A target below 0 only stops a fade under way.
void RewardDetailScreen::fadeDescription(double to) {
    // The display is optional here. The manager's existence is tested before Get(), as this also
    // runs from the destructor and from setup().
    platform::gpu::GpuDisplay* display =
        Singleton::Exists<GpuManager>() ? GpuManager::Get().current() : nullptr;
    // The old tween is dropped even when there is no display to remove it from, so at most one is
    // held.
    if (mFade) {
        if (display) display->clock().leave(mFade.get());
        mFade.reset();
    }
    if (to < 0) return;
    const auto& description =
        mAsset->mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText;
    // With no clock to run a tween, the target alpha is applied directly and the description still
    // ends up in the right state.
    if (!display) {
        setDescriptionAlpha(to);
        return;
    }
    mFade = std::make_shared<platform::gpu::GpuTween>(FADE_SECONDS, "easeOut");
    // The callback keeps only a weak pointer, so the tween does not extend the label's life and
    // does nothing once the label is gone.
    std::weak_ptr<platform::gpu::GpuNode> target = description;
    // Starting from the current alpha keeps a reversal smooth: a fade-out interrupted at 0.3 turns
    // into a fade from 0.3 to 1, spread over the full FADE_SECONDS.
    mFade->animate(description->alpha(), to, [target](double alpha) {
        if (auto node = target.lock()) node->setAlpha(alpha);
    });
    display->clock().join(mFade);
}

void RewardDetailScreen::setDescriptionAlpha(double alpha) {
    mAsset->mc0_RewardDetailTopCenterGroup_mcContent_mcRewardDetailScrollText->setAlpha(alpha);
}

}  // namespace tulvane
