#pragma once

#include <cstdint>
#include <string>

namespace tulvane::gameserver {

// A session as the server keeps it: the code itself is never stored, only its digest.
struct StoredSession {
    std::string codeDigest;
    std::string userId;
    std::int64_t created = 0;  // server time, whole seconds
    bool superseded = false;
    // The highest action id of the batches applied in the session; 0 before any.
    std::int64_t lastActionId = 0;
};

}  // namespace tulvane::gameserver
