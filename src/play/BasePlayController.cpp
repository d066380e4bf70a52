/*
 * Supplies the shared end of a game: leaving cancels the group's delayed calls, and
 * generateRewards turns the score from the virtual getScore into stored reward data.
 */
#include "play/BasePlayController.h"

#include <utility>

#include "data/Balance.h"
#include "framework/core/AsyncManager.h"
#include "framework/core/debug/Debug.h"

namespace tulvane {

BasePlayController::BasePlayController(PlayClient client, PlayCatalogue& catalogue)
    : client_(std::move(client)), catalogue_(catalogue) {}

void BasePlayController::exit() {
    AsyncManager::Get().unregisterDelayedOfType(ASYNC_FUNCTION_TYPE);
}

std::int32_t BasePlayController::getScore() const {
    Debug::Error("getScore must be implemented by the various gametypes");
    return 0;
}

void BasePlayController::generateRewards(bool isWalkIn, std::int32_t previousScore) {
    // rewardData() is empty until this has run; a further call replaces the earlier result.
    PlayRewardData data;
    data.score = getScore();
    data.xp = Balance::GetXPReward(isWalkIn, data.score, previousScore);
    data.cash = Balance::GetRPReward(isWalkIn, data.score, previousScore);
    rewardData_ = data;
}

std::optional<std::string> BasePlayController::listElementLabel(const std::string&) const {
    return std::nullopt;
}

}  // namespace tulvane
