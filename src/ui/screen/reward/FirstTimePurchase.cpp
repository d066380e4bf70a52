/*
 * Gets the player's agreement to the reward terms and then buys the code for the reward given to
 * setup(). The toggle gates the confirm button; confirming stores the acceptance on the user and
 * sends the request. The answer reaches onDiscountCode(), which takes the points, asks for a save
 * and opens the code's screen. mWaiting is set from the request until its answer.
 */
#include "ui/screen/reward/FirstTimePurchase.h"

#include "comm/GameActionManager.h"
#include "data/GameSessionData.h"
#include "data/manager/GameDataManager.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/social/SocialManager.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_FirstTimePurchase.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/Spinner.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/reward/DiscountCodeAnswer.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardScreen.h"

namespace tulvane {

FirstTimePurchase::FirstTimePurchase()
    : FirstTimePurchase(std::make_shared<ui_FirstTimePurchase>(false, true)) {}

FirstTimePurchase::FirstTimePurchase(std::shared_ptr<ui_FirstTimePurchase> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    auto& l = *mAsset;
    registerButton(l.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree,
                   Callback::Member(this, &FirstTimePurchase::onAgreeClick));
    registerButton(l.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnConfirm,
                   Callback::Member(this, &FirstTimePurchase::onConfirmClick));
    registerButton(l.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnViewTermsAndConditions,
                   Callback::Member(this, &FirstTimePurchase::onViewTermsClick));
    // Puts the tick and the confirm button in step with mAgree before the screen is first shown.
    setAgree(false);
}

FirstTimePurchase::~FirstTimePurchase() = default;

FirstTimePurchase& FirstTimePurchase::Show(const std::shared_ptr<RewardStaticDataObject>& reward) {
    auto& screen = GameUiManager::Get().show<FirstTimePurchase>(GameUiManager::LAYER_GAME);
    screen.setup(reward);
    return screen;
}

FirstTimePurchase* FirstTimePurchase::Hide() {
    return GameUiManager::Get().hide<FirstTimePurchase>();
}

FirstTimePurchase& FirstTimePurchase::Get() {
    return GameUiManager::Get().getComponent<FirstTimePurchase>();
}

void FirstTimePurchase::setup(const std::shared_ptr<RewardStaticDataObject>& reward) {
    mReward = reward;
    // Each opening starts unticked, so a tick left from one reward does not carry over to the
    // next.
    setAgree(false);
}

void FirstTimePurchase::onShow() {
    GameMenuScreen::onShow();
    // Show() without a reward reopens the offer that the detail screen still holds, so it need not
    // be passed back.
    MenuHud::Get().setBackButtonCallback(Callback::Keyed(this, [] { RewardDetailScreen::Show(); }));
}

void FirstTimePurchase::onHide() {
    MenuHud::Get().setBackButtonCallback(nullptr);
    GameMenuScreen::onHide();
}

// The flag, the tick and the confirm button change together here; setting mAgree elsewhere would
// let them drift apart.
void FirstTimePurchase::setAgree(bool on) {
    mAgree = on;
    auto& l = *mAsset;
    l.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnAgree_mcContent_mcCheck->setVisible(on);
    l.mc0_FirstTimePurchaseTopCenterGroup_mcContent_btnConfirm->setIsEnabled(on);
}

void FirstTimePurchase::onAgreeClick() {
    setAgree(!mAgree);
}

void FirstTimePurchase::onViewTermsClick() {
    // Only the server's session names the terms page: without one there is nothing to
    // open.
    const std::string page = GameSessionData::Get().termsWebPage();
    if (page.empty()) {
        Debug::Warning("No terms page to open");
        return;
    }
    SocialManager::Get().visitWebPage(page);
}

void FirstTimePurchase::onConfirmClick() {
    // One request at a time: a second tap while it is out would buy a second code.
    if (!mAgree || !mReward || mWaiting) return;
    const auto me = UserDataObject::Me();
    if (!me) return;
    // Stored before the request, so the acceptance stands even if the purchase fails.
    // RewardDetailScreen reads the same bit and then buys without opening this screen.
    me->setPromoBit(UserDataObject::BIT_ACCEPTED_REWARD_TERMS, true);
    Spinner::Show();
    mWaiting = true;
    GameActionManager::Get().getDiscountCode(
        Value(mReward->id()), Callback::Member(this, &FirstTimePurchase::onDiscountCode));
}

void FirstTimePurchase::onDiscountCode(const Value& answer) {
    // Released on success and failure alike, so the player can confirm again after an error.
    mWaiting = false;
    Spinner::Hide();
    const DiscountCodeAnswer reply(answer);
    if (!reply.success()) {
        MessagePopup::ShowError(reply.errorCode());
        return;
    }
    const auto me = UserDataObject::Me();
    if (me && mReward) {
        // Takes what the server names, else the catalogue price: with a reward priced at 50, an
        // answer of 40 spends 40 and an answer without a price spends 50.
        me->spendCash(reply.price(mReward->price()), mReward->id(), Value("reward"));
    }
    DataManager::Get().triggerSaveNow();
    // Looked up only after the points are taken, because the server has already reported success.
    // A code that cannot be found changes what is shown, not what was paid.
    const auto code = DiscountCodeDataObject::Get(reply.codeId());
    if (!code) {
        MessagePopup::ShowError(DiscountCodeAnswer::MISSING_CODE);
        return;
    }
    // A code just bought is shown without the refund button, and Back leads to the rewards instead
    // of these terms.
    DiscountCodeScreen::Show(code, Callback([] { RewardScreen::Show(); }), false);
}

}  // namespace tulvane
