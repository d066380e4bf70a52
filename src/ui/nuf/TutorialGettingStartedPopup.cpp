/*
 * Fills the tutorial's page texts and wires its Continue buttons once, in the constructor. From
 * then on a tap only moves the shared timeline: the first two buttons play "goto2" and "goto3",
 * and the third runs the inherited hide. The base class is given the labels "in" and "out" for
 * this layout, which the other tips leave to its defaults.
 */
#include "ui/nuf/TutorialGettingStartedPopup.h"

#include "ui/generated/newUserFlow_GettingStarted.h"
#include "ui/popup/PopupText.h"

namespace tulvane {

TutorialGettingStartedPopup::TutorialGettingStartedPopup()
    : TutorialGettingStartedPopup(std::make_shared<newUserFlow_GettingStarted>(false, true)) {}

// The base class is built before mLayout, so the parameter still holds the layout when its content
// group is read. The move then empties it, which is why the body works on mLayout.
TutorialGettingStartedPopup::TutorialGettingStartedPopup(
    std::shared_ptr<newUserFlow_GettingStarted> layout)
    : GameTutorialPopup(layout, layout->mc0_GettingStartedPopupCenterGroup_mcContent, "in", "out"),
      mLayout(std::move(layout)) {
    const auto& l = *mLayout;
    l.mc0_GettingStartedPopupCenterGroup_mcContent_mcStorySoFarContent_txtDescription1->setText(
        PopupText("tutorial.storySoFar"));
    l.mc0_GettingStartedPopupCenterGroup_mcContent_mcFameAndRewardsContent_txtDescription1->setText(
        PopupText("tutorial.rewards"));
    l.mc0_GettingStartedPopupCenterGroup_mcContent_mcFameAndRewardsContent_txtDescription2->setText(
        PopupText("tutorial.fame"));
    l.mc0_GettingStartedPopupCenterGroup_mcContent_mcStoryContent_txtDescription1->setText(
        PopupText("tutorial.story1"));
    l.mc0_GettingStartedPopupCenterGroup_mcContent_mcStoryContent_txtDescription2->setText(
        PopupText("tutorial.story2"));
    l.mc0_GettingStartedPopupCenterGroup_mcContent_mcStoryContent_txtDescription3->setText(
        PopupText("tutorial.story3"));
    // Page turns play no sound and set nothing; only the last page closes.
    registerButton(l.mc0_GettingStartedPopupCenterGroup_mcContent_mcStorySoFarContent_btnContinue,
                   Callback::Member(this, &TutorialGettingStartedPopup::gotoPage2));
    registerButton(
        l.mc0_GettingStartedPopupCenterGroup_mcContent_mcFameAndRewardsContent_btnContinue,
        Callback::Member(this, &TutorialGettingStartedPopup::gotoPage3));
    // hide is inherited, so its member pointer has a base class's type; the cast gives
    // Callback::Member an object pointer to match.
    registerButton(l.mc0_GettingStartedPopupCenterGroup_mcContent_mcStoryContent_btnContinue,
                   Callback::Member(static_cast<GameTutorialPopup*>(this),
                                    &TutorialGettingStartedPopup::hide));
}

void TutorialGettingStartedPopup::gotoPage2() {
    playAnim("goto2");
}

void TutorialGettingStartedPopup::gotoPage3() {
    playAnim("goto3");
}

}  // namespace tulvane
