#include <gtest/gtest.h>

#include <string>

#include "framework/core/datatypes/Lang.h"
#include "gameserver/RewardActions.h"
#include "gameserver/StorageFixture.h"

namespace tulvane::testing {
namespace {

using gameserver::RewardActions;

// The server as the authority for what discount codes cost: it takes the cost of its
// own catalogue row ("r1" costs 150, "r2" 100) from the stored record and gives it back
// on a refund, and the player's own writes of the record cannot undo either.
class RewardActionsTest : public StorageFixture {
protected:
    void SetUp() override {
        catalogue = TULVANE_CONTENT_DATA_DIR "/xml";
        StorageFixture::SetUp();
    }
    void points(double bought, double earned) {
        server->storeRecord(kPlayer, "user",
                            Value::BagOf({{"cash", bought}, {"freeCash", earned}, {"level", 3}}));
    }
    Value stored() const { return server->storedRecord(kPlayer, "user"); }
    double storedCash() const { return Lang::ToNumber(stored()["cash"]); }
    double storedEarned() const { return Lang::ToNumber(stored()["freeCash"]); }
    Value buy(const std::string& rewardId, const Value& extra = Value::NewBag()) {
        const Value members = Value::BagOf({{"rewardId", rewardId}});
        if (const auto& bag = extra.asBag())
            for (const auto& [name, value] : *bag) members.set(name, value);
        return run("GetDiscountCode", members)["data"];
    }
    Value refund(const Value& codeId) {
        return run("RefundDiscountCode", Value::BagOf({{"discountCodeId", codeId}}))["data"];
    }
    // The client's write of its whole record.
    void write(const Value& record) {
        ASSERT_TRUE(IsDone(run("UpdateField", Value::BagOf({{"key", "user"}, {"value", record}}))));
    }
    static bool Succeeded(const Value& data) { return Lang::ToBoolean(data["success"]); }
};

TEST_F(RewardActionsTest, ACodeCostsWhatTheServersCatalogueSaysEarnedPointsFirst) {
    points(100, 80);
    // Whatever price the request names, the catalogue's counts.
    const Value bought = buy("r1", Value::BagOf({{"price", 1}, {"cost", 1}}));
    ASSERT_TRUE(Succeeded(bought));
    EXPECT_EQ(bought["price"], Value(150));
    EXPECT_EQ(storedEarned(), 0);
    EXPECT_EQ(storedCash(), 30);
    EXPECT_EQ(stored()["level"], Value(3)) << "the rest of the record stays";
    EXPECT_EQ(stored()[RewardActions::LEDGER], bought[RewardActions::LEDGER]);

    const Value refused = buy("r1");
    EXPECT_FALSE(Succeeded(refused));
    EXPECT_EQ(refused["errorCode"], Value(RewardActions::NOT_ENOUGH_POINTS));
    EXPECT_EQ(storedCash(), 30);
    EXPECT_EQ(buy("no-such-reward")["errorCode"], Value(RewardActions::UNKNOWN_REWARD));
    EXPECT_EQ(server->storedFields(kPlayer, "discountCode").size(), 1u);
}

TEST_F(RewardActionsTest, ARecordWrittenBeforeTheClientKnewOfACodeStillPaysForIt) {
    points(0, 200);
    const Value bought = buy("r2");
    ASSERT_TRUE(Succeeded(bought));
    EXPECT_EQ(storedEarned(), 100);

    // Writes the client made before it handled the answer: the code is paid again on
    // each, from what that write holds.
    Value stale = Value::BagOf({{"cash", 0}, {"freeCash", 200}, {"xp", 5}});
    write(stale);
    EXPECT_EQ(storedEarned(), 100);
    EXPECT_EQ(stored()["xp"], Value(5));
    write(Value::BagOf({{"cash", 0}, {"freeCash", 230}}));
    EXPECT_EQ(storedEarned(), 130) << "a visit's 30 points earned meanwhile are kept";

    // The client has paid too and names the entry: its write stands as it is.
    write(Value::BagOf(
        {{"cash", 0}, {"freeCash", 130}, {RewardActions::LEDGER, bought[RewardActions::LEDGER]}}));
    EXPECT_EQ(storedEarned(), 130);
    // From then on an old entry is not made again.
    write(Value::BagOf(
        {{"cash", 0}, {"freeCash", 140}, {RewardActions::LEDGER, bought[RewardActions::LEDGER]}}));
    EXPECT_EQ(storedEarned(), 140);
}

TEST_F(RewardActionsTest, ARefundGivesBackWhatTheCodeCostOnceAndOnlyToItsOwner) {
    points(150, 0);
    const Value bought = buy("r1");
    ASSERT_TRUE(Succeeded(bought));
    EXPECT_EQ(storedCash() + storedEarned(), 0);

    // Another player cannot name it.
    const std::string otherCode = client->openSession(kOther);
    const std::string id =
        actions.add("RefundDiscountCode", Value::BagOf({{"discountCodeId", bought["codeId"]}}));
    const Value foreign = client
                              ->call("Comm.processActions",
                                     GatewayTestClient::Block(kOther, otherCode, actions.take()))
                              .body["actionReturnList"][id]["data"];
    EXPECT_FALSE(Succeeded(foreign));
    EXPECT_EQ(storedCash() + storedEarned(), 0);

    const Value refunded = refund(bought["codeId"]);
    ASSERT_TRUE(Succeeded(refunded));
    EXPECT_EQ(refunded["price"], Value(150));
    EXPECT_EQ(storedEarned(), 150) << "given back as earned points";
    EXPECT_EQ(stored()[RewardActions::LEDGER], refunded[RewardActions::LEDGER]);

    const Value again = refund(bought["codeId"]);
    EXPECT_FALSE(Succeeded(again));
    EXPECT_EQ(again["errorCode"], Value(RewardActions::NOT_REFUNDABLE));
    EXPECT_EQ(storedEarned(), 150);

    // A write from before the refund gets the points back too.
    write(Value::BagOf({{"cash", 0}, {"freeCash", 0}}));
    EXPECT_EQ(storedEarned(), 150);
}

TEST_F(RewardActionsTest, ARedeemedCodeIsNotRefunded) {
    points(0, 150);
    const Value bought = buy("r1");
    const std::string codeId = Lang::ToText(bought["codeId"]);
    Value code = server->storedFields(kPlayer, "discountCode")[codeId];
    code.set("status", "redeemed");
    server->storeField(kPlayer, "discountCode", codeId, code);
    EXPECT_FALSE(Succeeded(refund(bought["codeId"])));
    EXPECT_EQ(storedEarned(), 0);
}

}  // namespace
}  // namespace tulvane::testing
