// The social tab in the running program against the stand-in server: the guest page and
// its connect restart, the friends page with its gift buttons, and the inbox with its
// badge and accept buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/persistent/GiftDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/data/FriendDataObject.h"
#include "gameserver/StandInNames.h"
#include "ui/generated/ui_FriendSelection.h"
#include "ui/generated/ui_InboxSelection.h"
#include "ui/generated/ui_YesNoPopup.h"
#include "ui/popup/YesNoPopup.h"
#include "ui/screen/social/FriendItemRenderer.h"
#include "ui/screen/social/InboxItemRenderer.h"
#include "ui_social/SocialWorld.h"

namespace tulvane::testing {
namespace {

// The helpers look the screen up again on each call and dereference what they find, so they may be
// used only once start(), or openMenu() after a restart, has put the social tab on the stage.
class SocialScreenTest : public SocialWorld {
protected:
    static orvex::PooledList& friendsList() {
        return *layout().mc0_SocialTopCenterGroup_mcContent_mcFriendListPage_mcScrollList;
    }
    static orvex::PooledList& inboxList() {
        return *layout().mc0_SocialTopCenterGroup_mcContent_mcInboxPage_mcScrollList;
    }
    // The ids in the order of the rows. An entry that holds no friend object still takes a place,
    // as "<invite>", so that a position here is also the row's index in the list.
    static std::vector<std::string> FriendIds() {
        std::vector<std::string> ids;
        const auto& items = friendsList().items();
        for (int i = 0; i < items->count(); ++i) {
            const auto* entry = items->at(i).as<std::shared_ptr<FriendDataObject>>();
            ids.push_back(entry ? (*entry)->id() : std::string("<invite>"));
        }
        return ids;
    }
    // The result can be handed to friendRow() as it is. It is -1 for an id that is not listed, so
    // callers passing it on rely on the friend having been loaded before.
    static int indexOf(const std::string& id) {
        const auto ids = FriendIds();
        const auto at = std::find(ids.begin(), ids.end(), id);
        return at == ids.end() ? -1 : static_cast<int>(at - ids.begin());
    }
    // Null when the cell is of another renderer type, which is why the tests assert the row before
    // they reach into its asset.
    static std::shared_ptr<FriendItemRenderer> friendRow(int index) {
        return std::dynamic_pointer_cast<FriendItemRenderer>(friendsList().cellAt(index));
    }
    static std::shared_ptr<InboxItemRenderer> inboxRow(int index) {
        return std::dynamic_pointer_cast<InboxItemRenderer>(inboxList().cellAt(index));
    }
    static bool badgeShown() {
        return layout().mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier->visible();
    }
    static std::string badge() {
        return layout()
            .mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier_txtClientNumber->text();
    }
    static bool emptyTipShown() {
        return layout().mc0_SocialTopCenterGroup_mcContent_txtEmptyTip->visible();
    }
    static std::string emptyTip() {
        return layout().mc0_SocialTopCenterGroup_mcContent_txtEmptyTip->text();
    }
    void tapInboxTab() { tap(*layout().mc0_SocialTopCenterGroup_mcContent_mcTabs_btnInbox); }
    void tapFriendsTab() { tap(*layout().mc0_SocialTopCenterGroup_mcContent_mcTabs_btnFriends); }
    // Dereferences the cached popup without a check; the tests assert warningShown() first, which
    // copes with a popup that was never created.
    static const ui_YesNoPopup& warning() {
        return *GameUiManager::Get().cached<YesNoPopup>()->layout();
    }
    static bool warningShown() {
        const YesNoPopup* popup = GameUiManager::Get().cached<YesNoPopup>();
        return popup && popup->visible();
    }
    // A player of the stand-in social network, friend of the players given, with their
    // levels and xp as stored.
    struct Friend {
        std::string id;
        int level;
        int xp;
    };
    void befriend(const std::vector<Friend>& friends, const std::string& of) {
        for (const Friend& f : friends) {
            server.storeRecord(f.id, "user", Value::BagOf({{"level", f.level}, {"xp", f.xp}}));
            server.addFriends(of, f.id);
        }
    }
    // The friend list asked for again and answered; the shown page follows it.
    void reloadFriends() {
        // The request is queued here, and saveNow() then runs frames until nothing is queued or
        // under way. Reading the list earlier could still find the old friends.
        GameDataManager::Get().loadLazyItems();
        ASSERT_NO_FATAL_FAILURE(saveNow());
        game->frames(1);
    }
    // Puts an incoming gift into the running game's own data, past the server. The shown page is
    // not rebuilt by this: a test taps the inbox tab or waits for the refresh afterwards.
    static void giftFrom(const std::string& from, double stamp) {
        GiftDataObject::CreateOrUpdateIncoming(
            Value(from),
            Value::BagOf({{"type", GiftDataObject::TYPE_REWARD_POINTS}, {"timeStamp", stamp}}));
    }
    static double Now() { return SessionData::Get().currentTimeStamp(); }
};

TEST_F(SocialScreenTest, AGuestSeesTheTipAndTheConnectButtonOnly) {
    const auto guest = NewPlayer("guest");
    ASSERT_NO_FATAL_FAILURE(start(*guest));
    ASSERT_EQ(SessionData::Get().platform(), "mb");
    const auto& a = layout();
    EXPECT_EQ(a.mc0_SocialTopCenterGroup_mcContent_txtTitle->text(), "Social Menu");
    EXPECT_EQ(a.mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip_txtTip->text(),
              "You need to connect to Facebook to use social features");
    // OnStage() also walks the parents, since a button's own flag may be set inside a hidden
    // group. For the parts expected to be hidden, their own flag being off is enough.
    EXPECT_TRUE(
        OnStage(*a.mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip_btnConnectToFacebook));
    EXPECT_FALSE(a.mc0_SocialTopCenterGroup_mcContent_mcTabs->visible());
    EXPECT_FALSE(a.mc0_SocialTopCenterGroup_mcContent_mcFriendListPage->visible());
    EXPECT_FALSE(a.mc0_SocialTopCenterGroup_mcContent_mcInboxPage->visible());
    EXPECT_FALSE(badgeShown());
    EXPECT_FALSE(emptyTipShown());
}

TEST_F(SocialScreenTest, TheConnectWarningRestartsTheGameSignedInOrChangesNothing) {
    const auto guest = NewPlayer("guest");
    ASSERT_NO_FATAL_FAILURE(start(*guest));
    ASSERT_EQ(StoredChoice(*guest), "mb");
    // Held for both taps of the warning, as declining leaves the screen in place. After the
    // restart the checks ask layout() anew instead of using this reference.
    const auto& connect =
        *layout().mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip_btnConnectToFacebook;
    tap(connect);
    // The tap on a popup button aims at the centre of its bounds at that moment, and tap() itself
    // runs a single frame, so the popup gets more frames to open first.
    game->frames(20);
    ASSERT_TRUE(warningShown());
    EXPECT_EQ(warning().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtTitle->text(),
              "Warning");
    EXPECT_EQ(warning().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_txtContent->text(),
              "Connecting to Facebook will restart the game, and your progress will be reset to "
              "match your progress on Facebook! Are you sure you want to continue?");
    tap(*warning().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnNo);
    game->frames(30);
    EXPECT_FALSE(warningShown());
    EXPECT_TRUE(shown()) << "declining leaves the screen as it was";
    EXPECT_EQ(StoredChoice(*guest), "mb");

    tap(connect);
    game->frames(20);
    ASSERT_TRUE(warningShown());
    tap(*warning().mc0_YesNoPopupCenterGroup_mcContent_mcAnimationWrapper_btnYes);
    // The new choice must be in the installation's file by the time the restart begins, because
    // the next sign-in is taken from there.
    EXPECT_EQ(StoredChoice(*guest), "fb");
    EXPECT_FALSE(Arbiter::Get().isLoaded()) << "the restart comes at once";
    ASSERT_TRUE(game->runUntil([] { return Arbiter::Get().started(); }));
    EXPECT_EQ(SessionData::Get().platform(), "fb") << "signed in without asking";
    // The restart happens inside the same driver, without start(), so the two closing steps of
    // start() are repeated by hand: first the load, then the menu on the social tab.
    ASSERT_NO_FATAL_FAILURE(untilLoaded());
    ASSERT_NO_FATAL_FAILURE(openMenu());
    EXPECT_TRUE(layout().mc0_SocialTopCenterGroup_mcContent_mcTabs->visible());
    EXPECT_FALSE(layout().mc0_SocialTopCenterGroup_mcContent_mcNeedFacebookTip->visible());
}

TEST_F(SocialScreenTest, FriendsAreOrderedByLevelThenXpAndTheOwnRowSendsNothing) {
    const auto player = NewPlayer("player");
    StoreChoice(*player, "fb");
    ASSERT_NO_FATAL_FAILURE(start(*player));
    ASSERT_EQ(SessionData::Get().platform(), "fb");
    // Only the player's own entry: nothing else to wait for.
    EXPECT_EQ(FriendIds(), (std::vector<std::string>{me()}));

    // Stored in an order that differs from the expected one, so that a list left unsorted would
    // fail. Both keys rise: level 1 with xp 10, level 1 with xp 50, level 2, and then the player
    // at level 3, although that level's xp is not what decides.
    befriend({{"f-high", 2, 0}, {"f-more-xp", 1, 50}, {"f-less-xp", 1, 10}}, me());
    UserDataObject::Me()->setLevel(3);
    // Sends the player's own new level before the friend list is asked for again, so that the
    // answer can already reflect it.
    ASSERT_NO_FATAL_FAILURE(saveNow());
    ASSERT_NO_FATAL_FAILURE(reloadFriends());
    EXPECT_EQ(FriendIds(), (std::vector<std::string>{"f-less-xp", "f-more-xp", "f-high", me()}));
    EXPECT_FALSE(emptyTipShown());

    const auto first = friendRow(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->asset()->mc0_mcContent->currentLabel(), "friend");
    EXPECT_EQ(first->asset()->mc0_mcContent_txtLevel->text(), "1");
    // The name the stand-in's social network knows the friend by.
    EXPECT_EQ(first->asset()->mc0_mcContent_txtName->text(),
              gameserver::StandInNames::Of("f-less-xp"));
    EXPECT_TRUE(first->asset()->mc0_mcContent_btnSendPoints->visible());
    EXPECT_TRUE(first->asset()->mc0_mcContent_btnSendPoints->enabled());
    EXPECT_FALSE(first->asset()->mc0_mcContent_btnInviteFriends->visible());

    // The own entry is the last of the four, at index 3, because level 3 is the highest here.
    const auto own = friendRow(3);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->asset()->mc0_mcContent->currentLabel(), "you");
    EXPECT_EQ(own->asset()->mc0_mcContent_txtLevel->text(), "3");
    EXPECT_FALSE(own->asset()->mc0_mcContent_btnSendPoints->visible());
}

TEST_F(SocialScreenTest, ASentGiftDisablesTheButtonForTheWholeInterval) {
    const auto player = NewPlayer("player");
    StoreChoice(*player, "fb");
    ASSERT_NO_FATAL_FAILURE(start(*player));
    befriend({{"f-1", 1, 0}}, me());
    ASSERT_NO_FATAL_FAILURE(reloadFriends());
    // Looked up by id, because the player's own entry is in the list too and its place depends on
    // the levels.
    const auto row = friendRow(indexOf("f-1"));
    ASSERT_TRUE(row);
    const auto& send = *row->asset()->mc0_mcContent_btnSendPoints;
    ASSERT_TRUE(send.enabled());
    tap(send);
    EXPECT_FALSE(send.enabled());
    EXPECT_EQ(UserDataObject::Me()->cash(), 0) << "the sender's points do not change";
    tap(send);  // disabled: nothing more is sent
    ASSERT_NO_FATAL_FAILURE(saveNow());
    // Two taps, one stored interaction: this is what shows that the second tap had no effect,
    // since the button's look alone would not.
    EXPECT_EQ(server.storedFields("f-1", "interaction").asBag()->size(), 1u);

    // The wait counts from the gift's stamp: dated back by the interval exactly, a
    // rebuilt row still waits; one second more and it may send again.
    const auto gift = GiftDataObject::GetOutgoing(Value("f-1"));
    ASSERT_TRUE(gift);
    const double sent = gift->timestamp();
    // The two sides of the limit. An age equal to GIFT_TIMER still blocks, so the comparison has
    // to be a strict "older than"; GIFT_TIMER + 1 is the first whole second that frees the button.
    struct Case {
        double ago;
        bool enabled;
    };
    for (const Case c :
         {Case{GiftDataObject::GIFT_TIMER, false}, Case{GiftDataObject::GIFT_TIMER + 1.0, true}}) {
        gift->setTimestamp(static_cast<std::int32_t>(Now() - c.ago));
        // Changing the stamp does not touch a row already shown. Tapping the tab builds the rows
        // again, and the row is then fetched anew instead of reusing the one from above.
        tapFriendsTab();
        EXPECT_EQ(friendRow(indexOf("f-1"))->asset()->mc0_mcContent_btnSendPoints->enabled(),
                  c.enabled)
            << c.ago;
    }
    gift->setTimestamp(static_cast<std::int32_t>(sent));
}

TEST_F(SocialScreenTest, TheInboxListsOldestFirstWithTheBadgeCappedAt99) {
    const auto player = NewPlayer("player");
    StoreChoice(*player, "fb");
    ASSERT_NO_FATAL_FAILURE(start(*player));
    std::vector<Friend> senders;
    // More senders than the badge can show, so that the cap at 99 and the uncapped list of 120 are
    // told apart below.
    for (int i = 0; i < 120; ++i) senders.push_back({"s-" + std::to_string(i), 1, 0});
    befriend(senders, me());
    ASSERT_NO_FATAL_FAILURE(reloadFriends());
    EXPECT_FALSE(badgeShown());
    // Stamped newest first, so that the list's order is the stamps' and not the records'.
    const double now = Now();
    // Sender i is stamped i seconds back: s-0 now, s-119 the furthest back at now - 119. Oldest
    // first therefore puts s-119, the last one created, at index 0.
    for (int i = 0; i < 120; ++i) giftFrom(senders[i].id, now - i);
    // The once-a-second refresh (the session clock follows the server's replies).
    EXPECT_TRUE(game->runUntil([] { return badgeShown(); }, 1000));
    EXPECT_EQ(badge(), "99");

    tapInboxTab();
    EXPECT_TRUE(screen().showsInbox());
    EXPECT_FALSE(layout().mc0_SocialTopCenterGroup_mcContent_mcFriendListPage->visible());
    ASSERT_EQ(inboxList().items()->count(), 120);
    const auto oldest = inboxList().items()->at(0).as<std::shared_ptr<GiftDataObject>>();
    ASSERT_TRUE(oldest);
    EXPECT_EQ((*oldest)->fromId(), "s-119");
    const auto row = inboxRow(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->asset()->mc0_txtDescription->text(), "Sent you 25 reward points");
    EXPECT_EQ(row->asset()->mc0_txtName->text(), gameserver::StandInNames::Of("s-119"));
    EXPECT_FALSE(emptyTipShown());
}

TEST_F(SocialScreenTest, AcceptingTheLastGiftLeavesAnEmptyListAndTheInboxPageStays) {
    const auto player = NewPlayer("player");
    StoreChoice(*player, "fb");
    ASSERT_NO_FATAL_FAILURE(start(*player));
    befriend({{"s-1", 1, 0}}, me());
    ASSERT_NO_FATAL_FAILURE(reloadFriends());
    // The first visit finds no gifts, so the page is built with its tip. This is the state the
    // later checks are compared with.
    tapInboxTab();
    EXPECT_TRUE(emptyTipShown());
    EXPECT_EQ(emptyTip(), "No Inbox Items");

    giftFrom("s-1", Now());
    // The inbox is already open; tapping its tab again rebuilds the page, which brings in the gift
    // and takes the tip away.
    tapInboxTab();
    EXPECT_FALSE(emptyTipShown());
    EXPECT_EQ(badge(), "1");
    const auto row = inboxRow(0);
    ASSERT_TRUE(row);
    tap(*row->asset()->mc0_btnAccept);
    EXPECT_EQ(UserDataObject::Me()->cash(), GiftDataObject::GIFT_AMOUNT);
    // Accepting removes the entry from the shown list directly, without a rebuild, which is why
    // the tip stays hidden in the next check.
    EXPECT_EQ(inboxList().items()->count(), 0);
    EXPECT_FALSE(emptyTipShown()) << "until the page is built again";
    EXPECT_TRUE(GiftDataObject::GetIncomingList().empty());

    // Back on the tab after the map: the inbox again, now with its tip.
    MenuHud::Get().gotoTab(MenuHud::TAB_GAME);
    game->frames(1);
    EXPECT_FALSE(shown());
    MenuHud::Get().gotoTab(MenuHud::TAB_SOCIAL);
    game->frames(1);
    // The chosen page outlives the screen's being hidden: returning to the tab does not fall back
    // to the friends page.
    EXPECT_TRUE(screen().showsInbox());
    EXPECT_TRUE(layout().mc0_SocialTopCenterGroup_mcContent_mcInboxPage->visible());
    EXPECT_TRUE(emptyTipShown());
    // Checked a second time because the page has been rebuilt since, and that must not pay the
    // gift again.
    EXPECT_EQ(UserDataObject::Me()->cash(), GiftDataObject::GIFT_AMOUNT);
}

}  // namespace
}  // namespace tulvane::testing
