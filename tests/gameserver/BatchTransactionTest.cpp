/*
 * Checks that a batch is stored as a whole or not at all, by calling the gateway service directly
 * instead of over HTTP. The fixture opens a session, and its helpers build signed calls that reach
 * the store through the service. The parameterised test sends two writes followed by a failure,
 * looks for leftovers in the store, then sends a good batch over the same store. The failure is
 * either an error planted for the whole batch or an action handler that throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "GatewayTestClient.h"
#include "TestBatch.h"
#include "framework/core/utils/CommUtil.h"
#include "gameserver/ActionFaults.h"
#include "gameserver/CallContext.h"
#include "gameserver/GatewayService.h"
#include "gameserver/ServerStore.h"
#include "support/TempFolder.h"

using namespace tulvane;
using namespace tulvane::testing;
using namespace tulvane::gameserver;

namespace {

constexpr const char* kKey = "batch-test-key-0123456789abcdefghijklmnopqrstu";
constexpr const char* kPlayer = "player-1";

// The gateway's service over its store, called directly, so that a test can add an
// action that fails the way a broken store does: by throwing.
class BatchTransaction : public ::testing::Test {
protected:
    void SetUp() override {
        // The key must be set before the first call, as the signatures are made from this shared
        // key while the service checks them with the one passed to its constructor. TearDown
        // resets the shared state for the next test.
        CommUtil::SetHMACKey(kKey);
        service.actions().addHandler("Throws", [](const CallContext&, const Value&) -> Value {
            throw std::runtime_error("sqlite step: disk I/O error");
        });
        // A session is needed before any batch: process puts this code into each block it sends.
        code = call("Comm.createMobileSession", GatewayTestClient::Block(kPlayer))
                   .result["session"]["sessionCode"]
                   .asText();
        ASSERT_FALSE(code.empty());
    }
    void TearDown() override { CommUtil::ResetForTests(); }

    GatewayAnswer call(const std::string& method, const Value& block) {
        // The three arguments are those a client sends: the block, its parameters again, and the
        // signature over the block. Taking the last two from the block keeps them in step with it.
        return service.answer(
            GatewayCall{method,
                        "/1",
                        {block, block["params"], Value(CommUtil::GenerateHMACFromObject(block))}});
    }
    GatewayAnswer process(const Value& batch) {
        return call("Comm.processActions", GatewayTestClient::Block(kPlayer, code, batch));
    }
    static Value ClientEntry(const char* fieldKey) {
        return Value::BagOf(
            {{"key", "client"}, {"fieldKey", fieldKey}, {"value", Value::BagOf({{"n", 1}})}});
    }
    Value stored() { return store.fields(kPlayer, "client"); }

    // Declaration order matters here. The store opens its file inside the folder, and the service
    // works on the store and faults, so each is built after what it uses and destroyed before it.
    TempFolder folder;
    ServerStore store{folder / "server.db"};
    ActionFaults faults;
    // The clock is fixed, so no result depends on when the test runs.
    GatewayService service{store, faults, kKey, [] { return std::int64_t{1700000123}; }};
    TestBatch actions;
    std::string code;
};

struct FailedBatchCase {
    std::string name;
    // Runs before the batch is sent, to plant a fault; it does nothing when the last action fails
    // by itself.
    std::function<void(ActionFaults&)> before;
    // The batch's last action, after two writes.
    std::string lastType;
    // True when the failure leaves the service as an exception, false when it comes back as an
    // error in the answer.
    bool throws;
};

class FailedBatchTest : public BatchTransaction,
                        public ::testing::WithParamInterface<FailedBatchCase> {};

// The writes before the failure are applied inside the batch's transaction and go
// with it; the store takes the next batch as usual.
TEST_P(FailedBatchTest, LeavesNothingOfItsBatchStored) {
    GetParam().before(faults);
    actions.add("UpdateHashField", ClientEntry("1"));
    actions.add("UpdateHashField", ClientEntry("2"));
    actions.add(GetParam().lastType);
    if (GetParam().throws) {
        EXPECT_THROW(process(actions.take()), std::runtime_error);
    } else {
        EXPECT_FALSE(process(actions.take()).result["error"].isNone());
    }
    // Both writes were valid and came before the failing action, so a count of 1 or 2 here would
    // mean that part of the batch was kept.
    EXPECT_EQ(stored().size(), 0u);

    const std::string id = actions.add("UpdateHashField", ClientEntry("3"));
    const Value list = process(actions.take()).result["actionReturnList"];
    // A successful write answers with an empty bag under its action id.
    EXPECT_TRUE(list[id].isBag() && list[id].size() == 0);
    // Comparing the keys, not just the count, also shows that "1" and "2" did not come back with
    // the later batch.
    EXPECT_EQ(stored().asBag()->keys(), (std::vector<std::string>{"3"}));
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedBatchTest,
    ::testing::Values(
        FailedBatchCase{"ABatchWideError",
                        [](ActionFaults& f) {
                            f.failNextBatch({CommUtil::ERROR_STATS_CONNECTION, "stats down"});
                        },
                        "Empty", false},
        FailedBatchCase{"AnActionThatThrows", [](ActionFaults&) {}, "Throws", true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
