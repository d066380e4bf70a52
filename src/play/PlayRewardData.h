#pragma once

#include <cstdint>

namespace tulvane {

class PlayPlayer;

// The result of one play: what the result popup shows and what is paid to the player.
struct PlayRewardData {
    static constexpr const char* REWARD_NAME = "playReward";

    std::int32_t score = 0;
    std::int32_t xp = 0;
    std::int32_t cash = 0;

    bool failed() const { return score <= 0; }
    // Experience first, then the reward points, as earned points.
    void giveRewards(PlayPlayer& player) const;
};

}  // namespace tulvane
