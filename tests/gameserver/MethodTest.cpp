/*
 * Sends Comm.clientLog and Comm.processActions to a running server and checks both the answer and
 * what the server stored. Each test first opens a session and puts its code into every block it
 * sends, so that the method under test, not the session check, decides the outcome. The fixture's
 * clock `now` stands at kNow until a test moves it. A bad argument fails the whole call, while a
 * bad action only puts an error into its own entry of the answer.
 */
#include "GameServerFixture.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

using GameServerMethods = GameServerFixture;

Value Action(const char* type, int id) {
    return Value::BagOf({{"type", type}, {"platform", "mb"}, {"actionId", id}});
}

TEST_F(GameServerMethods, ClientLogStoresTheRecordUnderTheSessionsUser) {
    const std::string code = client->openSession("player-1");
    // The clock moves on after the session is opened, so the received time below can only match if
    // it is taken at the log call.
    now = kNow + 60;
    const Value record = Value::BagOf({{"logString", "boot failed: Zoë"},
                                       {"isError", true},
                                       {"appVersion", "0.1.0"},
                                       {"platform", "Desktop"},
                                       {"userPlatform", "mb"}});
    const auto answer =
        client->call("Comm.clientLog", GatewayTestClient::Block("player-1", code, record));
    EXPECT_TRUE(answer.body.isNull());

    const auto logs = server->clientLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].userId, "player-1");
    EXPECT_EQ(logs[0].received, kNow + 60);
    EXPECT_EQ(logs[0].logString, "boot failed: Zoë");
    EXPECT_TRUE(logs[0].isError);
    EXPECT_EQ(logs[0].appVersion, "0.1.0");
    EXPECT_EQ(logs[0].platform, "Desktop");
    EXPECT_EQ(logs[0].userPlatform, "mb");
    EXPECT_FALSE(logs[0].noLiveSession);

    // Text in place of a record refuses the call before anything is stored: the count stays at 1.
    const auto notARecord =
        client->call("Comm.clientLog", GatewayTestClient::Block("player-1", code, "text"));
    EXPECT_EQ(ErrorCode(notARecord), CommUtil::ERROR_INCOMPLETE_SESSION_DATA);
    EXPECT_EQ(server->clientLogs().size(), 1u);
}

TEST_F(GameServerMethods, ProcessActionsAnswersEveryActionIdInNumericOrder) {
    const std::string code = client->openSession("player-1");
    // The ids go in out of order. Text order would put "10" before "2", while numeric order gives
    // 1, 2, 10. "x" is no number, comes last and still gets an entry, so the client hears about
    // every action it sent.
    const Value batch = Value::BagOf({{"10", Action("Empty", 10)},
                                      {"2", Action("Empty", 2)},
                                      {"x", Action("Empty", 6)},
                                      {"1", Action("Empty", 1)}});
    now = kNow + 5;
    const auto answer =
        client->call("Comm.processActions", GatewayTestClient::Block("player-1", code, batch));
    EXPECT_EQ(answer.body["timestamp"], Value(kNow + 5));
    const Value list = answer.body["actionReturnList"];
    ASSERT_TRUE(list.isBag());
    EXPECT_EQ(list.asBag()->keys(), (std::vector<std::string>{"1", "2", "10", "x"}));
    // An action without a result answers with an empty bag, which differs from both a missing
    // entry and an error.
    for (const char* id : {"1", "2", "10"}) {
        EXPECT_TRUE(list[id].isBag() && list[id].size() == 0) << id;
    }
    EXPECT_EQ(list["x"]["error"]["errorText"], Value("malformed action"));
}

TEST_F(GameServerMethods, ActionsThatCannotRunGetAnError) {
    const std::string code = client->openSession("player-1");
    struct Case {
        const char* what;
        const char* id;
        Value action;
        const char* text;
    };
    // The key has to be the plain decimal text of the actionId inside. "07" with actionId 7 is
    // equal as a number but not as text, so it is malformed too.
    const Case cases[] = {
        {"another id inside", "3", Action("Empty", 4), "malformed action"},
        {"not a map", "5", "not an action", "malformed action"},
        {"no type", "7", Value::BagOf({{"actionId", 7}}), "malformed action"},
        {"an id with a leading zero", "07", Action("Empty", 7), "malformed action"},
        {"an unknown type", "8", Action("NoSuchAction", 8), "unknown action type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each action travels in a batch of its own. The answer still carries an actionReturnList,
        // with the error under the id exactly as it was sent, "07" included.
        const auto answer = client->call(
            "Comm.processActions",
            GatewayTestClient::Block("player-1", code, Value::BagOf({{c.id, c.action}})));
        const Value& entry = answer.body["actionReturnList"][c.id];
        EXPECT_EQ(entry["error"]["errorCode"], Value(200));
        EXPECT_EQ(entry["error"]["errorText"], Value(c.text));
    }
}

TEST_F(GameServerMethods, ProcessActionsTakesAnEmptyBatchButNoOtherValue) {
    const std::string code = client->openSession("player-1");
    const auto empty = client->call("Comm.processActions",
                                    GatewayTestClient::Block("player-1", code, Value::NewBag()));
    EXPECT_EQ(empty.body["actionReturnList"].size(), 0u);
    EXPECT_EQ(empty.body["timestamp"], Value(kNow));
    // The list is here because it is a container too: only a bag counts as a batch, even an empty
    // one.
    for (const Value& notABatch : {Value::Null(), Value("1"), Value::ListOf({1})}) {
        const auto answer = client->call("Comm.processActions",
                                         GatewayTestClient::Block("player-1", code, notABatch));
        EXPECT_EQ(ErrorCode(answer), CommUtil::ERROR_INCOMPLETE_SESSION_DATA);
    }
}

}  // namespace
