/*
 * Pays the experience and cash of one play to the player.
 */
#include "play/PlayRewardData.h"

#include "play/PlayPlayer.h"

namespace tulvane {

void PlayRewardData::giveRewards(PlayPlayer& player) const {
    player.adjustXp(xp);
    player.addCash(cash, true, REWARD_NAME);
}

}  // namespace tulvane
