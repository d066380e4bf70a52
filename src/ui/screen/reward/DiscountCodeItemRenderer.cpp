/*
 * Fills a reusable list cell from the code record bound to it. Each data change follows the record
 * to its reward and vendor, rewrites the texts and the logo, and then lets the base cell handle
 * the change.
 */
#include "ui/screen/reward/DiscountCodeItemRenderer.h"

#include <string>

#include "data/GameSessionData.h"
#include "data/persistent/DiscountCodeDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "ui/generated/ui_RewardSelection.h"

namespace tulvane {

DiscountCodeItemRenderer::DiscountCodeItemRenderer()
    : mAsset(std::make_shared<ui_RewardSelection>(false, false)) {
    setBackground(mAsset);
}

void DiscountCodeItemRenderer::dataChanged() {
    const auto* record = data().as<std::shared_ptr<DiscountCodeDataObject>>();
    // Data that holds no record clears the member, so discountCode() does not go on returning the
    // previous row's code.
    mDiscountCode = record ? *record : nullptr;
    const auto reward = mDiscountCode ? mDiscountCode->rewardData() : nullptr;
    if (reward) {
        const auto vendor = reward->vendor();
        auto& l = *mAsset;
        l.mc0_btnRewards_mcContent_txtDescription->setText(std::to_string(reward->discount()) +
                                                           "% off");
        l.mc0_btnRewards_mcContent_txtName->setText(reward->name());
        l.mc0_btnRewards_mcContent_txtRewardPointValue->setText(std::to_string(reward->price()));
        // A missing vendor only empties the image path; the three texts above come from the reward
        // alone.
        l.mc0_btnRewards_mcContent_mcRewardImage_mcImage->load(
            vendor ? vendor->thumbPath() : std::string(), false,
            l.mc0_btnRewards_mcContent_mcRewardImage_mcLoading,
            GameSessionData::Get().shouldUseEchoImage(), VENDOR_LOGO_BUCKET);
    }
    ListCell::dataChanged();
}

}  // namespace tulvane
