/*
 * Turns a level into the experience needed and the walk-in capacity, and a play's score into
 * rewards; both reward getters share one rule and differ only in their rates.
 */
#include "data/Balance.h"

#include <cmath>

#include "framework/core/math/GameMath.h"

namespace tulvane {

std::int32_t Balance::GetPlayerXPToNext(std::int32_t level) {
    // Level 2 gives 25 x (1.5 + 1) = 62.5; adding 0.5 before the floor makes it 63.
    const double exact = 25 * GameMath::Polynomial(level, {0, 0.75, 0.25});
    return static_cast<std::int32_t>(std::floor(exact + 0.5));
}

std::int32_t Balance::GetMaxClients(std::int32_t level) {
    return 10 + static_cast<std::int32_t>(std::floor(level / 3.0));
}

std::int32_t Balance::Units(std::int32_t score) {
    switch (score) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 4;
        case 4:
            return 6;
        case 5:
            return 10;
        default:
            return 0;
    }
}

std::int32_t Balance::Reward(bool isWalkIn, std::int32_t newScore, std::int32_t previousScore,
                             std::int32_t walkInBase, std::int32_t walkInPerUnit,
                             std::int32_t storyPerUnit) {
    if (isWalkIn) return walkInBase + walkInPerUnit * Units(newScore);
    if (newScore <= previousScore) return 0;
    // Raising a story step from 2 hearts to 4 earns 6 x (6 - 2) = 24 XP, while a 4-heart walk-in
    // earns 5 + 3 x 6 = 23 whatever came before.
    return storyPerUnit * (Units(newScore) - Units(previousScore));
}

std::int32_t Balance::GetXPReward(bool isWalkIn, std::int32_t newScore,
                                  std::int32_t previousScore) {
    return Reward(isWalkIn, newScore, previousScore, 5, 3, 6);
}

std::int32_t Balance::GetRPReward(bool isWalkIn, std::int32_t newScore,
                                  std::int32_t previousScore) {
    return Reward(isWalkIn, newScore, previousScore, 5, 4, 20);
}

}  // namespace tulvane
