/*
 * Follows a session from its creation to its end: who may open one for a user id, which calls its
 * code opens, and what takes it out of use. The tests go through the gateway as a client would,
 * then look at the server's lists of users, sessions and logs, and in places at the raw database
 * files. Opening a session also creates the user and binds the credential that came with it, so
 * the order of the openSession calls matters. Log records are the exception to the session check,
 * which is why they have bounds of their own.
 */
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "GameServerFixture.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

using GameServerSession = GameServerFixture;

// Reads the file as it is, without newline conversion. A file that doesn't exist gives an empty
// string, so a database without a write-ahead log can be searched the same way.
std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The first session of an unknown id creates the user along with it; no separate registration
// comes before.
TEST_F(GameServerSession, CreateMobileSessionMakesTheUserAndAFreshSession) {
    const auto answer =
        client->call("Comm.createMobileSession", GatewayTestClient::Block("player-1"));
    EXPECT_EQ(answer.target, "/1/onResult");
    EXPECT_EQ(answer.responseUri, "null");
    const Value& session = answer.body["session"];
    ASSERT_TRUE(session["sessionCode"].isText());
    EXPECT_EQ(session["sessionCode"].asText().size(), 32u);
    EXPECT_EQ(session["timestamp"], Value(kNow));
    // The flag is the text "1" or "0", not a boolean or a number.
    EXPECT_EQ(session["new_user"], Value("1"));

    ASSERT_EQ(server->users().size(), 1u);
    EXPECT_EQ(server->users()[0].userId, "player-1");
    EXPECT_EQ(server->users()[0].created, kNow);
    ASSERT_EQ(server->sessions().size(), 1u);
    EXPECT_EQ(server->sessions()[0].userId, "player-1");
    EXPECT_FALSE(server->sessions()[0].superseded);

    // Every session gets its own code.
    EXPECT_NE(client->openSession("player-2"), session["sessionCode"].asText());
}

TEST_F(GameServerSession, SessionCodesAreNotKeptInTheClear) {
    const std::string code = client->openSession("player-1");
    ASSERT_EQ(server->sessions().size(), 1u);
    // In write-ahead mode SQLite keeps recent commits in the -wal file until a checkpoint moves
    // them into the main file, so both have to be searched.
    const std::string stored =
        FileBytes(folder / "server.db") + FileBytes(folder / "server.db-wal");
    // Finding the user id proves that the bytes hold the rows just written. Without this, the
    // search for the code could miss merely because it looked at the wrong data.
    EXPECT_NE(stored.find("player-1"), std::string::npos);
    EXPECT_EQ(stored.find(code), std::string::npos);
}

// A user id is no secret: anyone can derive one. The credential that the id's first
// session came with is what every later session of the id must bring.
TEST_F(GameServerSession, ALaterSessionOfAUserNeedsTheCredentialOfItsFirst) {
    const std::string first = client->openSession("player-1");
    struct Case {
        const char* what;
        Value credential;
    };
    // Besides a wrong credential, the table covers none at all, texts that are empty or too short,
    // and a value that is not text. All of them get the same error code.
    const Case cases[] = {
        {"another credential", GatewayTestClient::Credential("player-2")},
        {"none", nullptr},
        {"an empty one", ""},
        {"one too short to be random", "1234567"},
        {"a number", 1234567},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value block = GatewayTestClient::Block("player-1");
        // Block() has already filled in the credential that belongs to the user, so each case
        // replaces it before the request is made.
        block.set("sessionHMAC", c.credential);
        const auto answer = client->call("Comm.createMobileSession", block);
        EXPECT_EQ(ErrorCode(answer), CommUtil::ERROR_INVALID_SESSION_HASH);
        EXPECT_FALSE(answer.body.has("session"));
        // A refused attempt adds no session and, above all, doesn't supersede the one in use;
        // otherwise anyone who knows the id could end it.
        ASSERT_EQ(server->sessions().size(), 1u);
        EXPECT_FALSE(server->sessions()[0].superseded) << "the player's session lives on";
    }
    EXPECT_TRUE(client->call("Comm.checkServerStatus", GatewayTestClient::Block("player-1", first))
                    .body.isNull());

    // The owner opens the next session, and the answer takes the credential out of the
    // client's later blocks.
    const auto again =
        client->call("Comm.createMobileSession", GatewayTestClient::Block("player-1"));
    EXPECT_TRUE(again.body["session"]["sessionCode"].isText());
    EXPECT_TRUE(again.body["session"]["sessionHMAC"].isNull());
    // Reading a missing member gives null as well, so has() is needed to show that the answer
    // really carries the member with a null value.
    EXPECT_TRUE(again.body["session"].has("sessionHMAC"));
    EXPECT_EQ(server->sessions().size(), 2u);

    // A user kept from before credentials binds the one its next session brings.
    server->storeRecord("player-3", "user", Value::BagOf({{"level", 2}}));
    // The stored record made player-3 known without a credential. This first session is accepted
    // and binds the one that Block("player-3") brings, so the credential of player-1 is refused
    // right after.
    client->openSession("player-3");
    Value other = GatewayTestClient::Block("player-3");
    other.set("sessionHMAC", GatewayTestClient::Credential("player-1"));
    EXPECT_EQ(ErrorCode(client->call("Comm.createMobileSession", other)),
              CommUtil::ERROR_INVALID_SESSION_HASH);

    const std::string stored =
        FileBytes(folder / "server.db") + FileBytes(folder / "server.db-wal");
    for (const char* user : {"player-1", "player-3"})
        EXPECT_EQ(stored.find(GatewayTestClient::Credential(user)), std::string::npos) << user;
}

// What counts for new_user is the stored "user" record, not whether the id has had a session
// before.
TEST_F(GameServerSession, AKnownUserWithARecordIsNoNewUser) {
    client->openSession("player-1");
    sqlite3* db = nullptr;
    // The record is written over a second connection while the server has the same file open. The
    // busy time-out makes SQLite wait up to 5000 ms for a lock instead of failing at once.
    ASSERT_EQ(sqlite3_open((folder / "server.db").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO records (user_id, record_key, json, updated) "
                           "VALUES ('player-1', 'user', '{}', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    const auto again =
        client->call("Comm.createMobileSession", GatewayTestClient::Block("player-1"));
    EXPECT_EQ(again.body["session"]["new_user"], Value("0"));
    EXPECT_EQ(server->users().size(), 1u);
}

TEST_F(GameServerSession, UnknownSessionsAndOtherUsersCodesGet204) {
    const std::string code = client->openSession("player-1");
    client->openSession("player-2");
    struct Case {
        const char* what;
        std::string userId;
        std::string sessionCode;
    };
    // The code never issued has the 32 characters of a real one, so it fails on the lookup and not
    // on its length. The last case is a live code, refused only because it belongs to player-1.
    const Case cases[] = {
        {"never issued", "player-1", "abcdefghijklmnopqrstuvwxyz234567"},
        {"the placeholder", "player-1", "empty"},
        {"another user's code", "player-2", code},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = client->call("Comm.checkServerStatus",
                                         GatewayTestClient::Block(c.userId, c.sessionCode));
        EXPECT_EQ(ErrorCode(answer), CommUtil::ERROR_INVALID_SESSION_HASH);
    }
    // The owner still gets through.
    EXPECT_TRUE(client->call("Comm.checkServerStatus", GatewayTestClient::Block("player-1", code))
                    .body.isNull());
}

TEST_F(GameServerSession, ANewerSessionOfTheSameUserSupersedesTheOlder) {
    const std::string first = client->openSession("player-1");
    const std::string other = client->openSession("player-2");
    // The session of player-2 is opened in between, to show that only an older session of the same
    // user is superseded.
    const std::string second = client->openSession("player-1");

    // An empty batch passes the method's own checks and applies nothing, so the error code tells
    // about the session alone.
    auto status = [&](const std::string& user, const std::string& code) {
        return client->call("Comm.processActions",
                            GatewayTestClient::Block(user, code, Value::NewBag()));
    };
    EXPECT_EQ(ErrorCode(status("player-1", first)), CommUtil::ERROR_SESSION_OUT_OF_DATE);
    EXPECT_EQ(ErrorCode(status("player-1", second)), 0);
    EXPECT_EQ(ErrorCode(status("player-2", other)), 0);
}

TEST_F(GameServerSession, AKickedSessionAnswers206) {
    const std::string code = client->openSession("player-1");
    EXPECT_TRUE(server->kickSession(code));
    // An unknown code gives false and is no error.
    EXPECT_FALSE(server->kickSession("no-such-code"));
    const auto answer = client->call("Comm.processActions",
                                     GatewayTestClient::Block("player-1", code, Value::NewBag()));
    EXPECT_EQ(ErrorCode(answer), CommUtil::ERROR_SESSION_OUT_OF_DATE);
}

// A boot that fails before its session exists, and a client whose session was taken
// over, have the reports most worth keeping: they are kept, marked as such.
TEST_F(GameServerSession, LogRecordsAreKeptWithoutALiveSessionAndMarked) {
    const std::string live = client->openSession("player-1");
    const std::string kicked = client->openSession("player-2");
    ASSERT_TRUE(server->kickSession(kicked));
    struct Case {
        const char* what;
        std::string userId;
        std::string sessionCode;
        bool live;
    };
    // The text of each case is also the logString it sends, so the newest record can be matched to
    // its case. In the third case the code is live, but for player-1: a record sent under player-3
    // counts as having no live session.
    const Case cases[] = {
        {"the live session", "player-1", live, true},
        {"the placeholder of a failed boot", "player-3", "empty", false},
        {"another user's code", "player-3", live, false},
        {"a superseded session", "player-2", kicked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value record = Value::BagOf({{"logString", c.what}, {"isError", true}});
        const auto answer = client->call("Comm.clientLog",
                                         GatewayTestClient::Block(c.userId, c.sessionCode, record));
        EXPECT_TRUE(answer.body.isNull());
        const auto logs = server->clientLogs();
        ASSERT_FALSE(logs.empty());
        // The logs come oldest first, so the record just sent is the last one.
        EXPECT_EQ(logs.back().logString, c.what);
        EXPECT_EQ(logs.back().userId, c.userId);
        EXPECT_TRUE(logs.back().isError);
        EXPECT_EQ(logs.back().noLiveSession, !c.live);
    }
    EXPECT_EQ(server->clientLogs().size(), std::size(cases));
    // Only the log gets past its session; and nothing gets past the signature.
    EXPECT_EQ(ErrorCode(client->call("Comm.checkServerStatus",
                                     GatewayTestClient::Block("player-3", "empty"))),
              CommUtil::ERROR_INVALID_SESSION_HASH);
    // The "0" passed below takes the place of the signature. The missing session alone wouldn't
    // stop this log call, so the refusal comes from the signature.
    const Value block = GatewayTestClient::Block("player-3", "empty", Value::NewBag());
    const auto badSignature = GatewayTestClient::Decode(
        client->post(client->request("Comm.clientLog", block, Value::Null(), "0")).body);
    EXPECT_EQ(ErrorCode(badSignature), CommUtil::ERROR_INVALID_COMM_HASH);
    EXPECT_EQ(server->clientLogs().size(), std::size(cases));
    // player-3 has sent log records but never opened a session, so only the two users with
    // sessions exist.
    EXPECT_EQ(server->users().size(), 2u) << "a log record makes no user";
}

// Bounds small enough to reach in a test.
class GameServerLogBounds : public GameServerFixture {
protected:
    // At most 5 records, 20000 bytes in all and 8192 bytes of text for each record. They are set
    // in the constructor, which gtest runs before SetUp.
    GameServerLogBounds() { logsWithoutSession = {5, 20000, 8192}; }

    void send(const std::string& userId, const std::string& sessionCode, const std::string& text) {
        const Value record = Value::BagOf(
            {{"logString", text}, {"isError", false}, {"appVersion", std::string(100, 'v')}});
        EXPECT_TRUE(
            client->call("Comm.clientLog", GatewayTestClient::Block(userId, sessionCode, record))
                .body.isNull());
    }
    // With `live` true it returns the records of live sessions, with false those marked as having
    // none, in stored order.
    std::vector<gameserver::StoredClientLog> logs(bool live) const {
        std::vector<gameserver::StoredClientLog> out;
        for (auto& log : server->clientLogs()) {
            if (log.noLiveSession != live) out.push_back(log);
        }
        return out;
    }
};

TEST_F(GameServerLogBounds, LogRecordsWithoutASessionAreBoundedTheNewestKept) {
    const std::string code = client->openSession("player-1");
    const std::string big(10000, 'b');
    // Three records of over 10000 bytes each break both the text bound and the total. If they
    // counted, they would push out the records sent after them.
    for (int i = 0; i < 3; ++i) send("player-1", code, "live " + big);
    // Seven records against a bound of five: the two oldest go, which leaves 3 to 7.
    for (int i = 1; i <= 7; ++i) send("someone", "empty", "early " + std::to_string(i));

    auto texts = [this] {
        std::vector<std::string> out;
        // Seven characters are enough to tell the records apart, both "early 3" and "late 2 ", and
        // keep a failure message short.
        for (auto& log : logs(false)) out.push_back(log.logString.substr(0, 7));
        return out;
    };
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"early 3", "early 4", "early 5", "early 6", "early 7"}));

    // Cut to the text bound (where a character begins), two of them fill the bytes.
    std::string accented = "late 3 ";
    // "late 3 " takes 7 bytes and each accented letter two, so letters begin at odd offsets. A cut
    // at 8192 would split one; the cut falls at 8191, which is 7 + 2 * 4092.
    for (int i = 0; i < 5000; ++i) accented += "\xC3\xA9";
    send("someone", "empty", "late 1 " + big);
    send("someone", "empty", "late 2 " + big);
    send("someone", "empty", accented);
    const auto late = logs(false);
    // Two cut texts come to about 16400 bytes and fit into 20000, a third would not. The oldest go
    // first, so the early records fall out before "late 1".
    ASSERT_EQ(texts(), (std::vector<std::string>{"late 2 ", "late 3 "}));
    EXPECT_EQ(late[0].logString.size(), 8192u);
    EXPECT_EQ(late[1].logString, accented.substr(0, 8191));
    // The version text is bounded as well: 64 of the 100 characters sent are kept.
    EXPECT_EQ(late[1].appVersion.size(), 64u);

    // A player's own records are kept whole.
    const auto live = logs(true);
    ASSERT_EQ(live.size(), 3u);
    for (const auto& log : live) {
        EXPECT_EQ(log.logString, "live " + big);
        EXPECT_EQ(log.appVersion.size(), 100u);
    }
}

// The code given out before the restart still works, so sessions are read from the database and
// not only held in memory.
TEST_F(GameServerSession, SessionsOutliveARestartOfTheServer) {
    const std::string code = client->openSession("player-1");
    // The old server is destroyed first, so that it has let go of the database before the next one
    // opens it.
    server.reset();
    server = makeServer();
    server->start(0);
    // Port 0 lets the system choose a free port, which may differ from the first one, so a new
    // client is made for it.
    GatewayTestClient again(server->port(), "/gateway");
    EXPECT_TRUE(again.call("Comm.checkServerStatus", GatewayTestClient::Block("player-1", code))
                    .body.isNull());
    EXPECT_EQ(server->users().size(), 1u);
}

}  // namespace
