#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tulvane {

// What play reads of the client of a visit: a walk-in record or a story client made for
// one step. `asset` and `assetUrl` name the character package of its static row.
struct PlayClient {
    std::string id;
    std::string type;
    std::string asset;
    std::string assetUrl;
    bool isWalkIn = false;
    std::int32_t mapPosition = 0;
    std::string playType;
    std::string playDifficulty;
    std::vector<std::string> categories;
};

}  // namespace tulvane
