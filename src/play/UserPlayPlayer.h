#pragma once

#include "play/PlayPlayer.h"

namespace tulvane {

// The session player's own record and client collection.
class UserPlayPlayer final : public PlayPlayer {
public:
    std::int32_t storyScore(std::int32_t position) override;
    void completeStoryStep(std::int32_t position, std::int32_t score) override;
    void adjustXp(std::int32_t amount) override;
    void addCash(std::int32_t amount, bool earned, const std::string& name) override;
    void deleteClient(const PlayClient& client) override;
};

}  // namespace tulvane
