/*
 * Fills a scroll list with the waiting walk-ins and keeps the count and timer text above it
 * current. onShow() registers refresh() with GameLoop, and both of them go through update(), which
 * rebuilds the rows only when new records were made. onHide() takes the hook out again, and the
 * destructor does so if the screen goes while it is still registered. mFull holds the last state
 * given to the timer clip, so that a later update can tell a change from a repeat.
 */
#include "ui/screen/WalkInScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/persistent/ClientDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/GameLoop.h"
#include "framework/core/datatypes/Lang.h"
#include "ui/GameUiManager.h"
#include "ui/generated/playui_Client.h"
#include "ui/screen/ClientItemRenderer.h"
#include "ui/screen/MenuHud.h"
#include "ui/screen/WalkInDetailScreen.h"
#include "ui/screen/map/MapScreen.h"

namespace tulvane {

using Client = std::shared_ptr<ClientDataObject>;

WalkInScreen::WalkInScreen() : WalkInScreen(std::make_shared<playui_Client>(false, true)) {}

WalkInScreen::WalkInScreen(std::shared_ptr<playui_Client> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    auto& list = mAsset->mc0_ClientTopCenterGroup_mcContent_mcScrollList;
    registerListLocator(list, mAsset->mc0_BottomHudTopLocatorGroup_mcClientListBottom);
    list->setItemRendererType<ClientItemRenderer>();
    list->setSnapToPages(false);
    mTimerAnimator = std::make_unique<AnimatedClipController>(
        mAsset->mc0_ClientTopCenterGroup_mcContent_mcTimer);
}

WalkInScreen::~WalkInScreen() {
    // Uses the same Value(false) and true as the registration in onShow(). The check on GameLoop
    // keeps a shutdown from calling into a singleton that is already gone.
    if (mSecondHook && Singleton::Exists<GameLoop>())
        GameLoop::Get().unregisterUpdate(mSecondHook, Value(false), true);
}

WalkInScreen& WalkInScreen::Show() {
    return GameUiManager::Get().show<WalkInScreen>(GameUiManager::LAYER_GAME);
}

WalkInScreen* WalkInScreen::Hide() {
    return GameUiManager::Get().hide<WalkInScreen>();
}

WalkInScreen& WalkInScreen::Get() {
    return GameUiManager::Get().getComponent<WalkInScreen>();
}

void WalkInScreen::onShow() {
    GameMenuScreen::onShow();
    MenuHud::Get().setBackButtonCallback(Callback([] { MapScreen::Show(); }));
    mSecondHook = GameLoop::Get().registerUpdate(Callback::Member(this, &WalkInScreen::refresh),
                                                 Value(false), true, 0, "walkInUpdate");
    // update(true) builds the rows only if it made new walk-ins, so setupListData() follows in any
    // case. That method keeps the scroll position, hence the explicit jump to the top after it.
    update(true);
    setupListData();
    mAsset->mc0_ClientTopCenterGroup_mcContent_mcScrollList->scrollToPosition(0, 0);
}

void WalkInScreen::onHide() {
    MenuHud::Get().setBackButtonCallback(nullptr);
    if (mSecondHook) GameLoop::Get().unregisterUpdate(mSecondHook, Value(false), true);
    mSecondHook = nullptr;
    GameMenuScreen::onHide();
}

void WalkInScreen::setupListData() {
    std::vector<Client> walkIns = ClientDataObject::GetAllWalkIns();
    // Keys are compared as numbers because as text "10" would come before "9"; records with equal
    // keys keep the order they were returned in.
    std::stable_sort(walkIns.begin(), walkIns.end(), [](const Client& a, const Client& b) {
        return Lang::ToNumber(a->fieldKey()) < Lang::ToNumber(b->fieldKey());
    });
    std::vector<platform::controls::ListItem> items;
    items.reserve(walkIns.size());
    for (const Client& client : walkIns)
        items.push_back(
            platform::controls::ListItem::Of(std::make_shared<Client>(client), client->name()));
    auto& list = *mAsset->mc0_ClientTopCenterGroup_mcContent_mcScrollList;
    // Read before setData() and capped after it: a list standing at 600 whose new rows allow only
    // 400 ends at 400.
    const double position = list.verticalScrollPosition();
    list.setData(std::move(items));
    list.scrollToPosition(0, std::min(position, list.maxVerticalScrollPosition()));
}

void WalkInScreen::refresh() {
    update(false);
}

void WalkInScreen::update(bool first) {
    const auto me = UserDataObject::Me();
    if (!me) return;
    if (me->generateMissingWalkIns()) setupListData();
    const bool full = me->walkInsFull();
    // The first update puts the clip in its standing state, later ones play a transition only when
    // full differs from mFull. If the list fills up at 5/5, that second plays "timerOut" and the
    // following ones at 5/5 play nothing.
    if (first) {
        mFull = full;
        mTimerAnimator->playAnim(full ? "full" : "counting");
    } else if (full != mFull) {
        mFull = full;
        mTimerAnimator->playAnim(full ? "timerOut" : "timerIn");
    }
    mAsset->mc0_ClientTopCenterGroup_mcContent_mcTimer_mcClientNumberText_txtClientNumber->setText(
        std::to_string(me->numWalkIns()) + "/" + std::to_string(me->maxWalkIns()));
    mAsset->mc0_ClientTopCenterGroup_mcContent_mcTimer_mcTimerText_txtTimer->setText(
        me->walkInTimeString());
}

void WalkInScreen::onClientSelected() {
    auto& list = *mAsset->mc0_ClientTopCenterGroup_mcContent_mcScrollList;
    const auto* item = list.selectedItem();
    const auto* client = item ? item->as<Client>() : nullptr;
    if (!client || !*client) return;
    WalkInDetailScreen::Show(*client);
    list.setSelectedIndex(-1);
}

}  // namespace tulvane
