/*
 * Builds a tip around its generated layout and looks up its one text at construction, so showing
 * it needs no further setup.
 */
#include "ui/nuf/TutorialRewardPointsPopup.h"

#include "ui/generated/newUserFlow_RewardsPointsTip.h"
#include "ui/popup/PopupText.h"

namespace tulvane {

TutorialRewardPointsPopup::TutorialRewardPointsPopup()
    : TutorialRewardPointsPopup(std::make_shared<newUserFlow_RewardsPointsTip>(false, true)) {}

TutorialRewardPointsPopup::TutorialRewardPointsPopup(
    std::shared_ptr<newUserFlow_RewardsPointsTip> layout)
    : GameTutorialPopup(layout, layout->mc0_RewardsPointsTipPopupCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    // Reached through mLayout, because the move above has emptied the parameter.
    mLayout->mc0_RewardsPointsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription1
        ->setText(PopupText("tutorial.rewards1"));
}

}  // namespace tulvane
