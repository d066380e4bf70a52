#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameserver/ReplyFault.h"
#include "gameserver/StoredClientLog.h"
#include "gameserver/StoredSession.h"
#include "gameserver/StoredUser.h"
#include "gameserver/VersionFloor.h"

namespace tulvane::gameserver {

class GatewayHttp;
class GatewayService;
class ReplyFaults;
class ServerStore;

// The stand-in game server: the signed remoting gateway over HTTP on 127.0.0.1 and its
// SQLite store. The same class runs in the `tulvane-server` program and inside tests,
// where its hooks switch maintenance on, raise the version floor, kick sessions, make
// replies go wrong and read back what was stored.
class GameServer {
public:
    struct Options {
        std::filesystem::path database;
        // The signing key's text, as the client reads it; must not be empty.
        std::string signingKey;
        std::string gatewayPath = "/gateway";
        std::size_t maxRequestBytes = std::size_t{4} << 20;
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

    std::vector<StoredUser> users() const;
    std::vector<StoredSession> sessions() const;
    std::vector<StoredClientLog> clientLogs() const;

private:
    Options mOptions;
    std::unique_ptr<ServerStore> mStore;
    std::unique_ptr<ReplyFaults> mFaults;
    std::unique_ptr<GatewayService> mService;
    std::unique_ptr<GatewayHttp> mHttp;
};

}  // namespace tulvane::gameserver
