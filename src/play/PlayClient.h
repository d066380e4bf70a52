#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tulvane {

class ClientDataObject;

// What play reads of the client of a visit: a walk-in record or a story client made for
// one step. `asset` and `assetUrl` name the character package of its static row.
struct PlayClient {
    // What play reads of the record and its static row; the record stays referenced, so
    // that a walk-in can leave the player's clients at the end.
    static PlayClient Of(const std::shared_ptr<ClientDataObject>& record);

    std::shared_ptr<ClientDataObject> record;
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
