/*
 * Drives a running server with faults planted in advance and checks both what the client gets back
 * and what the store then holds. Faults come at three levels: a single action of a batch, a whole
 * batch, or the HTTP reply to a call. Each test plants its fault first, sends a batch through the
 * fixture, and compares the answer with the stored fields. Most then send another batch to show
 * that the fault was used up.
 */
#include <chrono>
#include <future>

#include "StorageFixture.h"
#include "platform/runtime/Md5.h"

using namespace tulvane;
using namespace tulvane::testing;
using namespace std::chrono_literals;

namespace {

using GameServerFaults = StorageFixture;
using gameserver::ActionFault;
using gameserver::ReplyFault;

Value ClientEntry(const char* fieldKey) {
    return Value::BagOf(
        {{"key", "client"}, {"fieldKey", fieldKey}, {"value", Value::BagOf({{"n", 1}})}});
}

// The fault waits for its action type: "Empty" comes first and passes, then the first
// UpdateHashField takes the fault.
TEST_F(GameServerFaults, AnInjectedErrorFailsTheNextActionOfItsTypeOnly) {
    server->addActionFault("UpdateHashField",
                           ActionFault::Failed(CommUtil::ERROR_REDIS_CONNECTION, "store down"));
    actions.add("Empty");
    actions.add("UpdateHashField", ClientEntry("1"));
    actions.add("UpdateHashField", ClientEntry("2"));
    const Value list = process(actions.take())["actionReturnList"];
    EXPECT_TRUE(IsDone(list["1"]));
    EXPECT_EQ(CodeOf(list["2"]), CommUtil::ERROR_REDIS_CONNECTION);
    EXPECT_EQ(list["2"]["error"]["errorText"], Value("store down"));
    // The third action has no fault of its own. It is refused because the one before it failed, so
    // nothing after a failure in a batch is applied.
    EXPECT_EQ(CodeOf(list["3"]), CommUtil::ERROR_USER_NOT_ALLOWED);
    EXPECT_EQ(server->storedFields(kPlayer, "client").size(), 0u);

    // Taken once: the same actions go through next time, and cleared faults never fire.
    server->addActionFault("UpdateHashField",
                           ActionFault::Failed(CommUtil::ERROR_REDIS_CONNECTION));
    // Two faults are queued, one for each of the two updates below. Clearing only the first would
    // still let one of them fail.
    server->addActionFault("UpdateHashField",
                           ActionFault::Failed(CommUtil::ERROR_REDIS_CONNECTION));
    server->clearActionFaults();
    actions.add("UpdateHashField", ClientEntry("1"));
    actions.add("UpdateHashField", ClientEntry("2"));
    const Value again = process(actions.take())["actionReturnList"];
    // Action ids keep counting over batches: the first batch used 1 to 3, so these two are 4 and
    // 5.
    EXPECT_TRUE(IsDone(again["4"]));
    EXPECT_TRUE(IsDone(again["5"]));
    EXPECT_EQ(server->storedFields(kPlayer, "client").size(), 2u);
}

TEST_F(GameServerFaults, ARefusedBatchAnswersOneErrorAndAppliesNothing) {
    server->failNextBatch(CommUtil::ERROR_STATS_CONNECTION, "stats down");
    actions.add("UpdateHashField", ClientEntry("1"));
    const Value answer = process(actions.take());
    EXPECT_EQ(answer["error"]["errorCode"], Value(CommUtil::ERROR_STATS_CONNECTION));
    EXPECT_EQ(answer["error"]["errorText"], Value("stats down"));
    // A refused batch has one error at the top of its answer and no list, unlike a failed action,
    // whose error sits in its own entry of the list.
    EXPECT_FALSE(answer.has("actionReturnList"));
    EXPECT_EQ(server->storedFields(kPlayer, "client").size(), 0u);

    actions.add("UpdateHashField", ClientEntry("1"));
    EXPECT_TRUE(IsDone(process(actions.take())["actionReturnList"]["2"]));
    EXPECT_EQ(server->storedFields(kPlayer, "client").size(), 1u);
}

// The hash is made from the true text and only the text sent is changed, so a client that
// recomputes the hash finds a mismatch.
TEST_F(GameServerFaults, AnAlteredGuardedReadDiffersByOneCharacterFromWhatWasDigested) {
    server->storeRecord(kPlayer, "user", Value::BagOf({{"level", 12}, {"cash", 0}}));
    // Must match the server's encoding of the record above byte for byte, including member order,
    // since both the comparison and the digest use it.
    const std::string text = R"({"level":12,"cash":0})";
    const Value read =
        Value::BagOf({{"uid", kPlayer}, {"key", "user"}, {"hashCode", "abcdefghij"}});
    server->addActionFault("GetField", ActionFault::AlteredHashedData());

    const Value altered = run("GetField", read);
    ASSERT_TRUE(altered["hashedData"].isText());
    const std::string& got = altered["hashedData"].asText();
    // Has to stop the test on failure, because the loop below indexes the expected text by the
    // length of the received one.
    ASSERT_EQ(got.size(), text.size());
    std::size_t differences = 0;
    for (std::size_t i = 0; i < got.size(); ++i) differences += got[i] != text[i] ? 1 : 0;
    EXPECT_EQ(differences, 1u);
    // The altered text still parses as JSON, so the hash is what gives the change away, not a
    // decoding error.
    EXPECT_NO_THROW(CompatibilityUtil::JSONDecode(got));
    EXPECT_EQ(altered["hash"], Value(platform::Md5::Hex("abcdefghij" + text)));

    EXPECT_EQ(run("GetField", read)["hashedData"], Value(text));
}

// Both faults look the same to the client, which gets no answer. They differ on the server: a lost
// call is never applied, while a dropped reply belongs to a call that was.
TEST_F(GameServerFaults, ALostCallAppliesNothingAndADroppedReplyKeepsWhatWasApplied) {
    struct Case {
        const char* fieldKey;
        ReplyFault fault;
        bool applied;
    };
    const Case cases[] = {
        {"lost", ReplyFault::Lost(), false},
        {"dropped", ReplyFault::Dropped(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fieldKey);
        server->addReplyFault("Comm.processActions", c.fault);
        actions.add("UpdateHashField", ClientEntry(c.fieldKey));
        const Value block = GatewayTestClient::Block(kPlayer, code, actions.take());
        // Uses post rather than call, since call reports a test failure when no answer comes.
        EXPECT_FALSE(client->post(client->request("Comm.processActions", block)).answered);
        EXPECT_EQ(server->storedFields(kPlayer, "client").has(c.fieldKey), c.applied);
        // One fault per reply: the next batch is answered.
        EXPECT_TRUE(IsDone(run("Empty", Value::NewBag())));
    }
}

TEST_F(GameServerFaults, AHeldBatchReplyComesWhenReleasedWithItsWritesAlreadyStored) {
    // An hour is far longer than the waits below, so within this test the reply can only come
    // through releaseHeldReplies.
    server->addReplyFault("Comm.processActions", ReplyFault::Delayed(1h));
    const std::string id = actions.add("UpdateHashField", ClientEntry("1"));
    // Built before the second thread starts, because request advances the client's call counter;
    // post leaves the client's members unchanged.
    const std::string request = client->request(
        "Comm.processActions", GatewayTestClient::Block(kPlayer, code, actions.take()));
    // post blocks until the reply arrives, so it needs a thread of its own while this one inspects
    // the server.
    auto pending = std::async(std::launch::async, [&] { return client->post(request); });
    // Without this wait the store could be read before the server has handled the batch.
    ASSERT_TRUE(server->waitForHeldReplies(1, 10s));
    EXPECT_EQ(server->storedFields(kPlayer, "client").size(), 1u);
    EXPECT_EQ(pending.wait_for(0s), std::future_status::timeout);

    server->releaseHeldReplies();
    const auto reply = pending.get();
    ASSERT_TRUE(reply.answered);
    EXPECT_TRUE(IsDone(GatewayTestClient::Decode(reply.body).body["actionReturnList"][id]));
}

}  // namespace
