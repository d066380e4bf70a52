#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "gameserver/SqliteDatabase.h"
#include "gameserver/StoredClientLog.h"
#include "gameserver/StoredSession.h"
#include "gameserver/StoredUser.h"
#include "gameserver/VersionFloor.h"

namespace tulvane::gameserver {

// Everything the server keeps, in one SQLite file: users, sessions, the players'
// records and keyed collections, client logs and the server's own switches. The schema
// grows by numbered steps (the file's user_version says how far it went), so later
// tables join an existing file without rebuilding it. Safe to use from several
// threads: every operation, and every transaction as a whole, runs alone.
class ServerStore {
public:
    explicit ServerStore(const std::filesystem::path& file);

    // Runs the work as one transaction: all of it is kept, or none of it when it
    // throws. Transactions inside a transaction join the outer one.
    void transaction(const std::function<void()>& work);

    bool hasUser(const std::string& userId);
    void addUser(const std::string& userId, std::int64_t now);
    // The digest of the sign-in credential bound to the user; none while none is.
    std::optional<std::string> credentialDigest(const std::string& userId);
    void bindCredential(const std::string& userId, const std::string& digest);
    bool hasRecord(const std::string& userId, const std::string& recordKey);

    // A player's top-level record by key and the entries of a keyed collection by
    // field key, each a property bag kept as its JSON text. Reads give unset for what
    // is not stored; a put replaces what the key held.
    Value record(const std::string& userId, const std::string& recordKey);
    void putRecord(const std::string& userId, const std::string& recordKey, const Value& data,
                   std::int64_t now);
    void deleteRecord(const std::string& userId, const std::string& recordKey);
    // The collection as a map from field key to entry, in the order the entries were
    // stored (a replaced entry keeps its place); an empty map when it holds nothing.
    Value fields(const std::string& userId, const std::string& collectionKey);
    Value field(const std::string& userId, const std::string& collectionKey,
                const std::string& fieldKey);
    void putField(const std::string& userId, const std::string& collectionKey,
                  const std::string& fieldKey, const Value& data, std::int64_t now);
    void deleteField(const std::string& userId, const std::string& collectionKey,
                     const std::string& fieldKey);

    // The next number of a named count kept by the server, from 1 on.
    std::int64_t nextSequence(const std::string& name);

    void addSession(const std::string& codeDigest, const std::string& userId, std::int64_t now);
    std::optional<StoredSession> session(const std::string& codeDigest);
    void setLastActionId(const std::string& codeDigest, std::int64_t actionId);
    // Marks every session of the user as superseded; returns how many changed.
    int supersedeSessionsOf(const std::string& userId);
    // False when no such session exists.
    bool supersedeSession(const std::string& codeDigest);

    void addClientLog(const StoredClientLog& log);
    // Keeps the newest of the log records sent without a live session, at most `rows` of
    // them and `bytes` of their texts together; drops the older ones.
    void trimClientLogsWithoutSession(std::size_t rows, std::size_t bytes);

    bool maintenance();
    void setMaintenance(bool on);
    VersionFloor versionFloor();
    void setVersionFloor(const VersionFloor& floor);

    std::vector<StoredUser> users();
    std::vector<StoredSession> sessions();
    std::vector<StoredClientLog> clientLogs();

private:
    void migrate();
    std::optional<std::string> setting(const std::string& name);
    void setSetting(const std::string& name, const std::string& value);
    double numberSetting(const std::string& name);

    std::recursive_mutex mMutex;
    SqliteDatabase mDb;
    int mTransactionDepth = 0;
};

}  // namespace tulvane::gameserver
