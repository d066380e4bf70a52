#pragma once

#include <cstdint>
#include <string>

namespace tulvane::gameserver {

// One record that a client sent to the server log.
struct StoredClientLog {
    std::string userId;
    std::int64_t received = 0;  // server time, whole seconds
    std::string logString;
    bool isError = false;
    std::string appVersion;
    std::string platform;
    std::string userPlatform;
    // Sent with an unknown, another user's or a superseded session: the user id is only
    // what the client claimed.
    bool noLiveSession = false;
};

}  // namespace tulvane::gameserver
