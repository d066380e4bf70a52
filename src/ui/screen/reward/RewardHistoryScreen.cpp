/*
 * Lists the player's discount codes of one status and opens the one that is picked. Both tabs go
 * through setMode, which stores the status and refills the list from CodesOf. The change signal of
 * the list leads to onCodeSelected, which unwraps the code that fillList put into the item. That
 * signal is connected in onShow and dropped in onHide or the destructor, with mChangeHook
 * recording whether a connection exists.
 */
#include "ui/screen/reward/RewardHistoryScreen.h"

#include <vector>

#include "data/persistent/DiscountCodeDataObject.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_PurchasedRewards.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/reward/DiscountCodeItemRenderer.h"
#include "ui/screen/reward/DiscountCodeScreen.h"
#include "ui/screen/reward/RewardScreen.h"

namespace tulvane {

using Code = std::shared_ptr<DiscountCodeDataObject>;

RewardHistoryScreen::RewardHistoryScreen()
    : RewardHistoryScreen(std::make_shared<ui_PurchasedRewards>(false, true)) {}

// The base class is initialised before mAsset, so it gets its copy of the pointer before the move
// empties the parameter.
RewardHistoryScreen::RewardHistoryScreen(std::shared_ptr<ui_PurchasedRewards> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    auto& l = *mAsset;
    l.mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabAvailable_txtLabel->setText(
        AVAILABLE_LABEL);
    registerButton(l.mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabAvailable,
                   Callback::Keyed(this, [this] { setMode(MODE_AVAILABLE); }));
    registerButton(l.mc0_PurchasedRewardsTopCenterGroup_mcContent_mcTabs_btnTabRedeemed,
                   Callback::Keyed(this, [this] { setMode(MODE_REDEEMED); }));
    auto& list = l.mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList;
    registerListLocator(list, l.mc0_BottomHudTopLocatorGroup_mcBottomHudTop);
    list->setItemRendererType<DiscountCodeItemRenderer>();
}

RewardHistoryScreen::~RewardHistoryScreen() {
    unhookList();
}

RewardHistoryScreen& RewardHistoryScreen::Show() {
    return GameUiManager::Get().show<RewardHistoryScreen>(GameUiManager::LAYER_GAME);
}

RewardHistoryScreen* RewardHistoryScreen::Hide() {
    return GameUiManager::Get().hide<RewardHistoryScreen>();
}

RewardHistoryScreen& RewardHistoryScreen::Get() {
    return GameUiManager::Get().getComponent<RewardHistoryScreen>();
}

void RewardHistoryScreen::onShow() {
    GameMenuScreen::onShow();
    MenuHud::Get().setBackButtonCallback(Callback::Keyed(this, [] { RewardScreen::Show(); }));
    // Drops a connection left by an earlier show; otherwise two shows in a row would make one pick
    // run onCodeSelected twice.
    unhookList();
    mChangeHook = mAsset->mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList->change.connect(
        [this] { onCodeSelected(); });
    setMode(MODE_AVAILABLE);
}

void RewardHistoryScreen::onHide() {
    MenuHud::Get().setBackButtonCallback(nullptr);
    unhookList();
    GameMenuScreen::onHide();
}

void RewardHistoryScreen::unhookList() {
    // Zero stands for no connection, so this can be called again after the hook is gone.
    if (!mChangeHook) return;
    mAsset->mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList->change.disconnect(
        mChangeHook);
    mChangeHook = 0;
}

void RewardHistoryScreen::setMode(const std::string& mode) {
    mMode = mode;
    fillList();
}

std::vector<std::shared_ptr<DiscountCodeDataObject>> RewardHistoryScreen::CodesOf(
    const std::string& status) {
    std::vector<Code> codes;
    const Value all = DiscountCodeDataObject::GetAll();
    const auto& bag = all.asBag();
    if (!bag) return codes;
    for (const auto& [key, value] : *bag) {
        const auto code = std::dynamic_pointer_cast<DiscountCodeDataObject>(value.asInstance());
        // The cast gives null for an entry of another type, which is passed over like a code of
        // another status.
        if (code && code->status() == status && code->rewardData()) codes.push_back(code);
    }
    return codes;
}

void RewardHistoryScreen::fillList() {
    std::vector<platform::controls::ListItem> items;
    // Each item holds a pointer to a Code, which is itself a shared pointer. onCodeSelected has to
    // ask the item for exactly this type.
    for (const Code& code : CodesOf(mMode))
        items.push_back(platform::controls::ListItem::Of(std::make_shared<Code>(code)));
    auto& l = *mAsset;
    l.mc0_PurchasedRewardsTopCenterGroup_mcContent_txtEmptyTip->setVisible(items.empty());
    l.mc0_PurchasedRewardsTopCenterGroup_mcContent_txtEmptyTip->setText(EmptyTipFor(mMode));
    l.mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList->setData(std::move(items));
}

// The mode goes into the sentence as it stands: "redeemed" gives "No redeemed rewards".
std::string RewardHistoryScreen::EmptyTipFor(const std::string& mode) {
    return "No " + mode + " rewards";
}

void RewardHistoryScreen::onCodeSelected() {
    auto& list = *mAsset->mc0_PurchasedRewardsTopCenterGroup_mcContent_mcScrollList;
    // Clearing the selection further down is itself a change of the index, so a call with nothing
    // selected has to end here.
    if (list.selectedIndex() == -1) return;
    const auto* item = list.selectedItem();
    const auto* code = item ? item->as<Code>() : nullptr;
    // Takes a share of the code before the selection is cleared, so the rest does not depend on
    // the list's item.
    const Code picked = code ? *code : nullptr;
    list.setSelectedIndex(-1);
    if (picked) DiscountCodeScreen::Show(picked, Callback([] { RewardHistoryScreen::Show(); }));
}

}  // namespace tulvane
