/*
 * Builds a tip around its generated layout and fills four texts from the strings file, once, at
 * construction. The base class gets the layout before the member takes it over, so the body reads
 * the member.
 */
#include "ui/nuf/TutorialWalkInsPopup.h"

#include "ui/generated/newUserFlow_WalkInsTip.h"
#include "ui/popup/PopupText.h"

namespace tulvane {

TutorialWalkInsPopup::TutorialWalkInsPopup()
    : TutorialWalkInsPopup(std::make_shared<newUserFlow_WalkInsTip>(false, true)) {}

TutorialWalkInsPopup::TutorialWalkInsPopup(std::shared_ptr<newUserFlow_WalkInsTip> layout)
    : GameTutorialPopup(layout, layout->mc0_WalkInsTipPopupCenterGroup_mcContent),
      mLayout(std::move(layout)) {
    const auto& l = *mLayout;
    // The number in each id matches the number of its label; an id without a text leaves its label
    // empty.
    l.mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription1->setText(
        PopupText("tutorial.walkIn1"));
    l.mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription2->setText(
        PopupText("tutorial.walkIn2"));
    l.mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription3->setText(
        PopupText("tutorial.walkIn3"));
    l.mc0_WalkInsTipPopupCenterGroup_mcContent_mcAnimationWrapper_txtDescription4->setText(
        PopupText("tutorial.walkIn4"));
}

}  // namespace tulvane
