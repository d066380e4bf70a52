/*
 * Makes the layout first, hands it to the base class with its content group, and only then moves
 * it into the member.
 */
#include "ui/nuf/TutorialSpeedGamePopup.h"

#include "ui/generated/newUserFlow_SpeedGameTip.h"

namespace tulvane {

TutorialSpeedGamePopup::TutorialSpeedGamePopup()
    : TutorialSpeedGamePopup(std::make_shared<newUserFlow_SpeedGameTip>(false, true)) {}

TutorialSpeedGamePopup::TutorialSpeedGamePopup(std::shared_ptr<newUserFlow_SpeedGameTip> layout)
    : GameTutorialPopup(layout, layout->mc0_SpeedGameTipPopupCenterGroup_mcContent),
      mLayout(std::move(layout)) {}

}  // namespace tulvane
