#pragma once

#include <cstdint>
#include <string>

namespace tulvane::gameserver {

// A player the server knows.
struct StoredUser {
    std::string userId;
    std::int64_t created = 0;  // server time, whole seconds
};

}  // namespace tulvane::gameserver
