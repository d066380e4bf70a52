#pragma once

#include <memory>

#include "ui/nuf/GameTutorialPopup.h"

namespace tulvane {

class newUserFlow_RewardsPointsTip;

// The tip on reward points, offered by the rewards screen and by every gain that leaves
// the player with 1000 reward points or more.
class TutorialRewardPointsPopup : public GameTutorialPopup {
public:
    TutorialRewardPointsPopup();

    static bool CheckShow(Callback closeCallback = nullptr) {
        return GameTutorialPopup::CheckShow<TutorialRewardPointsPopup>(
            UserDataObject::BIT_TUTORIAL_REWARD_POINTS, std::move(closeCallback));
    }

    const std::shared_ptr<newUserFlow_RewardsPointsTip>& layout() const { return mLayout; }

private:
    explicit TutorialRewardPointsPopup(std::shared_ptr<newUserFlow_RewardsPointsTip> layout);

    std::shared_ptr<newUserFlow_RewardsPointsTip> mLayout;
};

}  // namespace tulvane
