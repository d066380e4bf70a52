/*
 * Pins down the data that each queue builder puts on its action, using one table of builder calls
 * that two tests walk through. One walk compares member names, type, id and error handling; the
 * other repeats the calls in admin mode and checks which of them still queue. The remaining tests
 * look at values the table leaves out: the digest of guarded writes, the forms of posts, null keys
 * and deletions. Actions are only inspected while pending and no batch is started, so ids count
 * from 1 after a reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/DataFixture.h"

namespace tulvane::testing {
namespace {

// One row of the table. Rows are filled by position, so the field order matters, and a row that
// stops early gets false for both flags.
struct BuilderCase {
    // Shown in failure messages; several rows can share a `type`, so that would not identify the
    // row.
    std::string name;
    std::function<void()> queueIt;
    std::string type;
    // The members of the type, in order; type, platform and actionId follow.
    std::vector<std::string> members;
    // Expected value of the action's `ignoreError()`. For friends info it follows the argument,
    // while the post rows have it set without asking.
    bool ignoresErrors = false;
    // True when admin mode must keep the call from queueing anything.
    bool blockedInAdminMode = false;
};

// The refund builder takes a record instead of an id, so this makes a small one with id "17" and
// no fields.
std::shared_ptr<DataObject> CodeRecord() {
    auto record = std::make_shared<DataObject>();
    record->setupFromData(Value("u1"), "discountCode", Value("17"), Value::NewBag());
    return record;
}

// Lets the table reach the manager from outside the fixture. It must be the same object as the
// fixture's `queue()`, through which the tests read what was queued.
GameActionManager& Q() {
    return GameActionManager::Get();
}

// Shared by the update rows and by the digest test, which works out the expected JSON text from it
// again.
const Value kBag = Value::BagOf({{"level", 3}, {"name", "Ann"}});

// Holds 35 rows for 28 types, because some builders change their members with their arguments. A
// null field key gives UpdateField, while "3" gives UpdateHashField with a `fieldKey`. Guarding
// replaces `value` with `hashedValue`, `hashCode` and `hash`; field updates ask for it, whereas
// leaderboard updates have it unless false is passed.
std::vector<BuilderCase> Cases() {
    return {
        {"Empty", [] { Q().queueEmptyAction(); }, "Empty", {}},
        {"UpdateField",
         [] { Q().queueUpdateAction("user", Value::Null(), kBag); },
         "UpdateField",
         {"key", "value"},
         false,
         true},
        {"UpdateHashField",
         [] { Q().queueUpdateAction("client", "3", kBag); },
         "UpdateHashField",
         {"key", "fieldKey", "value"},
         false,
         true},
        {"UpdateFieldGuarded",
         [] { Q().queueUpdateAction("user", Value::Null(), kBag, nullptr, true); },
         "UpdateField",
         {"key", "hashedValue", "hashCode", "hash"},
         false,
         true},
        {"GetField", [] { Q().queueGetFieldAction("u1", "user"); }, "GetField", {"uid", "key"}},
        {"GetFieldWithNonce",
         [] { Q().queueGetFieldAction("u1", "user", nullptr, "abcdefghij"); },
         "GetField",
         {"uid", "key", "hashCode"}},
        {"GetHashObject",
         [] { Q().queueGetHashObjectAction("u1", "client"); },
         "GetHashObject",
         {"uid", "key"}},
        {"GetHashField",
         [] { Q().queueGetHashFieldAction("u1", "client", "2"); },
         "GetHashField",
         {"uid", "key", "fieldKey"}},
        {"GetLeaderboardCount",
         [] { Q().queueGetLeaderboardCountAction("board", true); },
         "GetLeaderboardCount",
         {"key", "isGlobal", "minScore", "maxScore"}},
        {"GetLeaderboardMemberRank",
         [] { Q().queueGetLeaderboardMemberRankAction("board", false, "u2", true); },
         "GetLeaderboardMemberRank",
         {"key", "isGlobal", "member", "reverse"}},
        {"GetLeaderboardMemberScore",
         [] { Q().queueGetLeaderboardMemberScoreAction("board", false, "u2"); },
         "GetLeaderboardMemberScore",
         {"key", "isGlobal", "member"}},
        {"GetLeaderboardRange",
         [] { Q().queueGetLeaderboardRangeAction("board", true, 1, 10); },
         "GetLeaderboardRange",
         {"key", "isGlobal", "min", "max", "byScore", "reverse", "includeNames", "includeScores",
          "offset", "count"}},
        {"UpdateLeaderboard",
         [] { Q().queueUpdateLeaderboardAction("board", true, 42); },
         "UpdateLeaderboard",
         {"key", "isGlobal", "hashedValue", "hashCode", "hash"},
         false,
         true},
        {"UpdateLeaderboardPlain",
         [] { Q().queueUpdateLeaderboardAction("board", true, 42, nullptr, false); },
         "UpdateLeaderboard",
         {"key", "isGlobal", "value"},
         false,
         true},
        {"CheckName", [] { Q().queueCheckNameAction("Ann"); }, "CheckName", {"name"}},
        {"SetName", [] { Q().queueSetNameAction("Ann"); }, "SetName", {"name", "checkName"}},
        {"AssignKongName", [] { Q().queueAssignKongNameAction(); }, "AssignKongName", {}},
        {"GetFriendsInfo", [] { Q().queueGetFriendsInfoAction(); }, "GetFriendsInfo", {}},
        {"GetFriendsInfoIgnoringErrors",
         [] { Q().queueGetFriendsInfoAction(nullptr, true); },
         "GetFriendsInfo",
         {},
         true},
        {"GetPendingBuyList", [] { Q().queueGetPendingBuyListAction(); }, "GetPendingBuyList", {}},
        {"ClearPendingBuyList",
         [] { Q().queueClearPendingBuyListAction(); },
         "ClearPendingBuyList",
         {},
         false,
         true},
        {"CurrencyBuyConfirmation",
         [] {
             // The bag's members become the action's own, in the bag's order, with no `value`
             // around them.
             Q().queueCurrencyBuyConfirmationAction(
                 Value::BagOf({{"order", "o-1"}, {"amount", 5}}));
         },
         "CurrencyBuyConfirmation",
         {"order", "amount"}},
        {"AddInteraction",
         [] {
             // Here the bag stays whole under `value`, so its own "type" does not clash with the
             // action's type.
             Q().queueAddInteractionAction("u2", Value::BagOf({{"type", "gift"}}));
         },
         "AddInteraction",
         {"value", "toUid"},
         false,
         true},
        {"AddOpenGraph",
         [] {
             // The bag's "type" is carried as `graphType`, since `type` has to name the action,
             // PostOpenGraph. The other members follow in their order.
             Q().queueAddOpenGraphAction(Value::BagOf({{"type", "won"}, {"id", 7}, {"score", 3}}));
         },
         "PostOpenGraph",
         {"graphType", "id", "score"},
         true,
         true},
        {"PostHighScore",
         [] { Q().postHighScore(99); },
         "PostOpenGraph",
         {"graphType", "score"},
         true,
         true},
        {"SendFBRequest",
         [] { Q().queueSendFBRequest("u2", "hello"); },
         "PostOpenGraph",
         {"graphType", "message", "recipient"},
         true,
         true},
        {"SendFBNotification",
         [] { Q().queueSendFBNotification("u2", "hello", "/x"); },
         "PostOpenGraph",
         {"graphType", "message", "recipient", "href"},
         true,
         true},
        {"CheckFacebookUser",
         [] { Q().queueCheckFacebookUserAction(); },
         "CheckFacebookUser",
         {"userFields"},
         true},
        {"ReplaceFacebookData",
         [] { Q().queueReplaceFacebookDataAction(); },
         "ReplaceFacebookData",
         {}},
        {"GetMediaBrixUrls",
         [] {
             // No special builder is involved: the general call takes the type and the members
             // directly, and the common three are still added behind them.
             Q().queueAction("GetMediaBrixUrls", Value::BagOf({{"adIds", Value::ListOf({"a"})}}),
                             nullptr);
         },
         "GetMediaBrixUrls",
         {"adIds"}},
        {"GetItems", [] { Q().getItems(48.1, 11.5); }, "GetItems", {"location", "lat", "long"}},
        {"GetCategoryTree", [] { Q().getCategoryTree(); }, "GetCategoryTree", {}},
        {"GetDiscountCode", [] { Q().getDiscountCode("r5"); }, "GetDiscountCode", {"rewardId"}},
        {"RefundDiscountCode",
         [] { Q().refundDiscountCode(CodeRecord()); },
         "RefundDiscountCode",
         {"discountCodeId"}},
        {"ReloadRewardHistory", [] { Q().reloadRewardHistory(); }, "ReloadRewardHistory", {}},
    };
}

class ActionBuilderTest : public DataTest {};

// The server reads the members by name: each builder's data holds its type's members,
// then type, platform and id.
TEST_F(ActionBuilderTest, EachTypeCarriesItsMembersThenTypePlatformAndId) {
    std::set<std::string> types;
    for (const BuilderCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Without the reset, actions of earlier rows would stay pending, and both the size check
        // and the id of 1 would fail.
        queue().reset();
        c.queueIt();
        const auto& pending = queue().pendingActions();
        // These two assertions stop the test before `begin()` is dereferenced on a missing or
        // empty map.
        ASSERT_TRUE(pending);
        ASSERT_EQ(pending->size(), 1u);
        const auto& action = pending->begin()->second;
        std::vector<std::string> expected = c.members;
        expected.insert(expected.end(), {"type", "platform", "actionId"});
        // Compares names and their order, so a member that is added, dropped or moved fails the
        // row.
        EXPECT_EQ(action->data().asBag()->keys(), expected);
        EXPECT_EQ(action->type(), c.type);
        EXPECT_EQ(action->data()["platform"], Value("mb"));
        EXPECT_EQ(action->id(), 1);
        EXPECT_EQ(action->ignoreError(), c.ignoresErrors);
        types.insert(c.type);
    }
    // Guards the table itself: a row for a new type has to raise this number, and losing the last
    // row of a type shows up here.
    EXPECT_EQ(types.size(), 28u);
}

// Checked in both directions, so a call that should still go through fails if it gets blocked.
// Setting a name and refunding a code, for example, are queued in admin mode too.
TEST_F(ActionBuilderTest, AdminModeQueuesNoWritesScoresInteractionsOrPosts) {
    // Set once for all rows; the queue reset in the loop does not end admin mode.
    SessionData::Get().setParam("adminMode", "1");
    for (const BuilderCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        queue().reset();
        c.queueIt();
        EXPECT_EQ(queue().hasPendingActions(), !c.blockedInAdminMode);
    }
}

// The code differs from call to call, so the test reads it back from the action and works out the
// digest from that.
TEST_F(ActionBuilderTest, GuardedWriteCarriesTheJsonTextATenLetterCodeAndItsDigest) {
    queue().queueUpdateAction("user", Value::Null(), kBag, nullptr, true);
    const Value data = queue().pendingActions()->begin()->second->data();
    // The plain value must not travel beside the guarded one.
    EXPECT_FALSE(data.has("value"));
    EXPECT_EQ(data["hashedValue"], Value(Json(kBag)));
    const std::string code = data["hashCode"].asText();
    ASSERT_EQ(code.size(), 10u);
    for (char c : code) EXPECT_TRUE(c >= 'a' && c <= 'z') << code;
    // The order of the joined text counts: first the code, then the JSON. With the code
    // "abcdefghij" the digest covers abcdefghij{"level":3,"name":"Ann"}.
    EXPECT_EQ(data["hash"], Value(platform::Md5::Hex(code + Json(kBag))));
}

// Four calls end up as one action type and are told apart by `graphType`.
TEST_F(ActionBuilderTest, PostForms) {
    queue().queueAddOpenGraphAction(Value::BagOf({{"type", "won"}, {"id", 7}, {"score", 3}}));
    queue().postHighScore(99);
    queue().queueSendFBRequest("u2", "hi");
    queue().queueSendFBNotification("u2", "hi");
    std::vector<std::string> graphTypes;
    // The pending actions are walked by ascending id, which is the order of the calls above.
    for (const auto& [id, action] : *queue().pendingActions())
        graphTypes.push_back(action->data()["graphType"].asText());
    EXPECT_EQ(graphTypes, (std::vector<std::string>{"won", "score", "request", "notification"}));
    // Ids start at 1, so the request is action 3 and the notification action 4.
    const Value request = queue().pendingActions()->at(3)->data();
    EXPECT_EQ(request["recipient"], Value("u2"));
    // A link that was not given is sent as empty text.
    EXPECT_EQ(queue().pendingActions()->at(4)->data()["href"], Value(""));
}

// Only the key or name is null; the values are fine, so it alone causes the refusal. Each call
// raises one handled error with its own wording, in call order.
TEST_F(ActionBuilderTest, NullKeyOrNameIsAnErrorAndQueuesNothing) {
    queue().queueUpdateAction(Value::Null(), Value::Null(), kBag);
    queue().queueUpdateLeaderboardAction(Value::Null(), true, 1);
    EXPECT_FALSE(queue().hasPendingActions());
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_NE(handled[0].find("Action queued with null key."), std::string::npos);
    EXPECT_NE(handled[1].find("Action queued with null name."), std::string::npos);
}

// Passing null as the value is how a hash field gets deleted, so the member must survive as null
// and not be dropped.
TEST_F(ActionBuilderTest, ADeletionCarriesANullValue) {
    queue().queueUpdateAction("client", "4", Value::Null());
    const Value data = queue().pendingActions()->begin()->second->data();
    // `has()` tells a null member from an absent one, which `isNull()` by itself might not. The
    // JSON check then shows that the null is written out as well.
    EXPECT_TRUE(data.has("value"));
    EXPECT_TRUE(data["value"].isNull());
    EXPECT_NE(Json(data).find("\"value\":null"), std::string::npos);
}

}  // namespace
}  // namespace tulvane::testing
