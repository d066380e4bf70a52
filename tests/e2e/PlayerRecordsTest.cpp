/*
 * Follows the player's records on their way to the server and back, comparing the batches copied
 * into `sent`, the server's stored records and the client's own data. The tests change records in
 * place, run a save pass and wait for its answer before they look. That wait lets an index into
 * `sent` stand for one particular pass, counted anew from each startClient().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/PlayerDataTest.h"
#include "platform/runtime/Md5.h"

namespace tulvane::testing {
namespace {

using Texts = std::vector<std::string>;

class PlayerRecordsTest : public PlayerDataTest {};

TEST_F(PlayerRecordsTest, ANewPlayerIsSavedAndTheNextStartLoadsTheSameRecordsBack) {
    ASSERT_NO_FATAL_FAILURE(startClient());
    ASSERT_TRUE(SessionData::Get().isNewUser());
    ASSERT_TRUE(user());
    frame();
    settle();

    // The first pass: the player's record as an addition, guarded; nothing for the
    // empty collection.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Writes(sent[0]), (Texts{"UpdateField user"}));
    const Value write = ActionsOf(sent[0])[0];
    EXPECT_FALSE(write.has("value"));
    // The guarded value travels as JSON text, so the order of its members counts as well.
    EXPECT_EQ(write["hashedValue"], Value(Json(user()->data())));
    EXPECT_EQ(write["hashCode"].asText().size(), 10u);
    EXPECT_EQ(write["hash"], Value(platform::Md5::Hex(write["hashCode"].asText() +
                                                      write["hashedValue"].asText())));
    EXPECT_EQ(Json(storedUser()), Json(user()->data()));
    EXPECT_EQ(Json(storedClients()), "{}");

    // Acknowledged: later passes find nothing to send.
    frames(3 * kFramesPerCooldown);
    // 243 frames make 24.3 s of virtual time, about three cooldowns of 8 s.
    EXPECT_EQ(sent.size(), 1u);

    addClient("1", Value::BagOf({{"type", "bride"}, {"hearts", 3}}));
    addClient("2", Value::BagOf({{"type", "groom"}, {"tags", Value::ListOf({"shy", 2})}}));
    user()->data().set("cash", 40);
    passNow();
    // Kept as text, because the next client refills the store before the comparison.
    const std::string userBag = Json(user()->data());
    const std::string first = clientJson("1");
    const std::string second = clientJson("2");
    // A kill makes no last save, so whatever the next start finds came from the pass above.
    killClient();

    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_FALSE(SessionData::Get().isNewUser());
    // One load batch; the player's record is read behind a nonce of its own.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Writes(sent[0]), (Texts{"GetField user", "GetHashObject client"}));
    EXPECT_EQ(ActionsOf(sent[0])[0]["hashCode"].asText().size(), 10u);
    ASSERT_TRUE(user());
    EXPECT_EQ(Json(user()->data()), userBag);
    EXPECT_EQ(clientJson("1"), first);
    EXPECT_EQ(clientJson("2"), second);
    EXPECT_TRUE(handled.empty());

    // What was loaded is the snapshot: nothing to send back.
    frames(2 * kFramesPerCooldown);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(PlayerRecordsTest, AChangedRecordTravelsWholeAndADeletedOneAsNull) {
    ASSERT_NO_FATAL_FAILURE(startClient());
    frame();
    settle();
    addClient("1", Value::BagOf({{"type", "bride"}, {"hearts", 1}}));
    // The store holds this same object, so changing it through the pointer is enough for the next
    // pass to notice.
    const auto second = addClient("2", Value::BagOf({{"type", "groom"}, {"hearts", 2}}));
    passNow();
    ASSERT_EQ(sent.size(), 2u);

    second->data().set("hearts", 5);
    passNow();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Writes(sent[2]), (Texts{"UpdateHashField client/2"}));
    // Only hearts changed, from 2 to 5, yet type is sent too; hearts keeps its place behind it.
    const std::string whole = "{\"type\":\"groom\",\"hearts\":5}";
    EXPECT_EQ(Json(ActionsOf(sent[2])[0]["value"]), whole);
    EXPECT_EQ(Json(storedClients()["2"]), whole);

    store().deleteObject(second);
    passNow();
    ASSERT_EQ(sent.size(), 4u);
    // A deletion uses the same action type as a change; the null value alone tells them apart.
    EXPECT_EQ(Writes(sent[3]), (Texts{"UpdateHashField client/2"}));
    EXPECT_TRUE(ActionsOf(sent[3])[0]["value"].isNull());
    EXPECT_FALSE(ActionsOf(sent[3])[0].has("hash"));
    // The server drops the key instead of storing a null under it, and the other record stays.
    EXPECT_EQ(storedClients().asBag()->keys(), (Texts{"1"}));
    EXPECT_TRUE(handled.empty());
}

}  // namespace
}  // namespace tulvane::testing
