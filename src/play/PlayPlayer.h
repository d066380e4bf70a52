#pragma once

#include <cstdint>
#include <string>

#include "play/PlayClient.h"

namespace tulvane {

// What play reads and writes of the player's records.
class PlayPlayer {
public:
    virtual ~PlayPlayer() = default;

    // The stored best score of the story position; 0 when none.
    virtual std::int32_t storyScore(std::int32_t position) = 0;
    // Stores a score above the stored best and sets the one-shot values of the
    // hand-over record.
    virtual void completeStoryStep(std::int32_t position, std::int32_t score) = 0;
    virtual void adjustXp(std::int32_t amount) = 0;
    virtual void addCash(std::int32_t amount, bool earned, const std::string& name) = 0;
    // The walk-in record leaves the player's clients and uses up one walk-in.
    virtual void deleteClient(const PlayClient& client) = 0;
};

}  // namespace tulvane
