// Two players of the stand-in social sign-in on one stand-in server, each on an
// installation of its own: a gift from one reaches the other's inbox, is accepted once,
// and the sender waits out the interval.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/persistent/GiftDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/data/FriendDataObject.h"
#include "ui/generated/ui_FriendSelection.h"
#include "ui/generated/ui_InboxSelection.h"
#include "ui/screen/social/FriendItemRenderer.h"
#include "ui/screen/social/InboxItemRenderer.h"
#include "ui_social/SocialWorld.h"

namespace tulvane::testing {
namespace {

class GiftBetweenPlayersTest : public SocialWorld {
protected:
    GiftBetweenPlayersTest() : sender(NewPlayer("groom")), receiver(NewPlayer("bride")) {
        StoreChoice(*sender, "fb");
        StoreChoice(*receiver, "fb");
    }

    // The friends row of the user, none when the page does not show one.
    static std::shared_ptr<FriendItemRenderer> rowOf(const std::string& userId) {
        auto& list = *layout().mc0_SocialTopCenterGroup_mcContent_mcFriendListPage_mcScrollList;
        for (int i = 0; i < list.items()->count(); ++i) {
            const auto* entry = list.items()->at(i).as<std::shared_ptr<FriendDataObject>>();
            if (entry && (*entry)->id() == userId)
                return std::dynamic_pointer_cast<FriendItemRenderer>(list.cellAt(i));
        }
        return nullptr;
    }
    static orvex::PooledList& inbox() {
        return *layout().mc0_SocialTopCenterGroup_mcContent_mcInboxPage_mcScrollList;
    }
    static bool badgeShown() {
        return layout().mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier->visible();
    }
    static std::string badge() {
        return layout()
            .mc0_SocialTopCenterGroup_mcContent_mcInboxIdentifier_txtClientNumber->text();
    }
    Value interactionsOf(const std::string& userId) const {
        return server.storedFields(userId, "interaction");
    }
    static std::size_t Count(const Value& bag) { return bag.asBag() ? bag.asBag()->size() : 0; }

    std::unique_ptr<Player> sender;
    std::unique_ptr<Player> receiver;
};

TEST_F(GiftBetweenPlayersTest, AGiftIsSentAcceptedOnceAndTheSenderWaitsTheInterval) {
    // The receiver signs in first: from then on the stand-in's network knows the account.
    ASSERT_NO_FATAL_FAILURE(start(*receiver));
    const std::string bride = me();
    game.reset();

    ASSERT_NO_FATAL_FAILURE(start(*sender));
    const std::string groom = me();
    ASSERT_NE(groom, bride);
    auto row = rowOf(bride);
    ASSERT_TRUE(row) << "a friend through the stand-in sign-in";
    const auto& send = *row->asset()->mc0_mcContent_btnSendPoints;
    ASSERT_TRUE(send.visible());
    ASSERT_TRUE(send.enabled());
    tap(send);
    EXPECT_FALSE(send.enabled());
    ASSERT_NO_FATAL_FAILURE(saveNow());
    const Value sent = interactionsOf(bride);
    ASSERT_EQ(Count(sent), 1u);
    const Value gift = sent[sent.asBag()->keys().front()];
    EXPECT_EQ(gift["fromUid"], Value(groom));
    ASSERT_TRUE(server.storedFields(groom, "gifts").has("outgoing_" + bride));
    game.reset();

    ASSERT_NO_FATAL_FAILURE(start(*receiver));
    EXPECT_TRUE(badgeShown());
    EXPECT_EQ(badge(), "1");
    tap(*layout().mc0_SocialTopCenterGroup_mcContent_mcTabs_btnInbox);
    ASSERT_EQ(inbox().items()->count(), 1);
    const auto gifted = std::dynamic_pointer_cast<InboxItemRenderer>(inbox().cellAt(0));
    ASSERT_TRUE(gifted);
    EXPECT_EQ(gifted->asset()->mc0_txtDescription->text(), "Sent you 25 reward points");
    EXPECT_EQ(gifted->giftData()->fromId(), groom);
    ASSERT_EQ(UserDataObject::Me()->cash(), 0);
    tap(*gifted->asset()->mc0_btnAccept);
    EXPECT_EQ(UserDataObject::Me()->cash(), GiftDataObject::GIFT_AMOUNT);
    EXPECT_EQ(inbox().items()->count(), 0);
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(Count(interactionsOf(bride)), 0u) << "applied, then removed from the server";
    EXPECT_EQ(Lang::ToNumber(server.storedRecord(bride, "user")["freeCash"]),
              GiftDataObject::GIFT_AMOUNT);
    game.reset();

    // The same gift delivered again (its removal lost on the way) pays nothing more.
    server.storeField(bride, "interaction", "replayed", gift);
    ASSERT_NO_FATAL_FAILURE(start(*receiver));
    EXPECT_EQ(UserDataObject::Me()->cash(), GiftDataObject::GIFT_AMOUNT);
    EXPECT_TRUE(GiftDataObject::GetIncomingList().empty());
    EXPECT_FALSE(badgeShown());
    game.reset();

    // The sender's next start: the friend's button still waits out the interval.
    ASSERT_NO_FATAL_FAILURE(start(*sender));
    row = rowOf(bride);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->asset()->mc0_mcContent_btnSendPoints->enabled());
    tap(*row->asset()->mc0_mcContent_btnSendPoints);
    ASSERT_NO_FATAL_FAILURE(saveNow());
    EXPECT_EQ(Count(interactionsOf(bride)), 0u);
}

}  // namespace
}  // namespace tulvane::testing
