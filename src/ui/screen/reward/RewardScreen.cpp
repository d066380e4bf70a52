/*
 * Shows the rewards on offer, opens the detail screen for a picked one and leads to the codes
 * already bought. onShow refills the list, connects the list's signals where they are not
 * connected yet and then scrolls to mLastPosition, which onChange stores on a pick. The way to the
 * history goes through a reload first: the spinner stays up until OnHistoryReloaded takes it down
 * and opens that screen.
 */
#include "ui/screen/reward/RewardScreen.h"

#include <algorithm>
#include <vector>

#include "comm/GameActionManager.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_Rewards.h"
#include "ui/nuf/TutorialRewardPointsPopup.h"
#include "ui/popup/Spinner.h"
#include "ui/screen/reward/RewardDetailScreen.h"
#include "ui/screen/reward/RewardHistoryScreen.h"
#include "ui/screen/reward/RewardItemRenderer.h"

namespace tulvane {

using Reward = std::shared_ptr<RewardStaticDataObject>;

RewardScreen::RewardScreen() : RewardScreen(std::make_shared<ui_Rewards>(false, true)) {}

RewardScreen::RewardScreen(std::shared_ptr<ui_Rewards> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    registerButton(mAsset->mc0_RewardsTopCenterGroup_mcContent_btnPurchased,
                   Callback::Member(this, &RewardScreen::onHistoryClick));
    auto& list = mAsset->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    registerListLocator(list, mAsset->mc0_BottomHudTopLocatorGroup_mcBottomHudTop);
    list->setItemRendererType<RewardItemRenderer>();
    list->setSnapToPages(false);
}

// onHide drops only the change hook, so the renderer hook lasts until the screen is destroyed.
RewardScreen::~RewardScreen() {
    auto& list = *mAsset->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    list.change.disconnect(mChangeHook);
    list.rendererAdd.disconnect(mRendererAddHook);
}

RewardScreen& RewardScreen::Show() {
    return GameUiManager::Get().show<RewardScreen>(GameUiManager::LAYER_GAME);
}

RewardScreen* RewardScreen::Hide() {
    return GameUiManager::Get().hide<RewardScreen>();
}

RewardScreen& RewardScreen::Get() {
    return GameUiManager::Get().getComponent<RewardScreen>();
}

void RewardScreen::onShow() {
    GameMenuScreen::onShow();
    TutorialRewardPointsPopup::CheckShow();
    // The list is filled before the change hook is connected again after a hide, so filling it
    // does not reach onChange then.
    setupListData();
    auto& list = *mAsset->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    if (!mChangeHook) mChangeHook = list.change.connect([this] { onChange(); });
    // This hook survives onHide, hence the check: a second connection would handle each added row
    // twice.
    if (!mRendererAddHook)
        mRendererAddHook = list.rendererAdd.connect(
            [this](platform::controls::ListCell& cell) { onRendererAdd(cell); });
    // Comes after the list is filled, because the offset refers to the new rows. Before the first
    // pick it is 0, the top.
    list.scrollToPosition(0, mLastPosition);
}

void RewardScreen::onHide() {
    auto& list = *mAsset->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    list.change.disconnect(mChangeHook);
    // Zero tells the next onShow to connect again.
    mChangeHook = 0;
    GameMenuScreen::onHide();
}

void RewardScreen::setupListData() {
    std::vector<Reward> rewards = RewardStaticDataObject::GetAllInGame();
    // Ids compare as text: "100" comes before "99".
    std::stable_sort(rewards.begin(), rewards.end(),
                     [](const Reward& a, const Reward& b) { return a->id() < b->id(); });
    std::vector<platform::controls::ListItem> items;
    items.reserve(rewards.size());
    for (const Reward& reward : rewards)
        items.push_back(platform::controls::ListItem::Of(std::make_shared<Reward>(reward)));
    mAsset->mc0_RewardsTopCenterGroup_mcContent_mcScrollList->setData(std::move(items));
}

void RewardScreen::onChange() {
    auto& list = *mAsset->mc0_RewardsTopCenterGroup_mcContent_mcScrollList;
    // The reset to -1 at the end is a change of the selection too; this return keeps it from
    // storing a position or opening anything.
    if (list.selectedIndex() == -1) return;
    const auto* item = list.selectedItem();
    const Reward* reward = item ? item->as<Reward>() : nullptr;
    // Read before the detail screen opens: its show hides this screen.
    const double position = list.verticalScrollPosition();
    if (reward && *reward) RewardDetailScreen::Show(*reward);
    mLastPosition = position;
    list.setSelectedIndex(-1);
}

void RewardScreen::onRendererAdd(platform::controls::ListCell& cell) {
    auto& data = mAsset->mc0_RewardsTopCenterGroup_mcContent_mcScrollList->dataProvider();
    const int index = cell.index();
    // The row's index can lie outside the data; only 0 to length - 1 names an item that can be
    // updated.
    if (index < 0 || index >= data.length()) return;
    data.updateItemAt(index);
    // Adding the second row updates the first one as well: index 1 updates items 1 and 0, index 5
    // only item 5.
    if (index == 1) data.updateItemAt(0);
}

void RewardScreen::onHistoryClick() {
    Spinner::Show();
    // The callback captures nothing, so it does not need this screen to exist when the reply
    // arrives.
    GameActionManager::Get().reloadRewardHistory(Callback([] { OnHistoryReloaded(); }));
}

void RewardScreen::OnHistoryReloaded() {
    // Replies with an error never come here: the server-error handling takes them.
    Spinner::Hide();
    RewardHistoryScreen::Show();
}

}  // namespace tulvane
