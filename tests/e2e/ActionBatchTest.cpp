#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/PlayerDataTest.h"
#include "framework/comm/AMFManager.h"

namespace tulvane::testing {
namespace {

using Texts = std::vector<std::string>;
using gameserver::ActionFault;
using gameserver::ReplyFault;

class ActionBatchTest : public PlayerDataTest {
protected:
    // A new player whose first pass the server has answered.
    void savedNewPlayer() {
        ASSERT_NO_FATAL_FAILURE(startClient());
        frame();
        settle();
        ASSERT_EQ(sent.size(), 1u);
    }
    // The action ids of the batch in flight.
    static std::vector<std::int32_t> InFlightIds() {
        const auto& current = queue().currentSendObject();
        return current ? IdsOf(current->params()) : std::vector<std::int32_t>();
    }
};

TEST_F(ActionBatchTest, ASecondBatchLeavesWhenTheFirstReplyArrivesBeforeItsCallbacks) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    std::vector<std::int32_t> inFlightAtFirstCallback;
    queue().queueGetHashObjectAction(Value(me()), Value("client"), Callback([&](Value) {
                                         inFlightAtFirstCallback = InFlightIds();
                                     }));
    addClient("1", Value::BagOf({{"type", "bride"}}));
    server.addReplyFault("Comm.processActions", ReplyFault::Delayed(std::chrono::seconds(30)));
    store().triggerSaveNow();
    frame();
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_TRUE(untilHeld(1));

    bool secondAnswered = false;
    bool secondDone = false;
    queue().queueEmptyAction(Callback([&] { secondAnswered = true; }));
    queue().start({Callback([&] { secondDone = true; })});
    frames(10);
    // It waits behind the first: one call out, and only the first batch reached the
    // server.
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(AMFManager::Get().callsInFlight(), 1u);
    EXPECT_EQ(serverBatches(), 2);

    server.releaseHeldReplies();
    ASSERT_TRUE(networkUntil([&] { return secondDone; }));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(serverBatches(), 3);
    // The second batch was on its way when the first batch's callbacks ran.
    EXPECT_EQ(inFlightAtFirstCallback, IdsOf(sent[2]));
    EXPECT_TRUE(secondAnswered);
    // Ids go on counting from one batch to the next.
    const auto firstIds = IdsOf(sent[1]);
    ASSERT_EQ(firstIds.size(), 2u);
    EXPECT_EQ(firstIds[1], firstIds[0] + 1);
    EXPECT_EQ(IdsOf(sent[2]), (std::vector<std::int32_t>{firstIds[1] + 1}));
    // The start-up's own batch of friends and pending buys may have come between.
    EXPECT_LT(IdsOf(sent[0]).back(), firstIds[0]);
    EXPECT_EQ(Json(storedClients()), "{\"1\":{\"type\":\"bride\"}}");
    EXPECT_TRUE(handled.empty());
}

TEST_F(ActionBatchTest, AnActionsErrorEndsTheReplyAtThatAction) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    const std::string userBefore = Json(storedUser());
    std::vector<std::string> failures;
    queue().addFailureCallback(Callback([&](Value error) { failures.push_back(Json(error)); }));
    Value earlier;
    bool failing = false;
    bool later = false;
    queue().queueGetHashObjectAction(Value(me()), Value("client"),
                                     Callback([&](Value data) { earlier = data; }));
    queue().queueEmptyAction(Callback([&] { failing = true; }));
    queue().queueGetHashFieldAction(Value(me()), Value("client"), Value("1"),
                                    Callback([&] { later = true; }));
    addClient("1", Value::BagOf({{"type", "bride"}}));
    user()->data().set("cash", 70);
    server.addActionFault("Empty", ActionFault::Failed(210, "the store is away"));
    passNow();

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Writes(sent[1]), (Texts{"GetHashObject client", "Empty", "GetHashField client/1",
                                      "UpdateHashField client/1", "UpdateField user"}));
    // The entry before the error was handled; the one in error and those after were not.
    EXPECT_EQ(Json(earlier), "{}");
    EXPECT_FALSE(failing);
    EXPECT_FALSE(later);
    EXPECT_EQ(failures, (Texts{"{\"errorCode\":210,\"errorText\":\"the store is away\"}"}));
    EXPECT_EQ(handled, (Texts{"Server Return Error: 210 - the store is away"}));
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    // Nothing after the failed action was applied.
    EXPECT_EQ(Json(storedClients()), "{}");
    EXPECT_EQ(Json(storedUser()), userBefore);
    // The error state stops saving.
    EXPECT_EQ(framesToNextPass(2 * kFramesPerCooldown), -1);
}

TEST_F(ActionBatchTest, AGuardedAnswerChangedByOneCharacterIsNotTaken) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    const std::string stored = Json(storedUser());
    killClient();

    server.addActionFault("GetField", ActionFault::AlteredHashedData());
    ASSERT_NO_FATAL_FAILURE(startClient(false));
    ASSERT_FALSE(SessionData::Get().isNewUser());
    EXPECT_FALSE(user()) << "the player's record was taken from an answer that failed its check";
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_NE(handled[0].find("failed its check"), std::string::npos) << handled[0];
    // The failed check went to the server's log.
    EXPECT_TRUE(networkUntil([&] {
        for (const auto& entry : server.clientLogs())
            if (entry.isError && entry.logString == handled[0]) return true;
        return false;
    }));
    // Nothing is saved over the server's record.
    frames(2 * kFramesPerCooldown);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(Json(storedUser()), stored);
}

// The server applies the write but its reply leaves the write's entry out: the client
// cannot tell what the server holds, so the batch fails and, should saving go on, its
// writes go again.
TEST_F(ActionBatchTest, AReplyThatLeavesAWriteOutFailsItsBatch) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    bool done = false;
    queue().queueEmptyAction(Callback([&] { done = true; }));
    addClient("1", Value::BagOf({{"type", "bride"}}));
    user()->data().set("cash", 70);
    server.addActionFault("UpdateField", ActionFault::Omitted());
    passNow();

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Writes(sent[1]), (Texts{"Empty", "UpdateHashField client/1", "UpdateField user"}));
    // The entries before the missing one were handled.
    EXPECT_TRUE(done);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(
        handled[0].rfind(
            "Server reply without an entry for key " + std::to_string(IdsOf(sent[1]).back()), 0),
        0u)
        << handled[0];
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    EXPECT_EQ(storedUser()["cash"], Value(70)) << "the server applied the write";

    ErrorManager::Get().setErrorOccured(false);
    store().resumeAutoSave();
    passNow();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Writes(sent[2]), (Texts{"UpdateHashField client/1", "UpdateField user"}));
    EXPECT_EQ(handled.size(), 1u);
    frames(2 * kFramesPerCooldown);
    EXPECT_EQ(sent.size(), 3u);
}

// The reply to the load leaves the player's record out: the load fails, and nothing is
// saved over what the server holds.
TEST_F(ActionBatchTest, ALoadWhoseReplyLeavesThePlayersRecordOutFails) {
    ASSERT_NO_FATAL_FAILURE(savedNewPlayer());
    const std::string stored = Json(storedUser());
    killClient();

    server.addActionFault("GetField", ActionFault::Omitted());
    ASSERT_NO_FATAL_FAILURE(startClient(false));
    EXPECT_FALSE(user());
    EXPECT_TRUE(ErrorManager::Get().errorOccured());
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].rfind("Server reply without an entry for key ", 0), 0u) << handled[0];
    frames(2 * kFramesPerCooldown);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(Json(storedUser()), stored);
}

}  // namespace
}  // namespace tulvane::testing
