/*
 * Exercises the actions that read and write a player's records, and compares the replies with what
 * the server holds. The "user" key is a single record, while keys such as "client" and "gifts" are
 * collections addressed by a fieldKey as well. A value travels either plainly or guarded, as JSON
 * text with a code and an MD5 digest of the code followed by the text. Requests go through run or
 * process as kPlayer, and storeRecord, storeField and their reading counterparts reach the
 * server's data directly, past the rules for actions. Most comparisons are made on encoded JSON
 * text.
 */
#include <sqlite3.h>

#include <mutex>
#include <thread>

#include "StorageFixture.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/Runtime.h"

using namespace tulvane;
using namespace tulvane::testing;

namespace {

using GameServerStorage = StorageFixture;

// Mixes what a JSON round trip could alter: a fraction, a negative number, a non-ASCII letter,
// escaped quotes, and a null inside a list. A digest covers the exact text, so one differing byte
// would break it.
Value UserRecord() {
    return Value::BagOf({{"level", 3},
                         {"cash", 12.5},
                         {"name", "Zoë \"Z\""},
                         {"flags", Value::ListOf({true, nullptr, "x"})},
                         {"location", Value::BagOf({{"x", 1}, {"y", -2}})}});
}

// The runtime's diagnostics for as long as it lives, counting what reaches them from
// threads other than the one that installed them: the server's HTTP workers must
// never touch the services of the game that shares the process.
class ThreadCheckedDiagnostics : public platform::Diagnostics {
public:
    // Installing comes in the constructor's body, after the members are initialised, so a call
    // arriving at once from another thread finds the mutex and the owner ready. The services hold
    // a plain pointer to this object, which is why the destructor restores them.
    ThreadCheckedDiagnostics() {
        platform::Runtime::Services services;
        services.diagnostics = this;
        platform::Runtime::Install(services);
    }
    ~ThreadCheckedDiagnostics() override { platform::Runtime::Restore(); }

    void trace(std::string_view) override { note(); }
    std::string stackText(int) const override {
        note();
        return {};
    }
    // Takes the lock for reading too, since another thread may be counting at the same moment.
    int fromOtherThreads() const {
        std::lock_guard lock(mMutex);
        return mFromOtherThreads;
    }

private:
    // Runs on whichever thread made the call. Calls from the owner are expected and pass
    // uncounted.
    void note() const {
        std::lock_guard lock(mMutex);
        if (std::this_thread::get_id() != mOwner) ++mFromOtherThreads;
    }

    // Fixed at construction, so the object has to be created on the thread whose calls are
    // allowed, here the test's own.
    const std::thread::id mOwner = std::this_thread::get_id();
    // Mutable because stackText is const yet has to count its caller.
    mutable std::mutex mMutex;
    mutable int mFromOtherThreads = 0;
};

// The read actions must name whose records they want, and are refused without a uid. The updates
// in these tests carry none: they apply to the session's player.
Value Uid(const char* uid, Value more = Value::NewBag()) {
    return TestBatch::With(Value::BagOf({{"uid", uid}}), more);
}

TEST_F(GameServerStorage, TheUserRecordRoundTripsAsGuardedValues) {
    const Value record = UserRecord();
    const std::string text = Json(record);
    EXPECT_TRUE(IsDone(run("UpdateField", TestBatch::With(Value::BagOf({{"key", "user"}}),
                                                          TestBatch::Guarded(record)))));
    // Read from the server directly, so a fault in GetField cannot hide one in UpdateField.
    EXPECT_EQ(Json(server->storedRecord(kPlayer, "user")), text);

    // Sending a hashCode asks for the guarded form: the text comes in hashedData, with a digest
    // made from the reader's own code. The plain data member is then left out; without a hashCode
    // it is the one that comes.
    const Value guarded =
        run("GetField", Uid(kPlayer, Value::BagOf({{"key", "user"}, {"hashCode", "abcdefghij"}})));
    EXPECT_EQ(guarded["hashedData"], Value(text));
    EXPECT_EQ(guarded["hash"], Value(platform::Md5::Hex("abcdefghij" + text)));
    EXPECT_FALSE(guarded.has("data"));
    const Value plain = run("GetField", Uid(kPlayer, Value::BagOf({{"key", "user"}})));
    EXPECT_EQ(Json(plain["data"]), text);
    // new_user follows the stored user record: "0" once there is one, and "1" again after it is
    // deleted, as the next test shows. Both are texts, not numbers.
    EXPECT_EQ(client->call("Comm.createMobileSession", GatewayTestClient::Block(kPlayer))
                  .body["session"]["new_user"],
              Value("0"));
}

TEST_F(GameServerStorage, ANullValueDeletesTheUserRecord) {
    server->storeRecord(kPlayer, "user", UserRecord());
    // The null has to be sent explicitly. An update with no value member at all is refused, not
    // taken as a deletion.
    EXPECT_TRUE(IsDone(run("UpdateField", Value::BagOf({{"key", "user"}, {"value", nullptr}}))));
    EXPECT_TRUE(server->storedRecord(kPlayer, "user").isUnset());

    const Value guarded =
        run("GetField", Uid(kPlayer, Value::BagOf({{"key", "user"}, {"hashCode", "zzzzzzzzzz"}})));
    // A missing record is still answered in guarded form, as the text "null", and the digest
    // covers the code and that text: "zzzzzzzzzz" + "null".
    EXPECT_EQ(guarded["hashedData"], Value("null"));
    EXPECT_EQ(guarded["hash"], Value(platform::Md5::Hex("zzzzzzzzzznull")));
    EXPECT_TRUE(run("GetField", Uid(kPlayer, Value::BagOf({{"key", "user"}})))["data"].isNull());
    EXPECT_EQ(client->call("Comm.createMobileSession", GatewayTestClient::Block(kPlayer))
                  .body["session"]["new_user"],
              Value("1"));
}

TEST_F(GameServerStorage, WritesThatDoNotHoldAreRefusedAndChangeNothing) {
    // Installed before the first request and kept to the end of the test, so whatever the server's
    // threads report while handling the bad input below is counted.
    const ThreadCheckedDiagnostics diagnostics;
    const Value before = Value::BagOf({{"level", 1}});
    server->storeRecord(kPlayer, "user", before);
    const Value after = Value::BagOf({{"level", 2}});
    // Starts from a valid guarded value and replaces one member, so that member alone is the
    // reason for the refusal.
    auto guardedAs = [&](const char* member, Value replacement) {
        Value members = TestBatch::Guarded(after);
        members.set(member, std::move(replacement));
        return members;
    };
    // The digest is right for whatever text is given, so these cases pass the digest check and are
    // refused for the text itself.
    auto withDigest = [](const std::string& text) {
        return Value::BagOf({{"hashedValue", text},
                             {"hashCode", "qwertyuiop"},
                             {"hash", platform::Md5::Hex("qwertyuiop" + text)}});
    };
    struct Case {
        const char* what;
        Value members;
        int code;
    };
    // Code 212 stands for a guarded value whose digest or text does not hold, 200 for one that can
    // be read but is not allowed as the user record. The NUL case gives its length, 11 characters
    // plus the NUL, because a string built without it would end before the NUL and be valid JSON.
    // In the case with a numeric hash, the second bag replaces the digest of the first.
    const Case cases[] = {
        {"digest of another text", guardedAs("hashedValue", R"({"level":3})"), 212},
        {"another code", guardedAs("hashCode", "asdfghjklz"), 212},
        {"digest with the signing key",
         guardedAs("hash", platform::Md5::Hex(std::string(kKey) + Json(after))), 212},
        {"a digest that is no text",
         TestBatch::With(withDigest(R"({"level":2})"), Value::BagOf({{"hash", 0}})), 212},
        {"text after the value", withDigest(R"({"level":2} x)"), 212},
        {"single quotes", withDigest("{'level':2}"), 212},
        {"a NUL byte inside", withDigest(std::string("{\"level\":2}\0", 12)), 212},
        {"nested too deep", withDigest(std::string(600, '[') + std::string(600, ']')), 212},
        {"a list, not a record", withDigest("[1,2]"), 200},
        {"a value and a guarded value",
         TestBatch::With(TestBatch::Guarded(after), Value::BagOf({{"value", after}})), 200},
        {"a plain text", Value::BagOf({{"value", "level 2"}}), 200},
        {"no value at all", Value::NewBag(), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value entry =
            run("UpdateField", TestBatch::With(Value::BagOf({{"key", "user"}}), c.members));
        EXPECT_EQ(CodeOf(entry), c.code);
        // The cases share one server and one record, so the comparison is with the record from
        // before the loop, not with the previous case.
        EXPECT_EQ(Json(server->storedRecord(kPlayer, "user")), Json(before));
    }
    EXPECT_EQ(diagnostics.fromOtherThreads(), 0);
}

// The JSON text of a record of `levels` maps, each the only member of the one outside it.
std::string NestedRecord(int levels) {
    std::string text;
    // For three levels the loop adds two openings, then comes the empty map, then two closings:
    // {"a":{"a":{}}}. levels must be at least 1; with 0 the count of closings would be -1,
    // converted to a huge size.
    for (int i = 1; i < levels; ++i) text += "{\"a\":";
    text += "{}";
    text += std::string(static_cast<std::size_t>(levels - 1), '}');
    return text;
}

// What is stored must be answered again: a record that could not be written back (AMF
// ends a member list at an empty name, and answers are bounded in depth) would make
// every later read of its collection fail.
TEST_F(GameServerStorage, RecordsThatCouldNotBeReadBackAreRefused) {
    // The digest is valid, so a refusal here comes from the content of the record.
    auto guarded = [](const char* key, const std::string& text) {
        Value members = Value::BagOf({{"key", key},
                                      {"hashedValue", text},
                                      {"hashCode", "qwertyuiop"},
                                      {"hash", platform::Md5::Hex("qwertyuiop" + text)}});
        // The user record has no entries to address; the collections do.
        if (std::string(key) != "user") members.set("fieldKey", "1");
        return members;
    };
    struct Case {
        const char* what;
        const char* type;
        const char* key;
        std::string text;
    };
    // The deepest record allowed has 60 levels. NestedRecord(61) is one over, and so is the list
    // case: one map around 60 lists. The second case hides the empty name in a map inside a list,
    // so the check has to go down through both.
    const Case cases[] = {
        {"a member without a name", "UpdateHashField", "client", R"({"":1})"},
        {"one inside a list", "UpdateHashField", "gifts", R"({"a":[1,{"b":{"":true}}]})"},
        {"the user record with one", "UpdateField", "user", R"({"level":2,"":3})"},
        {"nested one level too deep", "UpdateHashField", "client", NestedRecord(61)},
        {"lists nested too deep", "UpdateHashField", "client",
         "{\"a\":" + std::string(60, '[') + std::string(60, ']') + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value entry = run(c.type, guarded(c.key, c.text));
        EXPECT_EQ(CodeOf(entry), CommUtil::ERROR_USER_NOT_ALLOWED);
        // For the "user" case this looks for a collection of that name and finds none; the line
        // after it is the check that counts there.
        EXPECT_EQ(server->storedFields(kPlayer, c.key).size(), 0u);
        EXPECT_TRUE(server->storedRecord(kPlayer, "user").isUnset());
        // Reads the collection after each refusal, since one bad entry that got in would spoil the
        // whole answer.
        const Value read = run("GetHashObject", Uid(kPlayer, Value::BagOf({{"key", "client"}})));
        EXPECT_TRUE(read["data"].isBag());
    }

    // As deep as answers go, a record is kept and read back as it was.
    EXPECT_TRUE(IsDone(run("UpdateHashField", guarded("client", NestedRecord(60)))));
    // The record comes back under the fieldKey that guarded gave it, "1".
    const Value read = run("GetHashObject", Uid(kPlayer, Value::BagOf({{"key", "client"}})));
    EXPECT_EQ(Json(read["data"]["1"]), NestedRecord(60));
}

TEST_F(GameServerStorage, CollectionEntriesAreWrittenReadAndDeleted) {
    const Value first = Value::BagOf({{"clientId", "c7"}, {"difficulty", "easy"}});
    const Value second = Value::BagOf({{"clientId", "c9"}, {"categories", Value::ListOf({1, 2})}});
    const Value gift = Value::BagOf({{"amount", 25}});
    // Joins the address of an entry with the value it carries, which may be plain or guarded.
    auto update = [](const char* key, const char* fieldKey, Value carried) {
        return TestBatch::With(Value::BagOf({{"key", key}, {"fieldKey", fieldKey}}), carried);
    };
    // One batch holds a plain write, a guarded one and one to a second collection. The replies are
    // found under "1", "2" and "3", in the order of adding.
    actions.add("UpdateHashField", update("client", "2", Value::BagOf({{"value", first}})));
    actions.add("UpdateHashField", update("client", "10", TestBatch::Guarded(second)));
    actions.add("UpdateHashField", update("gifts", "incoming_A", Value::BagOf({{"value", gift}})));
    const Value list = process(actions.take())["actionReturnList"];
    for (const char* id : {"1", "2", "3"}) EXPECT_TRUE(IsDone(list[id])) << id;

    const Value all = run("GetHashObject", Uid(kPlayer, Value::BagOf({{"key", "client"}})));
    EXPECT_EQ(Json(all["data"]), Json(Value::BagOf({{"2", first}, {"10", second}})));
    const Value one =
        run("GetHashField", Uid(kPlayer, Value::BagOf({{"key", "client"}, {"fieldKey", "10"}})));
    EXPECT_EQ(Json(one["data"]), Json(second));
    // A missing entry is no error: its data is null. A collection with nothing in it reads as an
    // empty bag instead, as the next lines check.
    const Value none =
        run("GetHashField", Uid(kPlayer, Value::BagOf({{"key", "client"}, {"fieldKey", "1"}})));
    EXPECT_TRUE(none["data"].isNull());
    const Value empty = run("GetHashObject", Uid(kPlayer, Value::BagOf({{"key", "discountCode"}})));
    EXPECT_TRUE(empty["data"].isBag());
    EXPECT_EQ(empty["data"].size(), 0u);

    EXPECT_TRUE(
        IsDone(run("UpdateHashField", update("client", "2", Value::BagOf({{"value", nullptr}})))));
    // Deleting entry "2" must leave its neighbour "10" and the other collection as they were.
    EXPECT_EQ(Json(server->storedFields(kPlayer, "client")), Json(Value::BagOf({{"10", second}})));
    EXPECT_EQ(Json(server->storedFields(kPlayer, "gifts")),
              Json(Value::BagOf({{"incoming_A", gift}})));
}

TEST_F(GameServerStorage, ActionsReachOnlyThePlayersOwnRecords) {
    // The other player is real and in session, with data stored, so the refusals below cannot come
    // from there being nothing to find.
    client->openSession(kOther);
    server->storeRecord(kOther, "user", Value::BagOf({{"level", 9}}));
    server->storeField(kOther, "client", "1", Value::BagOf({{"clientId", "c1"}}));
    const Value record = Value::BagOf({{"level", 2}});
    // Works on its own copy of the members. The test is for a null pointer, so an empty fieldKey
    // is still sent, which one of the cases relies on.
    auto keyed = [](Value members, const char* key, const char* fieldKey = nullptr) {
        members.set("key", key);
        if (fieldKey) members.set("fieldKey", fieldKey);
        return members;
    };
    struct Case {
        const char* what;
        const char* type;
        Value members;
    };
    // Three kinds of request are refused with the same code: reads of another player's data, keys
    // used with the wrong action or unknown, and members that are missing, empty or of the wrong
    // type. Interactions are a known collection, yet a client may not write one.
    const Case cases[] = {
        {"another's user record", "GetField", keyed(Uid(kOther), "user")},
        {"another's user record, guarded", "GetField",
         keyed(Uid(kOther, Value::BagOf({{"hashCode", "abcdefghij"}})), "user")},
        {"another's collection", "GetHashObject", keyed(Uid(kOther), "client")},
        {"another's collection entry", "GetHashField", keyed(Uid(kOther), "client", "1")},
        {"no uid", "GetField", keyed(Value::NewBag(), "user")},
        {"an empty nonce", "GetField",
         keyed(Uid(kPlayer, Value::BagOf({{"hashCode", ""}})), "user")},
        {"a collection read as a record", "GetField", keyed(Uid(kPlayer), "client")},
        {"a record read as a collection", "GetHashObject", keyed(Uid(kPlayer), "user")},
        {"an unknown collection", "GetHashObject", keyed(Uid(kPlayer), "friends")},
        {"a collection written as a record", "UpdateField",
         keyed(Value::BagOf({{"value", record}}), "client")},
        {"an unknown collection written", "UpdateHashField",
         keyed(Value::BagOf({{"value", record}}), "friends", "1")},
        {"an empty field key", "UpdateHashField",
         keyed(Value::BagOf({{"value", record}}), "client", "")},
        {"a field key that is no text", "UpdateHashField",
         TestBatch::With(Value::BagOf({{"value", record}, {"fieldKey", 1}}),
                         Value::BagOf({{"key", "client"}}))},
        {"an interaction written", "UpdateHashField",
         keyed(Value::BagOf({{"value", record}}), "interaction", "5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value entry = run(c.type, c.members);
        EXPECT_EQ(CodeOf(entry), CommUtil::ERROR_USER_NOT_ALLOWED);
        // An error must not come with the data it withholds, in either the plain or the guarded
        // form.
        EXPECT_FALSE(entry.has("data"));
        EXPECT_FALSE(entry.has("hashedData"));
    }
    // Checked after the loop: none of the refused writes left a record or an entry, and the other
    // player's data is as it was stored.
    EXPECT_TRUE(server->storedRecord(kPlayer, "user").isUnset());
    for (const char* key : {"client", "interaction", "friends"}) {
        EXPECT_EQ(server->storedFields(kPlayer, key).size(), 0u) << key;
    }
    EXPECT_EQ(Json(server->storedRecord(kOther, "user")), Json(Value::BagOf({{"level", 9}})));
    EXPECT_EQ(server->storedFields(kOther, "client").size(), 1u);
}

TEST_F(GameServerStorage, DiscountCodesAreTheServersAndInteractionsAreOnlyRemoved) {
    const Value code = Value::BagOf({{"code", "ABC123"}, {"status", "available"}});
    const Value gift = Value::BagOf({{"type", "gift"}, {"fromUid", kOther}});
    // Stored on the server directly, because a client's own update could not create these entries.
    server->storeField(kPlayer, "discountCode", "1", code);
    server->storeField(kPlayer, "interaction", "7", gift);
    server->storeField(kOther, "interaction", "7", gift);
    auto update = [](const char* key, const char* fieldKey, Value value) {
        return Value::BagOf({{"key", key}, {"fieldKey", fieldKey}, {"value", std::move(value)}});
    };

    // A client sends back what the server pushed; taking it must change nothing.
    EXPECT_TRUE(IsDone(run("UpdateHashField",
                           update("discountCode", "1", Value::BagOf({{"status", "refunded"}})))));
    // Adding a code and deleting one are answered as done like the change above, but are equally
    // ignored, so the collection still holds the one original code.
    EXPECT_TRUE(IsDone(run("UpdateHashField", update("discountCode", "2", code))));
    EXPECT_TRUE(IsDone(run("UpdateHashField", update("discountCode", "1", nullptr))));
    EXPECT_EQ(Json(server->storedFields(kPlayer, "discountCode")),
              Json(Value::BagOf({{"1", code}})));

    const Value read = run("GetHashObject", Uid(kPlayer, Value::BagOf({{"key", "interaction"}})));
    EXPECT_EQ(Json(read["data"]), Json(Value::BagOf({{"7", gift}})));
    // Both players have an entry "7"; the removal applies to the session's player and leaves the
    // other's in place.
    EXPECT_TRUE(IsDone(run("UpdateHashField", update("interaction", "7", nullptr))));
    EXPECT_EQ(server->storedFields(kPlayer, "interaction").size(), 0u);
    EXPECT_EQ(server->storedFields(kOther, "interaction").size(), 1u);
}

TEST_F(GameServerStorage, ActionsRunInNumericIdOrderSoTheLaterUpdateIsKept) {
    auto update = [](int version) {
        return Value::BagOf({{"key", "client"},
                             {"fieldKey", "1"},
                             {"value", Value::BagOf({{"version", version}})}});
    };
    // The batch is built by hand with Action, as the test needs ids of its own choice, placed in
    // the bag in reverse.
    const Value read = Uid(kPlayer, Value::BagOf({{"key", "client"}, {"fieldKey", "1"}}));
    // In the order of their texts "10" and "11" would come before "9".
    const Value batch = Value::BagOf({{"11", TestBatch::Action("GetHashField", 11, read)},
                                      {"10", TestBatch::Action("UpdateHashField", 10, update(10))},
                                      {"9", TestBatch::Action("UpdateHashField", 9, update(9))}});
    const Value list = process(batch)["actionReturnList"];
    EXPECT_EQ(list.asBag()->keys(), (std::vector<std::string>{"9", "10", "11"}));
    // Action 11 reads in the same batch what 10 wrote after 9, so a batch sees its own earlier
    // writes.
    EXPECT_EQ(list["11"]["data"]["version"], Value(10));
    EXPECT_EQ(server->storedFields(kPlayer, "client")["1"]["version"], Value(10));
}

TEST_F(GameServerStorage, AnActionErrorKeepsWhatCameBeforeAndAppliesNothingAfter) {
    auto entry = [](const char* fieldKey) {
        return Value::BagOf(
            {{"key", "client"}, {"fieldKey", fieldKey}, {"value", Value::BagOf({{"n", 1}})}});
    };
    // A valid guarded value whose digest is replaced by that of another text, so the action fails
    // with an invalid hash and not for its content.
    Value badWrite = TestBatch::Guarded(Value::BagOf({{"level", 2}}));
    badWrite.set("hash", platform::Md5::Hex("tampered"));
    badWrite.set("key", "user");
    // Added in this order they get the ids 1 to 4: a good write, the failing one, then two that
    // must not run. The last carries no members and is refused all the same.
    actions.add("UpdateHashField", entry("1"));
    actions.add("UpdateField", badWrite);
    actions.add("UpdateHashField", entry("2"));
    actions.add("Empty");
    const Value list = process(actions.take())["actionReturnList"];

    EXPECT_TRUE(IsDone(list["1"]));
    EXPECT_EQ(CodeOf(list["2"]), CommUtil::ERROR_INVALID_HASH);
    for (const char* id : {"3", "4"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(CodeOf(list[id]), CommUtil::ERROR_USER_NOT_ALLOWED);
        // Both later entries name action 2, the one that failed, not the one directly before them.
        EXPECT_EQ(list[id]["error"]["errorText"], Value("not applied: action 2 failed before it"));
    }
    // There is no rollback: the entry written before the failure stays, and fieldKey "2" from the
    // third action was never written.
    EXPECT_EQ(server->storedFields(kPlayer, "client").asBag()->keys(),
              (std::vector<std::string>{"1"}));
}

TEST_F(GameServerStorage, ADatabaseFromBeforeCollectionsKeepsItsRecords) {
    // Shuts the server down first, so the file can be changed here without the server holding it
    // open.
    server.reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "server.db").c_str(), &db), SQLITE_OK);
        // Turns the database back into its version 1 form by dropping the later table and columns
        // and setting user_version, then adds one record and one log. sqlite3_exec stops at the
        // first statement that fails, so a single SQLITE_OK covers the whole list.
        EXPECT_EQ(sqlite3_exec(db,
                               "DROP TABLE fields;"
                               "ALTER TABLE client_logs DROP COLUMN no_live_session;"
                               "ALTER TABLE users DROP COLUMN credential_digest;"
                               "ALTER TABLE sessions DROP COLUMN last_action_id;"
                               "PRAGMA user_version = 1;"
                               "INSERT INTO records (user_id, record_key, json, updated) "
                               "VALUES ('player-1', 'user', '{\"level\":4}', 1);"
                               "INSERT INTO client_logs (user_id, received, log_string, "
                               "is_error, app_version, platform, user_platform) "
                               "VALUES ('player-1', 1, 'old', 1, 'v', 'Desktop', 'mb')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Opens the same database again; bringing it up to date has to happen by the time the checks
    // below read from it.
    server = makeServer();
    EXPECT_EQ(Json(server->storedRecord(kPlayer, "user")), R"({"level":4})");
    // Collection entries need the table dropped above, so storing one shows that it was created
    // again.
    server->storeField(kPlayer, "client", "1", Value::BagOf({{"n", 1}}));
    EXPECT_EQ(server->storedFields(kPlayer, "client").size(), 1u);
    const auto logs = server->clientLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].logString, "old");
    // The old row had no value for this column, so the upgrade has to give it one that reads as
    // false.
    EXPECT_FALSE(logs[0].noLiveSession) << "stored with a live session, as every one then was";
}

}  // namespace
