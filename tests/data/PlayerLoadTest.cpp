/*
 * Drives the store's load of a player against a scripted server and checks what arrives, what is
 * called back and what is sent afterwards. LoadReply walks the batch that was sent and builds the
 * matching answer, while the fixture counts the loads that called back. A test that goes to the
 * server scripts its reply before load() and calls settle() before it reads results; a player made
 * on the device is there when load() returns. The later tests use such players to check how the
 * queue's actions are answered in local mode and how soon they are sent otherwise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/DataFixture.h"

namespace tulvane::testing {
namespace {

// The entry is built from the nonce, so it has to be the one sent with the read being answered.
Value SavedUser(const std::string& nonce) {
    return DataTest::GuardedEntry(nonce, Value::BagOf({{"level", 7}, {"cash", 120}}));
}

// The player's record with its cash changed after the digest was taken.
Value TamperedUser(const std::string& nonce) {
    // Starting from a good entry keeps everything but the text as it was made: cash reads 920
    // where the digest was taken over 120. The set() works through a const Value because the
    // constness covers the handle, not the bag behind it.
    const Value entry = SavedUser(nonce);
    entry.set("hashedData", Value("{\"level\":7,\"cash\":920}"));
    return entry;
}

// The server's records of a returning player, answered as the server answers the
// load: the player's record as `user` makes it from the nonce of its read (unset leaves
// its entry out), each collection as a map.
Value LoadReply(const Value& batch, const std::function<Value(const std::string& nonce)>& user) {
    const Value list = Value::NewBag();
    // Each answer goes under the id of its action, which is how the reply is matched to the batch.
    for (const auto& [id, action] : *batch.asBag()) {
        const std::string key = action["key"].asText();
        // The player's record is the batch's one GetField; the collections are asked for with
        // GetHashObject and carry no digest in this reply.
        if (action["type"].asText() == "GetField") {
            const Value entry = user(action["hashCode"].asText());
            if (!entry.isUnset()) list.set(id, entry);
        } else if (key == "client") {
            // Record 2 is marked to be refused, so a load that works ends with clients 1 and 3.
            list.set(id, Value::BagOf({{"data", CompatibilityUtil::JSONDecode(
                                                    "{\"1\":{\"type\":\"bride\"},"
                                                    "\"2\":{\"refuse\":true},"
                                                    "\"3\":{\"type\":\"groom\"}}")}}));
        } else {
            // The other collections are answered too, with an empty bag: an empty collection is
            // not the same as a missing entry.
            list.set(id, Value::BagOf({{"data", Value::NewBag()}}));
        }
    }
    // The load also sets the session's clock from this timestamp.
    return Value::BagOf({{"timestamp", 1750000000}, {"actionReturnList", list}});
}

DataTest::Reply ServerRecords(const Value& batch, bool tamper) {
    return DataTest::Answer(LoadReply(batch, tamper ? &TamperedUser : &SavedUser));
}

class PlayerLoadTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        connect();
    }
    void load() {
        store().load(me(), Callback([this] { ++loads; }));
    }
    // Counts callbacks, not calls to load(): it stays 0 when a load fails.
    int loads = 0;
};

TEST_F(PlayerLoadTest, AReturningPlayerLoadsInOneBatchBehindANonce) {
    script([](const Value& batch) { return ServerRecords(batch, false); });
    load();
    settle();
    const auto sent = batches();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(TypesOf(sent[0]),
              (std::vector<std::string>{"GetField", "GetHashObject", "GetHashObject",
                                        "GetHashObject", "GetHashObject"}));
    const auto actions = ActionsOf(sent[0]);
    // The player's record is asked for first, ahead of the collections, and its hashCode is the
    // nonce the reply is made from.
    EXPECT_EQ(actions[0]["uid"], Value("u1"));
    EXPECT_EQ(actions[0]["key"], Value("user"));
    const std::string nonce = actions[0]["hashCode"].asText();
    EXPECT_EQ(nonce.size(), 10u);
    EXPECT_EQ(actions[1]["key"], Value("client"));
    EXPECT_EQ(actions.back()["key"], Value("interaction"));
    EXPECT_EQ(actions[3]["key"], Value("discountCode"));

    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(store().getIsUserLoaded(me()));
    ASSERT_TRUE(user());
    EXPECT_EQ(Json(user()->data()), "{\"level\":7,\"cash\":120}");
    // Client 2 has been dropped. That leaves two clients and the player, the three records counted
    // as readied below.
    EXPECT_EQ(collection("client")->objectList().asBag()->keys(),
              (std::vector<std::string>{"1", "3"}));
    // The first snapshot readies every record of the player once.
    EXPECT_EQ(TestRecord::readied, 3);
    EXPECT_EQ(SessionData::Get().currentTimeStamp(), 1750000000);

    // The snapshot holds what was loaded: nothing to send.
    store().startAutoSave();
    // A hundred frames are enough for a regular save pass to run, so an unchanged batch count
    // means that the pass found no difference.
    frames(100);
    EXPECT_EQ(batches().size(), 1u);

    // Asked again, it answers at once.
    load();
    // There is no settle() before this line, so the second callback has run inside load().
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(batches().size(), 1u);
}

TEST_F(PlayerLoadTest, ATamperedPlayerRecordIsNotTakenAndSavingStops) {
    script([](const Value& batch) { return ServerRecords(batch, true); });
    load();
    settle();
    EXPECT_EQ(user(), nullptr);
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    // The failed check drops that entry alone: the collections still arrive.
    EXPECT_TRUE(collection("client"));
    // Auto-save is asked for after the failed load and still sends nothing; the zero validations
    // below show that no pass got as far as checking a record.
    store().startAutoSave();
    frames(100);
    EXPECT_EQ(batches().size(), 1u);
    EXPECT_EQ(TestRecord::validations, 0);
}

// The load's batch ends without the player's record: the load fails as one whose batch
// failed. It takes no snapshot and does not call back, and the error state is set.
struct UserlessLoadCase {
    // Becomes the suffix of the generated test, so it has to be unique and made of letters and
    // digits.
    std::string name;
    // The reply to the load's batch.
    std::function<Value(const Value& batch)> reply;
    // What the one handled error says.
    std::string error;
};

// GoogleTest finds this overload through the namespace of the struct and prints the name instead
// of the raw bytes.
void PrintTo(const UserlessLoadCase& c, std::ostream* out) {
    *out << c.name;
}

// The parameter comes in through WithParamInterface because the fixture already has a test base;
// TestWithParam would bring in a second one.
class UserlessLoadTest : public PlayerLoadTest,
                         public ::testing::WithParamInterface<UserlessLoadCase> {};

TEST_P(UserlessLoadTest, IsAFailedLoad) {
    const auto reply = GetParam().reply;
    script([reply](const Value& batch) { return Answer(reply(batch)); });
    load();
    settle();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(user(), nullptr);
    // A snapshot readies the records it takes, so the zero count shows that none was begun.
    EXPECT_EQ(TestRecord::readied, 0) << "a snapshot was taken";
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    // One failure gives one handled error, even though both the entry and the load as a whole can
    // be said to have failed.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_NE(handled[0].find(GetParam().error), std::string::npos) << handled[0];
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UserlessLoadTest,
    ::testing::Values(
        UserlessLoadCase{"UserEntryLeftOut",
                         [](const Value& batch) {
                             // A default Value is unset, which is different from null: LoadReply
                             // then writes no entry at all, while the collections are still
                             // answered.
                             return LoadReply(batch, [](const std::string&) { return Value(); });
                         },
                         "Server reply without an entry for key 1"},
        UserlessLoadCase{"NoReturnList",
                         [](const Value&) {
                             // Here the whole actionReturnList is missing, and the error is the
                             // same as for a single missing entry.
                             return Value::BagOf({{"timestamp", 1750000000}});
                         },
                         "Server reply without an entry for key 1"},
        UserlessLoadCase{
            "UserRecordRefused",
            [](const Value& batch) {
                return LoadReply(batch, [](const std::string& nonce) {
                    // The digest fits this content, so the entry gets through its check and is
                    // turned down later, when the record is made from it. That is why the error
                    // differs from the tampered case.
                    return DataTest::GuardedEntry(nonce, Value::BagOf({{"refuse", true}}));
                });
            },
            "loaded without a \"user\" record"},
        UserlessLoadCase{"UserRecordTampered",
                         [](const Value& batch) {
                             return LoadReply(batch, [](const std::string& nonce) {
                                 return TamperedUser(nonce);
                             });
                         },
                         "failed its check"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerLoadTest, ANewPlayerIsMadeOnTheDeviceWithEmptyCollectionsInItsFirstSnapshot) {
    SessionData::Get().setParam("new_user", "1");
    load();
    // Neither a script nor settle() is needed: the player is made and the callback runs within
    // load().
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(batches().empty());
    // Each collection has to exist even when it is empty, or the first snapshot would lack it.
    for (const auto& key : kCollections) {
        ASSERT_TRUE(collection(key)) << key;
        EXPECT_EQ(collection(key)->objectList().size(), 0u);
    }
    ASSERT_TRUE(user());
    EXPECT_EQ(Json(user()->data()), "{\"level\":1,\"cash\":0}");
}

// The new_user parameter speaks for the session's own player. Records of u2 are fetched from the
// server all the same, and loading them does not mark the own player as loaded.
TEST_F(PlayerLoadTest, AnotherUsersRecordsAreLoadedEvenForANewPlayer) {
    SessionData::Get().setParam("new_user", "1");
    script([](const Value& batch) { return ServerRecords(batch, false); });
    store().load(Value("u2"), Callback([this] { ++loads; }));
    settle();
    EXPECT_EQ(batches().size(), 1u);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(store().getIsUserLoaded(Value("u2")));
    EXPECT_FALSE(store().getIsUserLoaded(me()));
}

TEST_F(PlayerLoadTest, LocalModeMakesThePlayerAtEveryStartAndSavesNothing) {
    Config::IsLocal = true;
    load();
    EXPECT_EQ(loads, 1);
    ASSERT_TRUE(user());
    store().startAutoSave();
    // This change would be sent in the normal mode. It is followed by a triggered save, a hundred
    // frames and a direct save(), and none of them may queue or send anything.
    user()->data().set("cash", 50);
    store().triggerSaveNow();
    frames(100);
    store().save();
    EXPECT_FALSE(queue().hasPendingActions());
    EXPECT_EQ(gateway.callCount(), 0u);
}

// ---- The game's actions ----

struct LocalAnswerCase {
    std::string name;
    std::function<void(const Callback&)> ask;
};

class LocalAnswerTest : public PlayerLoadTest,
                        public ::testing::WithParamInterface<LocalAnswerCase> {};

TEST_P(LocalAnswerTest, AnswersAtOnceAndQueuesNothing) {
    // Has to be set before load(), so that the player is made on the device.
    Config::IsLocal = true;
    load();
    Value answer;
    // The callback writes to a local by reference, which works because the answer comes before
    // ask() returns; no frames are run in between.
    GetParam().ask(Callback([&](Value v) { answer = v; }));
    EXPECT_EQ(answer["success"], Value(true));
    EXPECT_FALSE(queue().hasPendingActions());
}

INSTANTIATE_TEST_SUITE_P(
    Local, LocalAnswerTest,
    ::testing::Values(
        LocalAnswerCase{
            "GetItems",
            [](const Callback& cb) { DataTest::queue().getItems(1, 1, Value::Null(), cb); }},
        LocalAnswerCase{"GetCategoryTree",
                        [](const Callback& cb) { DataTest::queue().getCategoryTree(cb); }},
        LocalAnswerCase{"GetDiscountCode",
                        [](const Callback& cb) { DataTest::queue().getDiscountCode("r1", cb); }},
        LocalAnswerCase{"RefundDiscountCode",
                        [](const Callback& cb) {
                            auto code = std::make_shared<DataObject>();
                            // The code is built by hand and put into no collection: the refund
                            // works on the record it is handed.
                            code->setupFromData(Value("u1"), "discountCode", Value("4"),
                                                Value::BagOf({{"status", "available"}}));
                            DataTest::queue().refundDiscountCode(code, cb);
                        }},
        LocalAnswerCase{"ReloadRewardHistory",
                        [](const Callback& cb) { DataTest::queue().reloadRewardHistory(cb); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerLoadTest, ALocalDiscountCodeIsARecordOfTheCollection) {
    Config::IsLocal = true;
    load();
    Value answer;
    queue().getDiscountCode("r9", Callback([&](Value v) { answer = v; }));
    // The first code made in an empty collection gets the id 1, and the answer names it so that
    // the record can be looked up.
    EXPECT_EQ(answer["codeId"], Value("1"));
    const auto code = collection("discountCode")->getField("1");
    ASSERT_TRUE(code);
    // The record has the class registered for the collection and is not a plain DataObject.
    EXPECT_NE(dynamic_cast<TestRecord*>(code.get()), nullptr);
    EXPECT_EQ(Json(code->data()),
              "{\"rewardId\":\"r9\",\"code\":\"inffwews359\",\"status\":\"available\"}");

    // A refund changes the record even when no callback is given, unlike the request for a new
    // code further down.
    queue().refundDiscountCode(code);
    EXPECT_EQ(code->data()["status"], Value("refunded"));
    // A code is refunded once, as the server refunds it.
    queue().refundDiscountCode(code, Callback([&](Value v) { answer = v; }));
    EXPECT_EQ(answer["success"], Value(false));
    EXPECT_EQ(answer["errorCode"], Value("notRefundable"));

    // Without a callback no code is made.
    queue().getDiscountCode("r9");
    EXPECT_EQ(collection("discountCode")->objectList().size(), 1u);
}

struct EarlySaveCase {
    std::string name;
    std::function<void()> ask;
    // True where the action itself brings on a save pass, false where it waits in the queue.
    bool savesAtOnce;
};

class EarlySaveTest : public PlayerLoadTest, public ::testing::WithParamInterface<EarlySaveCase> {};

// The discount and reward actions leave with a pass on the next frame; the catalogue
// reads wait for the next regular pass.
TEST_P(EarlySaveTest, DiscountAndRewardActionsLeaveOnTheNextFrame) {
    SessionData::Get().setParam("new_user", "1");
    load();
    store().startAutoSave();
    // Lets the first save of the new player go out. It accounts for one batch in every case, so
    // the count below is 2 with an early save and 1 without.
    frames(1);
    settle();
    GetParam().ask();
    frames(1);
    settle();
    ASSERT_EQ(batches().size(), GetParam().savesAtOnce ? 2u : 1u);
    if (GetParam().savesAtOnce) {
        // The early batch holds the asked action alone, with no record changes beside it.
        EXPECT_EQ(TypesOf(batches()[1]).size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, EarlySaveTest,
    ::testing::Values(
        EarlySaveCase{"GetDiscountCode", [] { DataTest::queue().getDiscountCode("r1"); }, true},
        EarlySaveCase{"RefundDiscountCode",
                      [] {
                          auto code = std::make_shared<DataObject>();
                          // Outside local mode the refund is queued whatever the record says: this
                          // one has no status.
                          code->setupFromData(Value("u1"), "discountCode", Value("4"),
                                              Value::NewBag());
                          DataTest::queue().refundDiscountCode(code);
                      },
                      true},
        EarlySaveCase{"ReloadRewardHistory", [] { DataTest::queue().reloadRewardHistory(); }, true},
        EarlySaveCase{"GetItems", [] { DataTest::queue().getItems(1, 1); }, false},
        EarlySaveCase{"GetCategoryTree", [] { DataTest::queue().getCategoryTree(); }, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tulvane::testing
