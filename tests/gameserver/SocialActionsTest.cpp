/*
 * Sends the players' social actions through the gateway client and checks both the reply entry and
 * what the server has stored afterwards. Most tests go through run, which sends one action as
 * kPlayer in the session SetUp opened; runAs does the same for a chosen player, session and social
 * account. Friendship comes either from addFriends or from two players signed in to different
 * accounts. A refusal is read with CodeOf, an accepted action without data with IsDone. Stored
 * state carries over between the steps of a test, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/datatypes/Lang.h"
#include "gameserver/SocialActions.h"
#include "gameserver/StandInNames.h"
#include "gameserver/StorageFixture.h"
#include "platform/runtime/SocialSignIn.h"

namespace tulvane::testing {
namespace {

// The players' gifts, friends, pending buys and discount codes, as one player in
// session sends them; the catalogue is the sample data ("r1" costs 150 points).
class SocialActionsTest : public StorageFixture {
protected:
    // The path is set first because the base SetUp already opens a session on the server. The
    // macro has to be a string literal, since it is joined to "/xml" by literal concatenation.
    void SetUp() override {
        catalogue = TULVANE_CONTENT_DATA_DIR "/xml";
        StorageFixture::SetUp();
    }
    // Both the sender and the time stamp of 5 are claims of the client; the server is expected to
    // replace them with the session's user and its own time.
    static Value Gift(const Value& fromUid = Value("anyone")) {
        return Value::BagOf(
            {{"type", "gift"},
             {"fromUid", fromUid},
             {"extraData", Value::BagOf({{"type", "rewardPoints"}, {"timeStamp", 5}})}});
    }
    // Adds no social token to the block, so a gift sent this way is accepted only for a friend
    // made with addFriends.
    Value sendGift(const std::string& to, const Value& value = Gift()) {
        return run("AddInteraction", Value::BagOf({{"toUid", to}, {"value", value}}));
    }
    void points(double amount) {
        server->storeRecord(kPlayer, "user", Value::BagOf({{"freeCash", amount}}));
    }
    // One action of a player in its session, signed in to the stand-in social account
    // (none: as a guest).
    Value runAs(const std::string& userId, const std::string& session, const std::string& account,
                const std::string& type, const Value& members = Value::NewBag()) {
        // The reply entry is found under this id, so it is kept before take hands the batch over.
        const std::string id = actions.add(type, members);
        Value block = GatewayTestClient::Block(userId, session, actions.take());
        if (!account.empty())
            block.set("fbAccessToken", platform::StandInSocialToken::Make(account, kKey));
        return client->call("Comm.processActions", block).body["actionReturnList"][id];
    }
    // Keys of the reply are "fnd" followed by the user id, so "fndplayer-2" becomes "player-2".
    // Sorting makes the comparisons independent of the order in which the server lists friends.
    static std::vector<std::string> FriendIds(const Value& entry) {
        std::vector<std::string> ids;
        for (const std::string& key : entry["data"].asBag()->keys()) ids.push_back(key.substr(3));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    Value buyCode(const std::string& rewardId) {
        return run("GetDiscountCode", Value::BagOf({{"rewardId", rewardId}}));
    }
};

// The refused attempts come before the first accepted gift on purpose: had one of them been
// recorded as sent, that gift would fall inside the interval and fail.
TEST_F(SocialActionsTest, AGiftGoesToAFriendOncePerIntervalAsTheSessionsUser) {
    EXPECT_EQ(CodeOf(sendGift(kOther)), 200) << "not a friend";
    server->addFriends(kPlayer, kOther);
    const Value link = Value::BagOf({{"type", "link"}, {"extraData", Value::NewBag()}});
    EXPECT_EQ(CodeOf(sendGift(kOther, link)), 200) << "no share kinds";

    ASSERT_TRUE(IsDone(sendGift(kOther, Gift(Value("forged")))));
    // A size of one also shows that the two refused gifts left nothing behind. The server chooses
    // the entry's key, so the test takes the first one.
    const Value stored = server->storedFields(kOther, "interaction");
    ASSERT_EQ(stored.asBag()->size(), 1u);
    const Value gift = stored[stored.asBag()->keys().front()];
    EXPECT_EQ(gift["fromUid"], Value(kPlayer));
    EXPECT_EQ(gift["toUid"], Value(kOther));
    EXPECT_EQ(gift["fromName"], Value(gameserver::StandInNames::Of(kPlayer)));
    EXPECT_EQ(gift["extraData"]["timeStamp"], Value(static_cast<double>(now)))
        << "dated by the server, not by the sender";

    EXPECT_EQ(CodeOf(sendGift(kOther)), 200) << "inside the interval";
    // The clients' clock stays within the server's window, so the last gift is dated
    // back instead of the clock moved on.
    const auto sentAgo = [this](std::int64_t seconds) {
        // The time of the last gift is kept with the sender, under the recipient's id, so
        // overwriting this field moves the start of the interval for this pair.
        server->storeField(kPlayer, "#giftsSent", kOther,
                           Value::BagOf({{"time", static_cast<double>(now - seconds)}}));
    };
    // The limit is strict: an elapsed time equal to kGiftInterval is still refused, and one second
    // more is accepted.
    sentAgo(gameserver::SocialActions::kGiftInterval);
    EXPECT_EQ(CodeOf(sendGift(kOther)), 200) << "exactly the interval ago";
    sentAgo(gameserver::SocialActions::kGiftInterval + 1);
    EXPECT_TRUE(IsDone(sendGift(kOther)));
    // Six gifts were sent and two accepted; the second was added beside the first, not written
    // over it.
    EXPECT_EQ(server->storedFields(kOther, "interaction").asBag()->size(), 2u);
}

// Only the friend has a stored user record here; the player's own entry must appear without one,
// which makes two entries.
TEST_F(SocialActionsTest, FriendsComeWithThePlayersOwnEntry) {
    server->storeRecord(kOther, "user", Value::BagOf({{"level", 4}, {"xp", 30}}));
    server->addFriends(kPlayer, kOther);
    const Value data = run("GetFriendsInfo", Value::NewBag())["data"];
    EXPECT_EQ(data.asBag()->size(), 2u);
    EXPECT_EQ(data[std::string("fnd") + kOther]["level"], Value(4));
    EXPECT_EQ(data[std::string("fnd") + kPlayer]["id"], Value(kPlayer));
    // Everyone has a name, the same one on every answer.
    for (const char* id : {kPlayer, kOther}) {
        const Value name = data[std::string("fnd") + id]["name"];
        ASSERT_TRUE(name.isText()) << id;
        EXPECT_FALSE(name.asText().empty()) << id;
        EXPECT_EQ(name, Value(gameserver::StandInNames::Of(id)));
    }
    EXPECT_EQ(run("GetFriendsInfo", Value::NewBag())["data"][std::string("fnd") + kOther]["name"],
              data[std::string("fnd") + kOther]["name"]);
}

// The stand-in's social network: players signed in to it with different accounts are
// friends of each other, as long as they stay signed in; a guest or a token the server
// did not make is no one there.
TEST_F(SocialActionsTest, PlayersOfTheStandInSignInAreFriendsOfEachOther) {
    // A block pairs a user with a session, so the second player needs its own; the first one uses
    // code from SetUp.
    const std::string otherSession = client->openSession(kOther);
    using Ids = std::vector<std::string>;
    EXPECT_EQ(FriendIds(runAs(kOther, otherSession, "standin-b", "GetFriendsInfo")), (Ids{kOther}));
    EXPECT_EQ(FriendIds(runAs(kPlayer, code, "", "GetFriendsInfo")), (Ids{kPlayer}))
        << "a guest has no stand-in friends";
    EXPECT_EQ(CodeOf(sendGift(kOther)), 200);

    // The other player's sign-in from its earlier batch still counts, so the friendship shows as
    // soon as this player signs in too, and from both sides.
    EXPECT_EQ(FriendIds(runAs(kPlayer, code, "standin-a", "GetFriendsInfo")),
              (Ids{kPlayer, kOther}));
    EXPECT_EQ(FriendIds(runAs(kOther, otherSession, "standin-b", "GetFriendsInfo")),
              (Ids{kPlayer, kOther}));
    // Sent with runAs because a batch without a token would turn the player back into a guest and
    // end the friendship.
    const Value gift = Value::BagOf({{"toUid", kOther}, {"value", Gift()}});
    EXPECT_TRUE(IsDone(runAs(kPlayer, code, "standin-a", "AddInteraction", gift)));
    EXPECT_EQ(server->storedFields(kOther, "interaction").asBag()->size(), 1u);

    // Back as a guest, the player leaves the network for everyone.
    runAs(kPlayer, code, "", "GetFriendsInfo");
    EXPECT_EQ(FriendIds(runAs(kOther, otherSession, "standin-b", "GetFriendsInfo")), (Ids{kOther}));
    // One account on two installations is one person, not two friends.
    runAs(kPlayer, code, "standin-b", "GetFriendsInfo");
    EXPECT_EQ(FriendIds(runAs(kOther, otherSession, "standin-b", "GetFriendsInfo")), (Ids{kOther}));

    // Built by hand since runAs signs with the server's key. The token names a valid account but
    // is made with another key; the batch is still answered, with the player treated as a guest.
    const std::string id = actions.add("GetFriendsInfo", Value::NewBag());
    Value forged = GatewayTestClient::Block(kPlayer, code, actions.take());
    forged.set("fbAccessToken", platform::StandInSocialToken::Make("standin-a", "not-the-key"));
    const Value answer = client->call("Comm.processActions", forged).body["actionReturnList"][id];
    EXPECT_EQ(FriendIds(answer), (Ids{kPlayer}));
}

// The two refusals differ from the accepted call in one condition each: first the sign-in is
// missing, then the friendship. The recipient never signs in.
TEST_F(SocialActionsTest, ANotificationIsTakenFromASignedInPlayerToAFriendOnly) {
    server->addFriends(kPlayer, kOther);
    const auto notify = [this](const std::string& account, const std::string& to) {
        return runAs(kPlayer, code, account, "PostOpenGraph",
                     Value::BagOf({{"graphType", "notification"},
                                   {"message", "a gift"},
                                   {"recipient", to},
                                   {"href", ""}}));
    };
    EXPECT_EQ(CodeOf(notify("", kOther)), 200) << "no verified sign-in";
    EXPECT_EQ(CodeOf(notify("standin-a", "player-9")), 200) << "not a friend";
    EXPECT_TRUE(IsDone(notify("standin-a", kOther)));
}

TEST_F(SocialActionsTest, OnlyTheListedPendingBuysAreCleared) {
    const std::string first =
        server->addPendingBuy(kPlayer, Value::BagOf({{"action", "buypremium1"}}));
    const std::string second =
        server->addPendingBuy(kPlayer, Value::BagOf({{"action", "buycash1"}}));
    server->addPendingBuy(kOther, Value::BagOf({{"action", "buycash2"}}));
    // Three buys are stored but two are listed, as the third belongs to the other player. The uid
    // in an entry was not part of what was added.
    const Value list = run("GetPendingBuyList", Value::NewBag())["data"];
    ASSERT_EQ(list.asBag()->size(), 2u);
    EXPECT_EQ(list[first]["uid"], Value(kPlayer));

    // The reply to a clear is the list of what remains. A request without ids clears nothing, so
    // the second buy is still there afterwards.
    const Value left =
        run("ClearPendingBuyList", Value::BagOf({{"ids", Value::ListOf({first})}}))["data"];
    EXPECT_EQ(left.asBag()->keys(), (std::vector<std::string>{second}));
    EXPECT_TRUE(run("ClearPendingBuyList", Value::NewBag())["data"].has(second));
}

TEST_F(SocialActionsTest, ACodeIsIssuedOnlyWhileTheStoredPointsCoverIt) {
    points(200);
    const Value bought = buyCode("r1");
    ASSERT_TRUE(Lang::ToBoolean(bought["data"]["success"]));
    const std::string codeId = Lang::ToText(bought["data"]["codeId"]);
    // The code itself is not in the reply's data but is pushed under dataFields, here as
    // "player-1_discountCode", then by code id.
    const Value pushed = bought["dataFields"][std::string(kPlayer) + "_discountCode"][codeId];
    EXPECT_EQ(pushed["status"], Value("available"));
    EXPECT_EQ(pushed["code"].asText().size(), 10u);

    // 200 less the 150 of the code not yet settled by a new record.
    EXPECT_FALSE(Lang::ToBoolean(buyCode("r1")["data"]["success"]));
    // 300 covers another code even if the first is still deducted: 300 less 150 leaves exactly the
    // price.
    points(300);
    EXPECT_TRUE(Lang::ToBoolean(buyCode("r1")["data"]["success"]));
    EXPECT_FALSE(Lang::ToBoolean(buyCode("no-such-reward")["data"]["success"]));
}

TEST_F(SocialActionsTest, OnlyAnOwnAvailableCodeIsRefunded) {
    server->storeField(kOther, "discountCode", "7",
                       Value::BagOf({{"rewardId", "r1"}, {"status", "available"}}));
    const auto refund = [this](const std::string& id) {
        return Lang::ToBoolean(
            run("RefundDiscountCode", Value::BagOf({{"discountCodeId", id}}))["data"]["success"]);
    };
    EXPECT_FALSE(refund("7")) << "another player's";

    // Exactly the price of "r1", so this also checks that points equal to the cost are enough.
    points(150);
    const std::string codeId = Lang::ToText(buyCode("r1")["data"]["codeId"]);
    EXPECT_TRUE(refund(codeId));
    EXPECT_FALSE(refund(codeId)) << "already refunded";
    // A refunded code stays in the history with a changed status; it is not removed.
    const Value history = run("ReloadRewardHistory", Value::NewBag());
    EXPECT_EQ(history["dataFields"][std::string(kPlayer) + "_discountCode"][codeId]["status"],
              Value("refunded"));
}

}  // namespace
}  // namespace tulvane::testing
