#pragma once

#include <memory>

#include "platform/controls/ListCell.h"

namespace tulvane {

class RewardStaticDataObject;
class ui_RewardSelection;

// One offer of the rewards list: the vendor's logo, the discount, the vendor's short
// name and the cost. Rows are reused by the list, each with its own layout copy.
class RewardItemRenderer : public platform::controls::ListCell {
public:
    using Reward = std::shared_ptr<RewardStaticDataObject>;

    RewardItemRenderer();
    ~RewardItemRenderer() override;

    const std::shared_ptr<ui_RewardSelection>& asset() const { return mAsset; }
    const Reward& reward() const { return mReward; }

protected:
    // The list already keeps the item; the default text label is not drawn over the
    // layout's own texts.
    void dataChanged() override;

private:
    std::shared_ptr<ui_RewardSelection> mAsset;
    Reward mReward;
};

}  // namespace tulvane
