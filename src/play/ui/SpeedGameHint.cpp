/*
 * Drives the hint panel of a speed round through the shared component held by GameUiManager. Show
 * brings it up on the bottom HUD layer and onShow starts its "in" animation, while setup fills it
 * separately, so a new tag can be set without showing the panel again. Tag and slot names go
 * through TextFit, which shrinks long ones.
 */
#include "play/ui/SpeedGameHint.h"

#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "ui/GameUiManager.h"

namespace tulvane {

SpeedGameHint::SpeedGameHint()
    : SpeedGameHint(std::make_shared<playui_SpeedGameHint>(false, true)) {}

// The base takes a copy of layout before it is moved into mLayout, so the text fields below must
// read mLayout; layout is empty by then.
SpeedGameHint::SpeedGameHint(std::shared_ptr<playui_SpeedGameHint> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_SpeedGameHintBottomCenterGroup_mcContent),
      mLayout(std::move(layout)),
      mTagText(
          mLayout
              ->mc0_SpeedGameHintBottomCenterGroup_mcContent_mcSpeedGameHint_mcTag_mcContent_txtLabel),
      mSlotText(
          mLayout
              ->mc0_SpeedGameHintBottomCenterGroup_mcContent_mcSpeedGameHint_mcSlotTitle_txtSlotTitle) {
}

SpeedGameHint& SpeedGameHint::Show() {
    return GameUiManager::Get().show<SpeedGameHint>(GameUiManager::LAYER_HUD_BOTTOM);
}

void SpeedGameHint::Hide() {
    Get().hide();
}

SpeedGameHint& SpeedGameHint::Get() {
    return GameUiManager::Get().getComponent<SpeedGameHint>();
}

void SpeedGameHint::onShow() {
    playAnim("in");
    AnimatedGpuUiComponent::onShow();
}

void SpeedGameHint::hide() {
    playAnim("out", nullptr, true);
}

void SpeedGameHint::setup(const std::string& category, const std::string& tag) {
    const auto& hint = *mLayout;
    hint.mc0_SpeedGameHintBottomCenterGroup_mcContent_mcSpeedGameHint_mcCategoryIcon->seekAndStop(
        category);
    hint.mc0_SpeedGameHintBottomCenterGroup_mcContent_mcSpeedGameHint_mcTag->seekAndPlay(1);
    // An unknown tag blanks both texts, and a tag without slot data blanks just the slot, so
    // nothing stays from the previous round.
    const auto tagData = TagStaticDataObject::Get(tag);
    mTagText.setText(tagData ? tagData->name() : "");
    const auto slot = tagData ? tagData->slotData() : nullptr;
    mSlotText.setText(slot ? slot->name() : "");
}

}  // namespace tulvane
