#pragma once

#include <memory>
#include <string>

#include "platform/controls/ListCell.h"

namespace tulvane {

class DiscountCodeDataObject;
class ui_RewardSelection;

// One bought code of the history list: the reward's discount, the vendor's whole name,
// the cost and the vendor's logo. The list reuses cells, so a cell shows whatever code
// it was bound to last.
class DiscountCodeItemRenderer : public platform::controls::ListCell {
public:
    static inline const std::string VENDOR_LOGO_BUCKET = "vendorLogoThumb";

    DiscountCodeItemRenderer();

    const std::shared_ptr<ui_RewardSelection>& asset() const { return mAsset; }
    const std::shared_ptr<DiscountCodeDataObject>& discountCode() const { return mDiscountCode; }

protected:
    void dataChanged() override;

private:
    std::shared_ptr<DiscountCodeDataObject> mDiscountCode;
    std::shared_ptr<ui_RewardSelection> mAsset;
};

}  // namespace tulvane
