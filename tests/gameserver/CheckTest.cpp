/*
 * Exercises the checks a call must pass before its method runs: the session block's members, the
 * maintenance switch and the version floors. Each test starts from a valid block, changes one
 * thing, and compares the error code of the answer. Server settings are changed while the server
 * runs, so a session opened earlier stays in use.
 */
#include "GameServerFixture.h"
#include "framework/core/utils/CompatibilityUtil.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

using GameServerChecks = GameServerFixture;

TEST_F(GameServerChecks, BlocksWithoutTheirRequiredMembersGet203) {
    const std::string code = client->openSession("player-1");
    struct Case {
        const char* member;
        Value replacement;  // unset: the member is left out
    };
    // Absent, null, empty and wrongly typed members are separate cases. A time stamp sent as text
    // is refused even though it reads as a number, a device must be a bag rather than a name, and
    // a user id of 129 characters is too long.
    const Case cases[] = {
        {"userId", Value()},           {"userId", ""},
        {"userId", Value::NewBag()},   {"userId", std::string(129, 'u')},
        {"platform", Value()},         {"platform", nullptr},
        {"sessionCode", Value()},      {"sessionCode", ""},
        {"currentTimeStamp", Value()}, {"currentTimeStamp", "1700000000"},
        {"device", Value()},           {"device", "Desktop"},
        {"params", Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.member) + " as " +
            (c.replacement.isUnset() ? "absent" : CompatibilityUtil::JSONEncode(c.replacement)));
        Value block = GatewayTestClient::Block("player-1", code, Value::NewBag());
        // Unset stands for leaving the member out, while nullptr is a real null that is sent.
        // Setting an unset value instead of removing the member would blur the two.
        if (c.replacement.isUnset()) {
            block.asBag()->remove(c.member);
        } else {
            block.set(c.member, c.replacement);
        }
        // The call signs the block as it now stands, so the signature fits the changed block and
        // the refusal comes from the member under test.
        const auto answer = client->call("Comm.processActions", block);
        EXPECT_EQ(ErrorCode(answer), CommUtil::ERROR_INCOMPLETE_SESSION_DATA);
    }
    // A numeric user id is a user id.
    Value block = GatewayTestClient::Block("x");
    // The number is accepted and kept as text: 42 is listed as "42".
    block.set("userId", 42);
    EXPECT_TRUE(client->call("Comm.createMobileSession", block).body["session"].isBag());
    EXPECT_EQ(server->users().back().userId, "42");
}

TEST_F(GameServerChecks, MaintenanceRefusesEveryCallUntilSwitchedOff) {
    // Opened before maintenance starts, because creating a session is refused as well while it is
    // on.
    const std::string code = client->openSession("player-1");
    server->setMaintenance(true);
    for (const char* method : {"Comm.createMobileSession", "Comm.checkServerStatus",
                               "Comm.processActions", "Comm.clientLog"}) {
        SCOPED_TRACE(method);
        const auto answer =
            client->call(method, GatewayTestClient::Block("player-1", code, Value::NewBag()));
        EXPECT_EQ(ErrorCode(answer), CommUtil::ERROR_GAME_DOWN);
        EXPECT_TRUE(answer.body["error"]["errorText"].isText());
    }
    // The refused calls left no trace: the client log call stored nothing, and the count of one is
    // the session opened above, not a second one.
    EXPECT_TRUE(server->clientLogs().empty());
    EXPECT_EQ(server->sessions().size(), 1u);

    // The switch works both ways without a restart. A successful status check answers with a null
    // body.
    server->setMaintenance(false);
    EXPECT_TRUE(client->call("Comm.checkServerStatus", GatewayTestClient::Block("player-1", code))
                    .body.isNull());
}

TEST_F(GameServerChecks, TheVersionFloorRefusesOlderClientsWith209) {
    const std::string code = client->openSession("player-1");
    struct Case {
        double floor;
        double mobileFloor;
        Value forceVersion;
        Value forceMobileVersion;  // unset: not sent
        bool refused;
    };
    // A version equal to its floor passes, as "2" does with a floor of 2. With a floor of 9, "10"
    // passes because 10 is above 9, though as text it would sort below. A null or "beta" cannot
    // meet a floor of 2. The two floors are checked separately: "5" does not make up for a mobile
    // version of "2" under a mobile floor of 3.
    const Case cases[] = {
        {0, 0, "1", "1", false},    {2, 0, "1", "1", true},      {2, 0, "2", "1", false},
        {9, 0, "10", "1", false},  // compared as numbers, not as texts
        {2, 0, nullptr, "1", true}, {2, 0, "beta", "1", true},   {0, 3, "5", "2", true},
        {0, 3, "5", "3", false},    {0, 3, "5", Value(), false},  // no mobile version sent: only
                                                                  // the other floor holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CompatibilityUtil::JSONEncode(
            Value::ListOf({c.floor, c.mobileFloor, c.forceVersion, c.forceMobileVersion})));
        // Replaces both floors in each round, so nothing carries over from the case before.
        server->setVersionFloor({c.floor, c.mobileFloor});
        Value block = GatewayTestClient::Block("player-1", code);
        block.set("forceVersion", c.forceVersion);
        if (c.forceMobileVersion.isUnset()) {
            // Needed because Block puts in a mobile version of "1", which a mobile floor of 3
            // would refuse.
            block.asBag()->remove("forceMobileVersion");
        } else {
            block.set("forceMobileVersion", c.forceMobileVersion);
        }
        const auto answer = client->call("Comm.checkServerStatus", block);
        // ErrorCode gives 0 for an answer without an error, so one comparison covers both
        // outcomes.
        EXPECT_EQ(ErrorCode(answer), c.refused ? CommUtil::ERROR_INCORRECT_FORCE_VERSION : 0);
    }
}

}  // namespace
