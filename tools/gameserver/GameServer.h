#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/datatypes/Value.h"
#include "gameserver/ActionFault.h"
#include "gameserver/ClientLogBounds.h"
#include "gameserver/ReplyFault.h"
#include "gameserver/StoredClientLog.h"
#include "gameserver/StoredSession.h"
#include "gameserver/StoredUser.h"
#include "gameserver/VersionFloor.h"

namespace tulvane::gameserver {

class ActionFaults;
class GatewayHttp;
class GatewayService;
class ReplyFaults;
class ServerStore;

// The stand-in game server: the signed remoting gateway over HTTP on 127.0.0.1 and its
// SQLite store. The same class runs in the `tulvane-server` program and inside tests,
// where its hooks switch maintenance on, raise the version floor, kick sessions, make
// replies, batches and actions go wrong and read back what was stored.
class GameServer {
public:
    struct Options {
        std::filesystem::path database;
        // The signing key's text, as the client reads it; must not be empty.
        std::string signingKey;
        std::string gatewayPath = "/gateway";
        // The folder of the game's catalogue data files; none: an empty catalogue.
        std::filesystem::path catalogue;
        // The folder of the content the game downloads; none: no content is served.
        std::filesystem::path content;
        std::size_t maxRequestBytes = std::size_t{4} << 20;
        ClientLogBounds logsWithoutSession;
        // Server time in whole seconds; the system clock when not given.
        std::function<std::int64_t()> clock;
        // One line per call and per refused request; never the calls' contents.
        std::function<void(const std::string&)> log;
    };

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Listens on 127.0.0.1 at the port (0: one the system picks) and returns the port.
    int start(int port = 0);
    // Held replies end without an answer; start() may follow again.
    void stop();
    int port() const;
    // "http://127.0.0.1:<port><gateway path>".
    std::string gatewayUrl() const;
    // Where the served content and the vendors' images are (empty without content).
    std::string contentUrl() const;
    std::string storeImageUrl() const;

    // Every call is refused with 201 while on; kept in the database.
    void setMaintenance(bool on);
    // Calls from older versions are refused with 209; kept in the database.
    void setVersionFloor(const VersionFloor& floor);
    // The session's calls answer 206 from now on; false when the code is unknown.
    bool kickSession(const std::string& sessionCode);

    // The next reply to the method goes wrong this way (one fault per reply, in order).
    void addReplyFault(const std::string& method, ReplyFault fault);
    void clearReplyFaults();
    // Waits at most the timeout until this many delayed replies are held at once.
    bool waitForHeldReplies(std::size_t count, std::chrono::milliseconds timeout);
    // The replies held now go out at once.
    void releaseHeldReplies();

    // The next action of the type goes wrong this way (one fault per action, in order).
    void addActionFault(const std::string& type, ActionFault fault);
    // The next "Comm.processActions" answers this batch-wide error, and nothing of its
    // batch is applied (one refusal per batch, in order).
    void failNextBatch(int errorCode, std::string errorText = "the server refused this batch");
    void clearActionFaults();

    // A player's top-level record as stored (unset when none) and a keyed collection as
    // a map from field key to entry (empty when none).
    Value storedRecord(const std::string& userId, const std::string& key) const;
    Value storedFields(const std::string& userId, const std::string& key) const;
    // Stores as the server itself does, what no client may write (another player's
    // interactions, the server's discount codes); makes the user when unknown.
    void storeRecord(const std::string& userId, const std::string& key, const Value& data);
    void storeField(const std::string& userId, const std::string& key, const std::string& fieldKey,
                    const Value& data);

    // Two players become friends of each other.
    void addFriends(const std::string& a, const std::string& b);
    // A pending buy {action, quantity, ...} waits for the player; answers its id.
    std::string addPendingBuy(const std::string& userId, const Value& pendingBuy);

    std::vector<StoredUser> users() const;
    std::vector<StoredSession> sessions() const;
    std::vector<StoredClientLog> clientLogs() const;

private:
    Options mOptions;
    std::unique_ptr<ServerStore> mStore;
    std::unique_ptr<ReplyFaults> mFaults;
    std::unique_ptr<ActionFaults> mActionFaults;
    std::unique_ptr<GatewayService> mService;
    std::unique_ptr<GatewayHttp> mHttp;
};

}  // namespace tulvane::gameserver
