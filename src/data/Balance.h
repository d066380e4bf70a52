#pragma once

#include <cstdint>

namespace tulvane {

// The game's formulas: experience per level, walk-in capacity, and what a play earns by
// its score (hearts, 0 to 5).
class Balance {
public:
    // 25 x (0.75 level + 0.25 level^2), halves rounded up: 25, 63, 113, 175...
    static std::int32_t GetPlayerXPToNext(std::int32_t level);
    // 10 + floor(level / 3).
    static std::int32_t GetMaxClients(std::int32_t level);
    // A walk-in earns by its score alone; a story step only what raises its best.
    static std::int32_t GetXPReward(bool isWalkIn, std::int32_t newScore,
                                    std::int32_t previousScore);
    static std::int32_t GetRPReward(bool isWalkIn, std::int32_t newScore,
                                    std::int32_t previousScore);

private:
    // 1, 2, 4, 6 and 10 for the scores 1 to 5; 0 for any other.
    static std::int32_t Units(std::int32_t score);
    static std::int32_t Reward(bool isWalkIn, std::int32_t newScore, std::int32_t previousScore,
                               std::int32_t walkInBase, std::int32_t walkInPerUnit,
                               std::int32_t storyPerUnit);
};

}  // namespace tulvane
