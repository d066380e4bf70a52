#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/PlayerDataTest.h"

namespace tulvane::testing {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;
using gameserver::ReplyFault;

class SaveFailureTest : public PlayerDataTest {
protected:
    // A new player whose first pass the server has answered.
    void savedNewPlayer() {
        ASSERT_NO_FATAL_FAILURE(startClient());
        frame();
        settle();
        ASSERT_EQ(sent.size(), 1u);
    }
    // A pass now whose batch the server holds unanswered.
    void passHeld() {
        server.addReplyFault("Comm.processActions", ReplyFault::Delayed(30s));
        store().triggerSaveNow();
        frame();
        ASSERT_TRUE(untilHeld(1));
    }
    // The passes of a few cooldowns, each answered before the next.
    void passesOfAWhile() {
        for (int i = 0; i < 3; ++i) {
            ASSERT_GT(framesToNextPass(), 0);
            settle();
        }
    }
};

// A batch whose session clock is far from the server's (here the server's clock has
// jumped) is refused whole with 205, which the client takes as every refusal of a batch:
// the error state, and no more saving until the restart.
TEST_F(SaveFailureTest, ABatchOutOfStepWithTheServersClockIsRefusedAndSavingStops) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    serverClockAhead = 3600;
    user()->data().set("cash", 5);
    passNow();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(storedUser()["cash"], Value(0));
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].rfind("Server Return Error: 205 - ", 0), 0u) << handled[0];
    frames(2 * kFramesPerCooldown);
    EXPECT_EQ(sent.size(), 2u);
}

// The server holds a batch past the gateway's reply limit without handling it. The
// call fails before saving could take the batch for a stall: the queue is free, the
// batch's records fall back to what the server acknowledged and go again once the
// player's retry finds the server; the game action of that batch gets no answer.
TEST_F(SaveFailureTest, AReplyHeldPastTheLimitFailsTheBatchAndItsChangesGoAgain) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    takeLostConnectionsAsTheAlertsWill();
    user()->data().set("cash", 5);
    bool answered = false;
    queue().queueEmptyAction(Callback([&] { answered = true; }));
    server.addReplyFault("Comm.processActions", ReplyFault::Stalled(30s));
    store().triggerSaveNow();
    frame();
    ASSERT_TRUE(untilHeld(1));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Writes(sent[1]), (Texts{"Empty", "UpdateField user"}));

    const int framesToLimit = static_cast<int>(AMFManager::kReplyTimeLimit.count() / kFrameMs);
    frames(framesToLimit - 1);
    EXPECT_TRUE(queue().isBusy()) << "still within the limit";
    frame();
    EXPECT_FALSE(queue().isBusy());
    EXPECT_EQ(connectionFailures, (Texts{"{\"errorCode\":300}"}));
    EXPECT_FALSE(answered);
    // Saving waits for the retry; no stall error meanwhile.
    EXPECT_EQ(framesToNextPass(), -1);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(storedUser()["cash"], Value(0)) << "the held batch was never handled";

    retryAfterLostConnection();
    ASSERT_GT(framesToNextPass(), 0);
    settle();
    ASSERT_EQ(sent.size(), 3u);
    // The busy pass before the limit queued the unanswered change once more; the pass
    // after the retry found it again.
    EXPECT_EQ(Writes(sent[2]), (Texts{"UpdateField user", "UpdateField user"}));
    EXPECT_EQ(Json(storedUser()), Json(user()->data()));
    EXPECT_EQ(storedUser()["cash"], Value(5));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(handled.empty());

    // Acknowledged now: nothing more to send.
    frames(2 * kFramesPerCooldown);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_TRUE(handled.empty());
    server.releaseHeldReplies();
}

struct DropCase {
    std::string name;
    ReplyFault fault;
    // Whether the server applied the batch before the connection went.
    bool applied;
};

void PrintTo(const DropCase& drop, std::ostream* out) {
    *out << drop.name;
}

class DroppedConnectionTest : public SaveFailureTest,
                              public ::testing::WithParamInterface<DropCase> {};

// The connection goes while a batch of changes is on its way. Once it is back, the next
// pass sends the same records again, whole; the game action of that batch is not sent
// again.
TEST_P(DroppedConnectionTest, TheChangesReachTheDatabaseOnceTheConnectionIsBack) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    takeLostConnectionsAsTheAlertsWill();
    const auto client = addClient("1", Value::BagOf({{"hearts", 1}}));
    passNow();
    ASSERT_EQ(sent.size(), 2u);

    client->data().set("hearts", 4);
    user()->data().set("cash", 30);
    bool answered = false;
    queue().queueEmptyAction(Callback([&] { answered = true; }));
    server.addReplyFault("Comm.processActions", GetParam().fault);
    store().triggerSaveNow();
    frame();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Writes(sent[2]), (Texts{"Empty", "UpdateHashField client/1", "UpdateField user"}));
    // The failed call frees the queue.
    ASSERT_TRUE(networkUntil([] { return !queue().isBusy(); }));
    EXPECT_EQ(connectionFailures, (Texts{"{\"errorCode\":300}"}));
    EXPECT_FALSE(answered);
    EXPECT_EQ(Json(storedClients()["1"]) == "{\"hearts\":4}", GetParam().applied);
    // Saving waits for the retry.
    EXPECT_EQ(framesToNextPass(), -1);

    retryAfterLostConnection();
    ASSERT_GT(framesToNextPass(), 0);
    settle();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(Writes(sent[3]), (Texts{"UpdateHashField client/1", "UpdateField user"}));
    // As a new batch, which the server takes even when it applied the lost one.
    const auto lost = IdsOf(sent[2]), again = IdsOf(sent[3]);
    EXPECT_GT(*std::min_element(again.begin(), again.end()),
              *std::max_element(lost.begin(), lost.end()));
    EXPECT_EQ(Json(storedClients()["1"]), "{\"hearts\":4}");
    EXPECT_EQ(Json(storedUser()), Json(user()->data()));
    EXPECT_EQ(storedUser()["cash"], Value(30));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(handled.empty());

    // Acknowledged now: nothing more to send.
    frames(2 * kFramesPerCooldown);
    EXPECT_EQ(sent.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DroppedConnectionTest,
    ::testing::Values(DropCase{"BeforeTheServerHandledTheBatch", ReplyFault::Lost(), false},
                      DropCase{"BeforeItsAnswerLeft", ReplyFault::Dropped(), true}),
    [](const auto& info) { return info.param.name; });

// A change undone while a batch is stalled: the busy pass queued the change, which then
// left after the undo. The server must end with the record as the player has it.
TEST_F(SaveFailureTest, AChangeUndoneWhileSavingIsStalledDoesNotStayOnTheServer) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    addClient("1", Value::BagOf({{"hearts", 1}}));
    ASSERT_NO_FATAL_FAILURE(passHeld());
    user()->data().set("cash", 5);
    ASSERT_EQ(framesToNextPass(), kFramesPerCooldown);
    user()->data().set("cash", 0);
    server.releaseHeldReplies();
    settle();
    passesOfAWhile();
    EXPECT_EQ(Json(storedUser()), Json(user()->data()));
    EXPECT_TRUE(handled.empty());
}

// A change undone after its batch failed, though the server had applied it: the
// server must not keep it.
TEST_F(SaveFailureTest, AChangeUndoneAfterAFailedSendDoesNotStayOnTheServer) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    takeLostConnectionsAsTheAlertsWill();
    user()->data().set("cash", 5);
    server.addReplyFault("Comm.processActions", ReplyFault::Dropped());
    store().triggerSaveNow();
    frame();
    ASSERT_TRUE(networkUntil([] { return !queue().isBusy(); }));
    ASSERT_EQ(storedUser()["cash"], Value(5));
    user()->data().set("cash", 0);
    retryAfterLostConnection();
    passesOfAWhile();
    EXPECT_EQ(Json(storedUser()), Json(user()->data()));
    EXPECT_TRUE(handled.empty());
}

// A killed client loses only what the server never got: the next start finds every
// change that the server acknowledged, also one whose answer the killed client never
// read.
TEST_F(SaveFailureTest, AKilledClientsNextStartFindsWhatTheServerAcknowledged) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    addClient("1", Value::BagOf({{"type", "bride"}}));
    user()->data().set("cash", 10);
    passNow();
    user()->data().set("cash", 20);
    ASSERT_NO_FATAL_FAILURE(passHeld());
    addClient("2", Value::BagOf({{"type", "groom"}}));
    killClient();
    server.releaseHeldReplies();

    ASSERT_NO_FATAL_FAILURE(startClient());
    ASSERT_TRUE(user());
    EXPECT_EQ(Json(user()->data()), "{\"level\":1,\"cash\":20}");
    EXPECT_EQ(clientJson("1"), "{\"type\":\"bride\"}");
    EXPECT_EQ(clientJson("2"), "") << "never sent";
    EXPECT_TRUE(handled.empty());
}

}  // namespace
}  // namespace tulvane::testing
