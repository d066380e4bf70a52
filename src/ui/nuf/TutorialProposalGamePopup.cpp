/*
 * Creates the layout before the base class, which needs both it and its content group; no text is
 * written here, since the layout brings its own.
 */
#include "ui/nuf/TutorialProposalGamePopup.h"

#include "ui/generated/newUserFlow_ProposalGameTip.h"

namespace tulvane {

TutorialProposalGamePopup::TutorialProposalGamePopup()
    : TutorialProposalGamePopup(std::make_shared<newUserFlow_ProposalGameTip>(false, true)) {}

TutorialProposalGamePopup::TutorialProposalGamePopup(
    std::shared_ptr<newUserFlow_ProposalGameTip> layout)
    : GameTutorialPopup(layout, layout->mc0_ProposalGameTipPopupCenterGroup_mcContent),
      mLayout(std::move(layout)) {}

}  // namespace tulvane
