/*
 * Builds the social tab: a tip for guests, or the friends and inbox pages for players signed in
 * through Facebook. setupPage is the one place that redraws it: it hides the tip and the badge,
 * checks the sign-in and hands over to the page that mShowInbox selects. Opening the screen,
 * pressing a tab and the arrival of the friends all run it, while a timed update touches only the
 * badge. Both registrations are made in onShow and undone by unhook.
 */
#include "ui/screen/social/SocialScreen.h"

#include <algorithm>
#include <vector>

#include "data/manager/GameDataManager.h"
#include "data/persistent/GiftDataObject.h"
#include "framework/comm/FacebookLinkUtil.h"
#include "framework/core/GameLoop.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/data/DataHash.h"
#include "framework/data/FriendDataObject.h"
#include "ui/GameShell.h"
#include "ui/GameUiManager.h"
#include "ui/generated/ui_Social.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/social/FriendItemRenderer.h"
#include "ui/screen/social/InboxItemRenderer.h"

namespace tulvane {

namespace {

using Friend = std::shared_ptr<FriendDataObject>;
using Gift = std::shared_ptr<GiftDataObject>;
using platform::controls::ListItem;

// Names the timed update when it is registered; unhook removes it by the stored handle, not by
// this name.
const std::string kSecondName = "menuHudPlayerUpdate";

// Collects the friends in the order of the list's bag and drops entries of another type. While
// there is no friend list yet the result is empty.
std::vector<Friend> FriendEntries() {
    std::vector<Friend> entries;
    const auto list = GameDataManager::Get().getFriendList();
    if (!list) return entries;
    for (const auto& [id, value] : *list->objectList().asBag()) {
        if (auto entry = std::dynamic_pointer_cast<FriendDataObject>(value.asInstance()))
            entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

SocialScreen::SocialScreen() : SocialScreen(std::make_shared<ui_Social>(false, true)) {}

SocialScreen::SocialScreen(std::shared_ptr<ui_Social> layout)
    : GameMenuScreen(layout), mAsset(std::move(layout)) {
    auto& a = *mAsset;
    registerButton(a.mc0_SocialTopCenterGroup_mcContent_mcTabs_btnInbox,
                   Callback::Member(this, &SocialScreen::onInboxTab));
    registerButton(a.mc0_SocialTopCenterGroup_mcContent_mcTabs_btnFriends,
                   Callback::Member(this, &SocialScreen::onFriendsTab));
    registerButton(a.mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip_btnConnectToFacebook,
                   Callback::Member(this, &SocialScreen::onConnect));
    auto& friends = a.mc0_SocialTopCenterGroup_mcContent_mcFriendListPage_mcScrollList;
    auto& inbox = a.mc0_SocialTopCenterGroup_mcContent_mcInboxPage_mcScrollList;
    registerListLocator(friends, a.mc0_BottomHudTopLocatorGroup_mcBottomHudTop);
    registerListLocator(inbox, a.mc0_BottomHudTopLocatorGroup_mcBottomHudTop);
    friends->setItemRendererType<FriendItemRenderer>();
    inbox->setItemRendererType<InboxItemRenderer>();
}

SocialScreen::~SocialScreen() {
    unhook();
}

SocialScreen& SocialScreen::Show() {
    return GameUiManager::Get().show<SocialScreen>(GameUiManager::LAYER_GAME);
}

SocialScreen* SocialScreen::Hide() {
    return GameUiManager::Get().hide<SocialScreen>();
}

SocialScreen& SocialScreen::Get() {
    return GameUiManager::Get().getComponent<SocialScreen>();
}

void SocialScreen::onShow() {
    GameMenuScreen::onShow();
    // Draws at once with what is already loaded. If the friends arrive later, the callback
    // registered below draws the page again.
    setupPage();
    // Removes the registrations of an earlier show before the handles are overwritten; after that
    // nothing could unregister them.
    unhook();
    mFriendsLoadedHook = GameDataManager::Get().addFriendsLoadedCallback(
        Callback::Member(this, &SocialScreen::setupPage));
    mSecondHook = GameLoop::Get().registerUpdate(Callback::Member(this, &SocialScreen::updateInbox),
                                                 Value(), true, 0, kSecondName);
}

void SocialScreen::onHide() {
    GameMenuScreen::onHide();
    unhook();
}

void SocialScreen::unhook() {
    // The destructor may run when the managers are already gone, so Get is called only while the
    // singleton exists.
    if (mFriendsLoadedHook && Singleton::Exists<GameDataManager>())
        GameDataManager::Get().removeFriendsLoadedCallback(mFriendsLoadedHook);
    // Cleared even when the manager is gone, so that a second call, such as the destructor's after
    // onHide, finds nothing to do.
    mFriendsLoadedHook = nullptr;
    if (mSecondHook && Singleton::Exists<GameLoop>())
        GameLoop::Get().unregisterUpdate(mSecondHook, Value(), true);
    mSecondHook = nullptr;
}

void SocialScreen::setupPage() {
    auto& a = *mAsset;
    a.mc0_SocialTopCenterGroup_mcContent_txtTitle->setText(TITLE);
    a.mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip_txtTip->setText(GUEST_TIP);
    // The tip and the badge start hidden on each redraw and are shown again further down if
    // needed, so nothing is left over from the page shown before.
    a.mc0_SocialTopCenterGroup_mcContent_txtEmptyTip->setVisible(false);
    a.mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier->setVisible(false);
    // For a guest neither list is filled, and with the tabs hidden there is no way to switch
    // pages.
    if (!SessionData::IsFacebook()) {
        a.mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip->setVisible(true);
        a.mc0_SocialTopCenterGroup_mcContent_mcFriendListPage->setVisible(false);
        a.mc0_SocialTopCenterGroup_mcContent_mcInboxPage->setVisible(false);
        a.mc0_SocialTopCenterGroup_mcContent_mcTabs->setVisible(false);
        return;
    }
    a.mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip->setVisible(false);
    a.mc0_SocialTopCenterGroup_mcContent_mcTabs->setVisible(true);
    if (mShowInbox) {
        setupInboxPage();
    } else {
        // Only the friends page needs a separate count; the inbox page takes the number from the
        // list it builds.
        showBadge(GiftDataObject::CountIncoming());
        setupFriendsPage();
    }
}

void SocialScreen::setupInboxPage() {
    auto& a = *mAsset;
    std::vector<Gift> inbox = GiftDataObject::GetIncomingList();
    showBadge(static_cast<int>(inbox.size()));
    a.mc0_SocialTopCenterGroup_mcContent_mcFriendListPage->setVisible(false);
    a.mc0_SocialTopCenterGroup_mcContent_mcInboxPage->setVisible(true);
    // The smallest timestamp comes first. Gifts with the same timestamp keep the order in which
    // GetIncomingList returned them.
    std::stable_sort(inbox.begin(), inbox.end(),
                     [](const Gift& x, const Gift& y) { return x->timestamp() < y->timestamp(); });
    if (inbox.empty()) {
        a.mc0_SocialTopCenterGroup_mcContent_txtEmptyTip->setText(NO_INBOX_ITEMS);
        a.mc0_SocialTopCenterGroup_mcContent_txtEmptyTip->setVisible(true);
    }
    std::vector<ListItem> items;
    items.reserve(inbox.size());
    for (const Gift& gift : inbox) items.push_back(ListItem::Of(std::make_shared<Gift>(gift)));
    // An empty inbox is handed over too, so that gifts listed earlier disappear from behind the
    // tip.
    a.mc0_SocialTopCenterGroup_mcContent_mcInboxPage_mcScrollList->setData(std::move(items));
}

void SocialScreen::setupFriendsPage() {
    auto& a = *mAsset;
    a.mc0_SocialTopCenterGroup_mcContent_mcFriendListPage->setVisible(true);
    a.mc0_SocialTopCenterGroup_mcContent_mcInboxPage->setVisible(false);
    std::vector<Friend> entries = FriendEntries();
    // Lower levels come first, and xp decides within a level: level 3 with 20 xp, then level 3
    // with 50 xp, then level 4 with 0 xp.
    std::stable_sort(entries.begin(), entries.end(), [](const Friend& x, const Friend& y) {
        const auto levelX = x->level();
        const auto levelY = y->level();
        return levelX != levelY ? levelX < levelY : x->xp() < y->xp();
    });
    std::vector<ListItem> items;
    // One place more than there are friends, for the invite row.
    items.reserve(entries.size() + 1);
    // Off the device the hosting page can invite friends: its row leads the list.
    if (!Config::IsMobile) items.push_back(ListItem::Text(""));
    for (const Friend& entry : entries)
        items.push_back(ListItem::Of(std::make_shared<Friend>(entry), entry->name()));
    // The invite row counts as an item, so this tip can appear only on a mobile build. It also
    // appears when the list has loaded but holds no friends.
    if (items.empty()) {
        a.mc0_SocialTopCenterGroup_mcContent_txtEmptyTip->setText(LOADING_FRIENDS);
        a.mc0_SocialTopCenterGroup_mcContent_txtEmptyTip->setVisible(true);
    }
    a.mc0_SocialTopCenterGroup_mcContent_mcFriendListPage_mcScrollList->setData(std::move(items));
}

void SocialScreen::updateInbox(const Value&) {
    // Counts the gifts afresh instead of using the listed ones, so the badge can change without
    // the page being rebuilt.
    const int count = GiftDataObject::CountIncoming();
    if (count > 0) showBadge(count);
}

// Zero or less leaves the badge as it is and does not hide it; hiding is done by setupPage, before
// it comes here. The number shown stops at MAX_BADGE_COUNT: 5 reads "5", while 150 reads "99".
void SocialScreen::showBadge(int count) {
    auto& a = *mAsset;
    if (count <= 0) return;
    a.mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier->setVisible(true);
    a.mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier_txtClientNumber->setText(
        std::to_string(std::min(count, MAX_BADGE_COUNT)));
}

// Both tab handlers set the flag before the redraw, because setupPage reads it to choose the page.
// Pressing the tab already shown simply rebuilds its list.
void SocialScreen::onInboxTab() {
    mShowInbox = true;
    setupPage();
}

void SocialScreen::onFriendsTab() {
    mShowInbox = false;
    setupPage();
}

// The work is left to the popup's callback, which captures nothing and so does not depend on this
// screen. The platform is set before the reboot, so that the restarted game starts with the new
// choice. If there is no shell, the choice is set but no restart follows.
void SocialScreen::onConnect() {
    YesNoPopup::Show(CONNECT_TITLE, CONNECT_TEXT, Callback([] {
                         FacebookLinkUtil::Get().setPlatform(SessionData::PLATFORM_FACEBOOK);
                         if (GameShell* shell = GameShell::Get()) shell->reboot();
                     }));
}

}  // namespace tulvane
