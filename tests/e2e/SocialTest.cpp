#include <gtest/gtest.h>

#include <string>

#include "data/persistent/DiscountCodeDataObject.h"
#include "data/persistent/GiftDataObject.h"
#include "data/persistent/UserDataObject.h"
#include "e2e/PlayerDataTest.h"
#include "platform/display/NativeAlert.h"

namespace tulvane::testing {
namespace {

using platform::display::NativeAlert;

// Players of the stand-in server with the game's own records: gifts between friends,
// discount codes bought with reward points, and pending buys.
class SocialTest : public PlayerDataTest {
protected:
    SocialTest() { gameRecords = true; }

    static Install Second() {
        return Install{"fedcba9876543210fedcba9876543210",
                       "second-players-credential-fedcba9876543210fedcba9876543210"};
    }
    // Starts the install's player, saves it once and answers its user id.
    std::string newPlayer(const Install& install) {
        startClient(install);
        frame();
        settle();
        const std::string id = me();
        killClient();
        return id;
    }
    static std::shared_ptr<UserDataObject> player() { return UserDataObject::Me(); }
    Value interactionsOf(const std::string& uid) const {
        return server.storedFields(uid, "interaction");
    }
    static std::size_t Count(const Value& bag) { return bag.asBag() ? bag.asBag()->size() : 0; }
    // Runs frames until the callback of a queued action has come.
    void answered(const bool& flag) {
        ASSERT_TRUE(game().runUntil([&flag] { return flag; }, 400, kFrameMs));
    }
};

TEST_F(SocialTest, AGiftReachesAFriendOnceAndIsCollectedOnce) {
    const std::string a = newPlayer(Install{});
    const std::string b = newPlayer(Second());
    server.addFriends(a, b);

    ASSERT_NO_FATAL_FAILURE(startClient(Install{}));
    ASSERT_TRUE(store().getFriendDataObject(Value(b))) << "the friends came with the start-up";
    // A client that claims another sender: the server puts the session's user in.
    queue().queueAddInteractionAction(
        Value(b),
        Value::BagOf({{"type", "gift"},
                      {"toUid", b},
                      {"fromUid", "someone-else"},
                      {"extraData", Value::BagOf({{"type", "rewardPoints"}, {"timeStamp", 1}})}}));
    passNow();
    Value stored = interactionsOf(b);
    ASSERT_EQ(Count(stored), 1u);
    EXPECT_EQ(stored[stored.asBag()->keys().front()]["fromUid"], Value(a));

    // A second gift inside the interval is refused by the server, whatever the client
    // thought of it.
    ASSERT_TRUE(GiftDataObject::CanSendOutgoing(Value(b)));
    GiftDataObject::CreateOrUpdateOutgoing(Value(b), GiftDataObject::TYPE_REWARD_POINTS);
    passNow();
    EXPECT_EQ(Count(interactionsOf(b)), 1u);
    ASSERT_TRUE(NativeAlert::Showing());
    EXPECT_EQ(NativeAlert::Showing()->title(), "Error");
    killClient();

    ASSERT_NO_FATAL_FAILURE(startClient(Second()));
    const auto inbox = GiftDataObject::GetIncomingList();
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0]->fromId(), a);
    inbox[0]->collect();
    EXPECT_EQ(player()->cash(), GiftDataObject::GIFT_AMOUNT);
    passNow();
    EXPECT_EQ(Count(interactionsOf(b)), 0u) << "applied, then removed from the server";
    EXPECT_EQ(Lang::ToNumber(storedUser()["freeCash"]), GiftDataObject::GIFT_AMOUNT);
    // A second collection is reported (and the error state follows) but credits nothing.
    inbox[0]->collect();
    EXPECT_EQ(player()->cash(), GiftDataObject::GIFT_AMOUNT);
    killClient();

    // The next start finds nothing more to apply.
    ASSERT_NO_FATAL_FAILURE(startClient(Second()));
    EXPECT_TRUE(GiftDataObject::GetIncomingList().empty());
    EXPECT_EQ(player()->cash(), GiftDataObject::GIFT_AMOUNT);
}

TEST_F(SocialTest, ADiscountCodeIsBoughtAndRefundedThroughTheServer) {
    ASSERT_NO_FATAL_FAILURE(startClient());
    frame();
    settle();
    ASSERT_TRUE(player()->addCash(200, true, "test"));
    passNow();

    // "r1" costs 150: one code, then the balance no longer covers a second.
    std::string codeId;
    bool found = false;
    bool done = false;
    queue().getDiscountCode(Value("r1"), Callback([&](Value data) {
                                codeId = Lang::ToText(data["codeId"]);
                                found = DiscountCodeDataObject::Get(codeId) != nullptr;
                                done = true;
                            }));
    ASSERT_NO_FATAL_FAILURE(answered(done));
    EXPECT_TRUE(found) << "the pushed code is in place when the callback runs";
    const auto code = DiscountCodeDataObject::Get(codeId);
    EXPECT_EQ(code->status(), DiscountCodeDataObject::STATUS_AVAILABLE);
    EXPECT_EQ(code->rewardId(), "r1");

    Value second;
    done = false;
    queue().getDiscountCode(Value("r1"), Callback([&](Value data) {
                                second = data;
                                done = true;
                            }));
    ASSERT_NO_FATAL_FAILURE(answered(done));
    EXPECT_FALSE(Lang::ToBoolean(second["success"]));

    done = false;
    queue().refundDiscountCode(code, Callback([&] { done = true; }));
    ASSERT_NO_FATAL_FAILURE(answered(done));
    EXPECT_EQ(DiscountCodeDataObject::Get(codeId)->status(),
              DiscountCodeDataObject::STATUS_REFUNDED);
    EXPECT_EQ(server.storedFields(me(), "discountCode")[codeId]["status"], Value("refunded"));
}

TEST_F(SocialTest, APendingBuyIsCreditedOnceAndCleared) {
    const std::string a = newPlayer(Install{});
    server.addPendingBuy(a, Value::BagOf({{"action", "buypremium1"}, {"quantity", 2}}));
    const std::string unknown = server.addPendingBuy(a, Value::BagOf({{"action", "BuyPremium1"}}));

    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_EQ(player()->premium(), 10) << "two packs of 5 diamonds";
    passNow();
    // Only what was credited leaves the server's list.
    const Value left = server.storedFields(a, "#pendingBuys");
    ASSERT_EQ(Count(left), 1u);
    EXPECT_TRUE(left.has(unknown));
    EXPECT_EQ(Lang::ToNumber(storedUser()["premium"]), 10);
    killClient();

    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_EQ(player()->premium(), 10);
}

// Another device took the session over: the player's Restart boots the game again, which
// opens a new session and loads what the server holds.
TEST_F(SocialTest, ASessionErrorRestartsTheGameIntoANewSession) {
    ASSERT_NO_FATAL_FAILURE(startClient());
    frame();
    settle();
    ASSERT_TRUE(player()->addCash(40, true, "test"));
    passNow();
    const std::string firstSession = SessionData::Get().text("sessionCode");
    ASSERT_TRUE(server.kickSession(firstSession));

    ASSERT_TRUE(player()->addCash(2, true, "test"));
    passNow();
    ASSERT_TRUE(NativeAlert::Showing());
    EXPECT_EQ(NativeAlert::Showing()->title(), "Session Error");
    EXPECT_EQ(NativeAlert::Waiting(), 0u) << "the error state's own alert was dropped";

    NativeAlert::Showing()->press(0);
    ASSERT_TRUE(game().runUntil([] { return Arbiter::Get().isLoaded(); }, 2000, 10));
    EXPECT_NE(SessionData::Get().text("sessionCode"), firstSession);
    EXPECT_FALSE(ErrorManager::Get().errorOccured());
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->cash(), 40) << "as the server held it";
    EXPECT_EQ(NativeAlert::Showing(), nullptr);
}

}  // namespace
}  // namespace tulvane::testing
