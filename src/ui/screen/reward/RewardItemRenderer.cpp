/*
 * Fills one row's layout from the reward that the list hands it. A reused row is written over
 * completely on each new reward, and the logo is emptied and loaded again.
 */
#include "ui/screen/reward/RewardItemRenderer.h"

#include <string>

#include "data/GameSessionData.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "ui/generated/ui_RewardSelection.h"

namespace tulvane {

RewardItemRenderer::RewardItemRenderer()
    : mAsset(std::make_shared<ui_RewardSelection>(false, false)) {
    setBackground(mAsset);
}

RewardItemRenderer::~RewardItemRenderer() = default;

void RewardItemRenderer::dataChanged() {
    const auto* row = data().as<Reward>();
    // An item that holds no reward clears mReward and ends here, before any text or image is
    // touched.
    mReward = row ? *row : nullptr;
    if (!mReward) return;
    const auto& l = *mAsset;
    // The number is printed without scaling, so the reward has to carry a percentage and not a
    // fraction.
    l.mc0_btnRewards_mcContent_txtDescription->setText(std::to_string(mReward->discount()) +
                                                       "% off");
    l.mc0_btnRewards_mcContent_txtName->setText(mReward->nameShort());
    l.mc0_btnRewards_mcContent_txtRewardPointValue->setText(std::to_string(mReward->price()));
    // The row may have shown another vendor's logo: that one must not stay while this
    // one loads.
    auto& logo = *l.mc0_btnRewards_mcContent_mcRewardImage_mcImage;
    logo.setImage(nullptr);
    const auto vendor = mReward->vendor();
    // A reward without a vendor passes an empty path.
    logo.load(vendor ? vendor->thumbPath() : std::string(), false,
              l.mc0_btnRewards_mcContent_mcRewardImage_mcLoading,
              GameSessionData::Get().shouldUseEchoImage(),
              VendorStaticDataObject::TEXTURE_BUCKET_THUMB);
}

}  // namespace tulvane
