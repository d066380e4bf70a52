/*
 * Shows what the player picked in a speed round and passes control back to the game through a
 * stored callback. Show brings up the shared component and then runs setup, which replaces the
 * item, the tag and the callback of the last showing. Continue invokes the callback and hides the
 * panel. The vendor button hides it too, but hands the popup a closure that calls Show again with
 * the same values, so the game's callback stays pending meanwhile.
 */
#include "play/ui/SpeedProductResults.h"

#include "data/GameSessionData.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "play/ui/PlaySounds.h"
#include "play/ui/VendorDetailPopup.h"
#include "ui/GameUiManager.h"

namespace tulvane {

SpeedProductResults::SpeedProductResults()
    : SpeedProductResults(std::make_shared<playui_SpeedGameResult>(false, true)) {}

// mAsset is declared before mLikeElement and mDescription, so it is already set when they take
// their parts from it. Keep that order in the header: layout itself is moved from by then.
SpeedProductResults::SpeedProductResults(std::shared_ptr<playui_SpeedGameResult> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_SpeedGameResultBottomCenterGroup_mcContent),
      mAsset(std::move(layout)),
      mLikeElement(mAsset->mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_mcSlot,
                   mAsset->mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_mcTag),
      mDescription(
          mAsset
              ->mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_txtProductDescription) {
    const auto& l = *mAsset;
    registerButton(l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_btnContinue,
                   Callback::Member(this, &SpeedProductResults::onContinue));
    registerButton(l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_btnVendorInfo,
                   Callback::Member(this, &SpeedProductResults::onVendorInfo));
    l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_txtVendorName->setVAlign(
        platform::gpu::GpuTextLabel::VAlign::Center);
    l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_txtProductName->setVAlign(
        platform::gpu::GpuTextLabel::VAlign::Center);
}

void SpeedProductResults::Show(const std::string& tagId, const Item& item, Callback onClose) {
    GameUiManager::Get()
        .show<SpeedProductResults>(GameUiManager::LAYER_GAME)
        .setup(tagId, item, std::move(onClose));
}

void SpeedProductResults::Hide() {
    Get().hide();
}

SpeedProductResults& SpeedProductResults::Get() {
    return GameUiManager::Get().getComponent<SpeedProductResults>();
}

void SpeedProductResults::onShow() {
    playAnim("in");
    AnimatedGpuUiComponent::onShow();
}

void SpeedProductResults::hide() {
    playAnim("out", nullptr, true);
}

void SpeedProductResults::setup(const std::string& tagId, const Item& item, Callback onClose) {
    const auto& l = *mAsset;
    mTagId = tagId;
    mItem = item;
    mOnClose = std::move(onClose);
    // Arms Continue again for this showing; without it a reused panel would ignore the tap after
    // its first round.
    mClosed = false;
    auto& holder =
        *l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_mcImage_mcImage;
    // The old picture goes first, so it is not seen while the new one loads, nor when there is no
    // item to load.
    holder.setImage(nullptr);
    if (mItem) {
        holder.load(mItem->thumbPath(), false,
                    l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_mcLoading,
                    GameSessionData::Get().shouldUseEchoImage());
    }
    l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_txtProductName->setText(
        mItem ? mItem->name() : "");
    mDescription.setText(mItem ? mItem->description() : "");
    // Item and vendor may each be null; the matching texts then become empty instead of keeping
    // those of the last pick.
    const auto vendor = mItem ? mItem->vendor() : nullptr;
    l.mc0_SpeedGameResultBottomCenterGroup_mcContent_mcSpeedGameResult_txtVendorName->setText(
        vendor ? vendor->name() : "");
    mLikeElement.setup(tagId, mItem);
    mLikeElement.update(true);
}

void SpeedProductResults::onContinue() {
    PlaySounds::Click();
    // The game takes one continue per showing; later taps while "out" plays do nothing.
    if (!mClosed) {
        // Set before the callback runs, so a second tap that arrives during or after it finds the
        // panel closed already.
        mClosed = true;
        // The callback may lead to another Show, whose setup overwrites mOnClose. The local copy
        // keeps the running one alive.
        const Callback onClose = mOnClose;
        if (onClose) onClose.invoke();
    }
    hide();
}

void SpeedProductResults::onVendorInfo() {
    PlaySounds::Click();
    hide();
    const auto vendor = mItem ? mItem->vendor() : nullptr;
    if (!vendor) return;
    // The closure holds copies, not the members: it runs when the popup closes, and setup may have
    // replaced the members by then. Copies also keep Show's reference arguments separate from the
    // fields that setup assigns.
    const std::string tagId = mTagId;
    const Item item = mItem;
    const Callback onClose = mOnClose;
    VendorDetailPopup::Show(
        vendor, Callback::Keyed(this, [tagId, item, onClose] { Show(tagId, item, onClose); }));
}

}  // namespace tulvane
