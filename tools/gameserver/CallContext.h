#pragma once

#include <cstdint>
#include <string>

#include "framework/core/datatypes/Value.h"

namespace tulvane::gameserver {

class ServerStore;

// A call that passed the server's checks, as its method sees it. `params` is the
// member of the signed session block: the unsigned second argument is never read.
struct CallContext {
    ServerStore& store;
    const Value& block;
    const Value& params;
    std::string userId;
    std::int64_t now = 0;  // server time, whole seconds
    // False when the session failed its check (only a log record gets this far then):
    // `userId` is then only what the block claims.
    bool liveSession = true;
};

}  // namespace tulvane::gameserver
