/*
 * Runs the server's SQL over one SQLite connection, with records and collection entries kept as
 * JSON text. The constructor brings the schema up to date before another call can run. Operations
 * hold the recursive mutex, taken directly or in the helper they call, so one method can call
 * another and the work given to transaction() can use the store on its own thread while other
 * threads wait. A write outside transaction() commits by itself, so callers whose writes belong
 * together must wrap them. Switches, version floors and named counts share the settings table as
 * text.
 */
#include "gameserver/ServerStore.h"

#include <array>
#include <cmath>
#include <string_view>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/CompatibilityUtil.h"

namespace tulvane::gameserver {

namespace {

// Schema steps, oldest first; step k leaves the file at user_version k. A step is
// never changed once released: new tables and columns come as new steps.
constexpr std::array<std::string_view, 5> kSchemaSteps = {
    R"sql(
    CREATE TABLE settings (
        name  TEXT PRIMARY KEY,
        value TEXT NOT NULL
    );
    CREATE TABLE users (
        user_id TEXT PRIMARY KEY,
        created INTEGER NOT NULL
    );
    CREATE TABLE sessions (
        code_digest TEXT PRIMARY KEY,
        user_id     TEXT NOT NULL REFERENCES users (user_id),
        created     INTEGER NOT NULL,
        superseded  INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX sessions_by_user ON sessions (user_id);
    CREATE TABLE records (
        user_id    TEXT NOT NULL REFERENCES users (user_id),
        record_key TEXT NOT NULL,
        json       TEXT NOT NULL,
        updated    INTEGER NOT NULL,
        PRIMARY KEY (user_id, record_key)
    );
    CREATE TABLE client_logs (
        id            INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id       TEXT NOT NULL,
        received      INTEGER NOT NULL,
        log_string    TEXT NOT NULL,
        is_error      INTEGER NOT NULL,
        app_version   TEXT NOT NULL,
        platform      TEXT NOT NULL,
        user_platform TEXT NOT NULL
    );
    PRAGMA user_version = 1;
    )sql",
    R"sql(
    CREATE TABLE fields (
        user_id        TEXT NOT NULL REFERENCES users (user_id),
        collection_key TEXT NOT NULL,
        field_key      TEXT NOT NULL,
        json           TEXT NOT NULL,
        updated        INTEGER NOT NULL,
        PRIMARY KEY (user_id, collection_key, field_key)
    );
    PRAGMA user_version = 2;
    )sql",
    R"sql(
    ALTER TABLE client_logs ADD COLUMN no_live_session INTEGER NOT NULL DEFAULT 0;
    PRAGMA user_version = 3;
    )sql",
    R"sql(
    ALTER TABLE users ADD COLUMN credential_digest TEXT;
    PRAGMA user_version = 4;
    )sql",
    R"sql(
    ALTER TABLE sessions ADD COLUMN last_action_id INTEGER NOT NULL DEFAULT 0;
    PRAGMA user_version = 5;
    )sql",
};

// Row names in the settings table. Files in use hold these texts, so with a renamed key the stored
// value would no longer be found and the default would apply.
constexpr const char* kMaintenance = "maintenance";
constexpr const char* kMinForceVersion = "min_force_version";
constexpr const char* kMinForceMobileVersion = "min_force_mobile_version";

}  // namespace

// A failing migration throws out of the constructor, so no store object exists over a schema that
// is not up to date.
ServerStore::ServerStore(const std::filesystem::path& file) : mDb(file) {
    migrate();
}

void ServerStore::migrate() {
    std::lock_guard lock(mMutex);
    const std::int64_t at = mDb.userVersion();
    // A file with more steps than this program has is refused: its tables may differ from what the
    // statements below expect.
    if (at > static_cast<std::int64_t>(kSchemaSteps.size())) {
        throw std::runtime_error("database schema " + std::to_string(at) +
                                 " is newer than this server knows");
    }
    // The version doubles as the index of the next step: a file at version 3 runs kSchemaSteps[3],
    // which sets version 4, and then kSchemaSteps[4], which sets 5. A new file starts at 0 and
    // runs them all.
    for (auto step = static_cast<std::size_t>(at); step < kSchemaSteps.size(); ++step) {
        // SQLite's user_version is part of the transaction, so a step that fails leaves both the
        // tables and the version as they were, and the next start tries the same step again.
        transaction([&] { mDb.runScript(kSchemaSteps[step]); });
    }
}

void ServerStore::transaction(const std::function<void()>& work) {
    std::lock_guard lock(mMutex);
    // The lock is recursive, so a depth above zero here means this same thread is already inside a
    // transaction. Nested work has no rollback of its own: its exception must reach the outermost
    // call for its writes to be undone.
    if (mTransactionDepth > 0) {
        work();
        return;
    }
    // IMMEDIATE takes SQLite's write lock at the start, so work that reads first and writes later
    // cannot lose the lock to another connection in between.
    mDb.runScript("BEGIN IMMEDIATE");
    ++mTransactionDepth;
    try {
        work();
    } catch (...) {
        // Lowered before ROLLBACK runs, so that even if that throws, the next transaction() does
        // not take itself for a nested one.
        --mTransactionDepth;
        mDb.runScript("ROLLBACK");
        throw;
    }
    --mTransactionDepth;
    mDb.runScript("COMMIT");
}

bool ServerStore::hasUser(const std::string& userId) {
    std::lock_guard lock(mMutex);
    return mDb.prepare("SELECT 1 FROM users WHERE user_id = ?1").bind(1, userId).step();
}

// A plain INSERT, unlike the put methods: the primary key admits a user id once, and an existing
// row is never overwritten.
void ServerStore::addUser(const std::string& userId, std::int64_t now) {
    std::lock_guard lock(mMutex);
    mDb.prepare("INSERT INTO users (user_id, created) VALUES (?1, ?2)")
        .bind(1, userId)
        .bind(2, now)
        .run();
}

// An unknown user and a user without a bound credential both give nullopt, as the query leaves out
// NULL digests. Callers that must tell the two apart need hasUser.
std::optional<std::string> ServerStore::credentialDigest(const std::string& userId) {
    std::lock_guard lock(mMutex);
    SqliteStatement row = mDb.prepare(
        "SELECT credential_digest FROM users WHERE user_id = ?1 AND credential_digest IS NOT NULL");
    row.bind(1, userId);
    if (!row.step()) return std::nullopt;
    return row.text(0);
}

// Replaces whatever digest the user had without looking at it, and changes nothing for an unknown
// id. A caller that wants the first credential to stay has to ask credentialDigest before, in the
// same transaction.
void ServerStore::bindCredential(const std::string& userId, const std::string& digest) {
    std::lock_guard lock(mMutex);
    mDb.prepare("UPDATE users SET credential_digest = ?2 WHERE user_id = ?1")
        .bind(1, userId)
        .bind(2, digest)
        .run();
}

bool ServerStore::hasRecord(const std::string& userId, const std::string& recordKey) {
    std::lock_guard lock(mMutex);
    return mDb.prepare("SELECT 1 FROM records WHERE user_id = ?1 AND record_key = ?2")
        .bind(1, userId)
        .bind(2, recordKey)
        .step();
}

Value ServerStore::record(const std::string& userId, const std::string& recordKey) {
    std::lock_guard lock(mMutex);
    SqliteStatement row =
        mDb.prepare("SELECT json FROM records WHERE user_id = ?1 AND record_key = ?2");
    row.bind(1, userId).bind(2, recordKey);
    return row.step() ? CompatibilityUtil::JSONDecode(row.text(0)) : Value();
}

void ServerStore::putRecord(const std::string& userId, const std::string& recordKey,
                            const Value& data, std::int64_t now) {
    std::lock_guard lock(mMutex);
    // The upsert changes the existing row in place, so one row stands for each user and key, and
    // `updated` holds the time of the last put.
    mDb.prepare(
           "INSERT INTO records (user_id, record_key, json, updated) VALUES (?1, ?2, ?3, ?4) "
           "ON CONFLICT (user_id, record_key) DO UPDATE SET json = excluded.json, "
           "updated = excluded.updated")
        .bind(1, userId)
        .bind(2, recordKey)
        .bind(3, CompatibilityUtil::JSONEncode(data))
        .bind(4, now)
        .run();
}

void ServerStore::deleteRecord(const std::string& userId, const std::string& recordKey) {
    std::lock_guard lock(mMutex);
    mDb.prepare("DELETE FROM records WHERE user_id = ?1 AND record_key = ?2")
        .bind(1, userId)
        .bind(2, recordKey)
        .run();
}

Value ServerStore::fields(const std::string& userId, const std::string& collectionKey) {
    std::lock_guard lock(mMutex);
    // Rowid order gives the order of first storing, because putField's upsert keeps the row and
    // its rowid. After a, b, c are stored, a new put of a still lists a first; deleting a and
    // putting it again lists it last. INSERT OR REPLACE in putField would break this, as it makes
    // a new row.
    SqliteStatement row = mDb.prepare(
        "SELECT field_key, json FROM fields WHERE user_id = ?1 AND collection_key = ?2 "
        "ORDER BY rowid");
    row.bind(1, userId).bind(2, collectionKey);
    Value out = Value::NewBag();
    while (row.step()) out.set(row.text(0), CompatibilityUtil::JSONDecode(row.text(1)));
    return out;
}

Value ServerStore::field(const std::string& userId, const std::string& collectionKey,
                         const std::string& fieldKey) {
    std::lock_guard lock(mMutex);
    SqliteStatement row = mDb.prepare(
        "SELECT json FROM fields WHERE user_id = ?1 AND collection_key = ?2 AND field_key = ?3");
    row.bind(1, userId).bind(2, collectionKey).bind(3, fieldKey);
    return row.step() ? CompatibilityUtil::JSONDecode(row.text(0)) : Value();
}

void ServerStore::putField(const std::string& userId, const std::string& collectionKey,
                           const std::string& fieldKey, const Value& data, std::int64_t now) {
    std::lock_guard lock(mMutex);
    mDb.prepare(
           "INSERT INTO fields (user_id, collection_key, field_key, json, updated) "
           "VALUES (?1, ?2, ?3, ?4, ?5) "
           "ON CONFLICT (user_id, collection_key, field_key) DO UPDATE SET json = excluded.json, "
           "updated = excluded.updated")
        .bind(1, userId)
        .bind(2, collectionKey)
        .bind(3, fieldKey)
        .bind(4, CompatibilityUtil::JSONEncode(data))
        .bind(5, now)
        .run();
}

void ServerStore::deleteField(const std::string& userId, const std::string& collectionKey,
                              const std::string& fieldKey) {
    std::lock_guard lock(mMutex);
    mDb.prepare("DELETE FROM fields WHERE user_id = ?1 AND collection_key = ?2 AND field_key = ?3")
        .bind(1, userId)
        .bind(2, collectionKey)
        .bind(3, fieldKey)
        .run();
}

void ServerStore::addSession(const std::string& codeDigest, const std::string& userId,
                             std::int64_t now) {
    std::lock_guard lock(mMutex);
    // The columns left out take their schema defaults: a new session is not superseded and its
    // last action id is 0.
    mDb.prepare("INSERT INTO sessions (code_digest, user_id, created) VALUES (?1, ?2, ?3)")
        .bind(1, codeDigest)
        .bind(2, userId)
        .bind(3, now)
        .run();
}

std::optional<StoredSession> ServerStore::session(const std::string& codeDigest) {
    std::lock_guard lock(mMutex);
    SqliteStatement row = mDb.prepare(
        "SELECT user_id, created, superseded, last_action_id FROM sessions "
        "WHERE code_digest = ?1");
    row.bind(1, codeDigest);
    if (!row.step()) return std::nullopt;
    return StoredSession{codeDigest, row.text(0), row.integer(1), row.integer(2) != 0,
                         row.integer(3)};
}

// Stores the id as given, without comparing it with the one held; keeping the ids rising is up to
// the caller.
void ServerStore::setLastActionId(const std::string& codeDigest, std::int64_t actionId) {
    std::lock_guard lock(mMutex);
    mDb.prepare("UPDATE sessions SET last_action_id = ?2 WHERE code_digest = ?1")
        .bind(1, codeDigest)
        .bind(2, actionId)
        .run();
}

int ServerStore::supersedeSessionsOf(const std::string& userId) {
    std::lock_guard lock(mMutex);
    // The test for superseded = 0 keeps sessions marked earlier out of the count: with three
    // sessions of which one is already marked, the result is 2.
    mDb.prepare("UPDATE sessions SET superseded = 1 WHERE user_id = ?1 AND superseded = 0")
        .bind(1, userId)
        .run();
    // changes() speaks of the connection's latest write, so it must be read under the same lock as
    // the UPDATE.
    return mDb.changes();
}

bool ServerStore::supersedeSession(const std::string& codeDigest) {
    std::lock_guard lock(mMutex);
    // No test for superseded = 0 here: SQLite counts a matched row as changed even when the value
    // stays the same, so a session that was already superseded still gives true.
    mDb.prepare("UPDATE sessions SET superseded = 1 WHERE code_digest = ?1")
        .bind(1, codeDigest)
        .run();
    return mDb.changes() > 0;
}

void ServerStore::addClientLog(const StoredClientLog& log) {
    std::lock_guard lock(mMutex);
    mDb.prepare(
           "INSERT INTO client_logs (user_id, received, log_string, is_error, app_version, "
           "platform, user_platform, no_live_session) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .bind(1, log.userId)
        .bind(2, log.received)
        .bind(3, log.logString)
        .bind(4, std::int64_t{log.isError ? 1 : 0})
        .bind(5, log.appVersion)
        .bind(6, log.platform)
        .bind(7, log.userPlatform)
        .bind(8, std::int64_t{log.noLiveSession ? 1 : 0})
        .run();
}

// Numbers the records from the newest back and sums their text sizes on the way, then deletes
// those past either limit. With limits of 3 rows and 80 bytes, records of 40, 30 and 50 bytes,
// newest first, have totals of 40, 70 and 120: the third goes. Totals never fall, so what stays is
// an unbroken run of the newest, and none stays if the newest alone is too large. The casts to
// BLOB make length() count bytes instead of characters. Records with a live session are neither
// counted nor deleted.
void ServerStore::trimClientLogsWithoutSession(std::size_t rows, std::size_t bytes) {
    std::lock_guard lock(mMutex);
    mDb.prepare(
           "DELETE FROM client_logs WHERE id IN ("
           " SELECT id FROM ("
           "  SELECT id, ROW_NUMBER() OVER newest AS n,"
           "   SUM(length(CAST(user_id AS BLOB)) + length(CAST(log_string AS BLOB)) +"
           "    length(CAST(app_version AS BLOB)) + length(CAST(platform AS BLOB)) +"
           "    length(CAST(user_platform AS BLOB))) OVER newest AS total"
           "  FROM client_logs WHERE no_live_session = 1"
           "  WINDOW newest AS (ORDER BY id DESC ROWS UNBOUNDED PRECEDING))"
           " WHERE n > ?1 OR total > ?2)")
        .bind(1, static_cast<std::int64_t>(rows))
        .bind(2, static_cast<std::int64_t>(bytes))
        .run();
}

// A setting never stored counts as off, and so does a text other than "1".
bool ServerStore::maintenance() {
    return setting(kMaintenance).value_or("0") == "1";
}

void ServerStore::setMaintenance(bool on) {
    setSetting(kMaintenance, on ? "1" : "0");
}

VersionFloor ServerStore::versionFloor() {
    // Held over both reads, so that setVersionFloor on another thread cannot come between them and
    // give a mixed pair.
    std::lock_guard lock(mMutex);
    return VersionFloor{numberSetting(kMinForceVersion), numberSetting(kMinForceMobileVersion)};
}

void ServerStore::setVersionFloor(const VersionFloor& floor) {
    std::lock_guard lock(mMutex);
    // The transaction keeps the two floors together: if the second write throws, the first is
    // undone.
    transaction([&] {
        setSetting(kMinForceVersion, Lang::NumberToText(floor.forceVersion));
        setSetting(kMinForceMobileVersion, Lang::NumberToText(floor.forceMobileVersion));
    });
}

std::vector<StoredUser> ServerStore::users() {
    std::lock_guard lock(mMutex);
    std::vector<StoredUser> out;
    SqliteStatement row = mDb.prepare("SELECT user_id, created FROM users ORDER BY rowid");
    while (row.step()) out.push_back(StoredUser{row.text(0), row.integer(1)});
    return out;
}

std::vector<StoredSession> ServerStore::sessions() {
    std::lock_guard lock(mMutex);
    std::vector<StoredSession> out;
    SqliteStatement row = mDb.prepare(
        "SELECT code_digest, user_id, created, superseded, last_action_id FROM sessions "
        "ORDER BY rowid");
    while (row.step()) {
        out.push_back(StoredSession{row.text(0), row.text(1), row.integer(2), row.integer(3) != 0,
                                    row.integer(4)});
    }
    return out;
}

std::vector<StoredClientLog> ServerStore::clientLogs() {
    std::lock_guard lock(mMutex);
    std::vector<StoredClientLog> out;
    SqliteStatement row = mDb.prepare(
        "SELECT user_id, received, log_string, is_error, app_version, platform, user_platform, "
        "no_live_session FROM client_logs ORDER BY id");
    while (row.step()) {
        out.push_back(StoredClientLog{row.text(0), row.integer(1), row.text(2), row.integer(3) != 0,
                                      row.text(4), row.text(5), row.text(6), row.integer(7) != 0});
    }
    return out;
}

// The lock spans read and write, so two threads cannot get the same number. A count without a row
// reads as 0 and gives 1; a stored "7" gives 8. Inside a transaction that rolls back, the step is
// undone as well, and the number is given out again.
std::int64_t ServerStore::nextSequence(const std::string& name) {
    std::lock_guard lock(mMutex);
    // The prefix keeps counts apart from the switches in the same table.
    const std::string setting = "sequence." + name;
    const auto next = static_cast<std::int64_t>(numberSetting(setting)) + 1;
    setSetting(setting, std::to_string(next));
    return next;
}

std::optional<std::string> ServerStore::setting(const std::string& name) {
    std::lock_guard lock(mMutex);
    SqliteStatement row = mDb.prepare("SELECT value FROM settings WHERE name = ?1");
    row.bind(1, name);
    if (!row.step()) return std::nullopt;
    return row.text(0);
}

void ServerStore::setSetting(const std::string& name, const std::string& value) {
    std::lock_guard lock(mMutex);
    mDb.prepare(
           "INSERT INTO settings (name, value) VALUES (?1, ?2) "
           "ON CONFLICT (name) DO UPDATE SET value = excluded.value")
        .bind(1, name)
        .bind(2, value)
        .run();
}

double ServerStore::numberSetting(const std::string& name) {
    const double number = Lang::TextToNumber(setting(name).value_or("0"));
    // A text that gives NaN or infinity counts as 0, which also keeps the cast to an integer in
    // nextSequence defined.
    return std::isfinite(number) ? number : 0;
}

}  // namespace tulvane::gameserver
