/*
 * Checks which processActions batches a session accepts, by action id and by the block's clock.
 * Every action writes a version number into one stored field, so reading that field back shows
 * which batch was applied last. Refused batches are told by their error code together with an
 * unchanged version. The steps of the first test build on each other: ids applied early on are
 * what later steps are refused for.
 */
#include <cmath>
#include <limits>

#include "StorageFixture.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

class GameServerReplay : public StorageFixture {
protected:
    // The members of an UpdateHashField action that sets field "1" of the record "client", the
    // field that stored() reads.
    static Value Write(int version) {
        return Value::BagOf({{"key", "client"},
                             {"fieldKey", "1"},
                             {"value", Value::BagOf({{"version", version}})}});
    }
    int stored() {
        return static_cast<int>(server->storedFields(kPlayer, "client")["1"]["version"].asNumber());
    }
    // The answer's error code, 0 when it has none.
    int send(const Value& block) {
        return ErrorCode(GatewayTestClient::Decode(
            client->post(client->request("Comm.processActions", block)).body));
    }
    // Each pair is an action id and the version it writes: {{2, 2}, {9, 9}} makes the actions "2"
    // and "9", which store version 2 and then 9.
    static Value BatchOf(std::initializer_list<std::pair<int, int>> idsAndVersions) {
        Value batch = Value::NewBag();
        for (const auto& [id, version] : idsAndVersions)
            batch.set(std::to_string(id), TestBatch::Action("UpdateHashField", id, Write(version)));
        return batch;
    }
};

// A batch captured on the wire and sent again while its session lives would roll the
// player's records back: every batch is applied once, and none older than one applied.
TEST_F(GameServerReplay, ABatchIsAppliedOnceInItsSession) {
    const Value first = GatewayTestClient::Block(kPlayer, code, BatchOf({{1, 1}, {2, 2}}));
    // The finished request is kept as text, so that posting it again repeats the same bytes,
    // signature included.
    const std::string captured = client->request("Comm.processActions", first);
    EXPECT_EQ(ErrorCode(GatewayTestClient::Decode(client->post(captured).body)), 0);
    EXPECT_EQ(send(GatewayTestClient::Block(kPlayer, code, BatchOf({{3, 3}}))), 0);
    // Version 3 is the mark for the cases below: the first batch applied again would leave 2, and
    // the mixed one 9.
    ASSERT_EQ(stored(), 3);

    Value resigned = first;
    // A new clock changes the block and with it the signature, but not the action ids. The refusal
    // therefore can't rest on having seen the same request before.
    resigned.set("currentTimeStamp", kNow);
    struct Case {
        const char* what;
        Value block;
    };
    const Case cases[] = {
        {"the captured batch", first},
        {"the batch signed again with a fresh clock", resigned},
        {"old ids among new ones",
         GatewayTestClient::Block(kPlayer, code, BatchOf({{2, 2}, {9, 9}}))},
    };
    const auto answer = GatewayTestClient::Decode(client->post(captured).body);
    EXPECT_EQ(ErrorCode(answer), CommUtil::ERROR_USER_NOT_ALLOWED);
    // The batch is refused as a whole, so there is no list with an error per action.
    EXPECT_FALSE(answer.body.has("actionReturnList"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(send(c.block), CommUtil::ERROR_USER_NOT_ALLOWED);
        EXPECT_EQ(stored(), 3) << "nothing of it applied";
    }

    // Empty batches carry nothing to apply again.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(send(GatewayTestClient::Block(kPlayer, code, Value::NewBag())), 0);
    // A batch refused as a whole applied nothing, so its ids may come again...
    server->failNextBatch(CommUtil::ERROR_REDIS_CONNECTION);
    EXPECT_EQ(send(GatewayTestClient::Block(kPlayer, code, BatchOf({{4, 4}}))),
              CommUtil::ERROR_REDIS_CONNECTION);
    EXPECT_EQ(send(GatewayTestClient::Block(kPlayer, code, BatchOf({{4, 4}}))), 0);
    EXPECT_EQ(stored(), 4);
    // ...while one that an action error ended kept what came before it.
    Value failing = BatchOf({{5, 5}});
    // Action 5 succeeds and action 6 fails. The failure is reported in the entry of 6, so the call
    // itself answers without an error, and both ids count as used.
    failing.set("6", TestBatch::Action("NoSuchAction", 6));
    EXPECT_EQ(send(GatewayTestClient::Block(kPlayer, code, failing)), 0);
    // The field is set to 0 behind the session's back. Were action 5 applied again, it would read
    // 5.
    server->storeField(kPlayer, "client", "1", Value::BagOf({{"version", 0}}));
    EXPECT_EQ(send(GatewayTestClient::Block(kPlayer, code, failing)),
              CommUtil::ERROR_USER_NOT_ALLOWED);
    EXPECT_EQ(stored(), 0);

    // A new session numbers its actions from 1 again.
    const std::string next = client->openSession(kPlayer);
    // Id 1 was used in the first session, yet it is accepted here, because the ids are counted per
    // session.
    EXPECT_EQ(send(GatewayTestClient::Block(kPlayer, next, BatchOf({{1, 10}}))), 0);
    EXPECT_EQ(stored(), 10);
}

TEST_F(GameServerReplay, ABatchWhoseSessionClockIsOutOfStepGets205) {
    struct Case {
        const char* what;
        double clock;
        int code;
    };
    // The clocks are doubles so that the table can also hold a NaN, for which every ordered
    // comparison is false: a check written only as "too far off" would let it through.
    const double now = static_cast<double>(kNow);
    const Case cases[] = {
        {"five minutes behind", now - 300, 0},
        {"five minutes ahead", now + 300, 0},
        {"more than five minutes behind", now - 301, CommUtil::ERROR_TIME_STAMP_OUT_OF_SYNC},
        {"more than five minutes ahead", now + 301, CommUtil::ERROR_TIME_STAMP_OUT_OF_SYNC},
        {"the run time before a session", 12, CommUtil::ERROR_TIME_STAMP_OUT_OF_SYNC},
        {"not a number", std::numeric_limits<double>::quiet_NaN(),
         CommUtil::ERROR_TIME_STAMP_OUT_OF_SYNC},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The id rises with each case, refused ones included, so no batch can be turned away as a
        // repeat and only the clock decides.
        ++id;
        Value block = GatewayTestClient::Block(kPlayer, code, BatchOf({{id, id}}));
        block.set("currentTimeStamp", c.clock);
        EXPECT_EQ(send(block), c.code);
        // Only the first two cases are applied, storing 1 and then 2, so every later case has to
        // leave version 2.
        EXPECT_EQ(stored(), c.code == 0 ? id : 2);
    }
}

}  // namespace
