#pragma once

#include <memory>

#include "platform/controls/ListCell.h"
#include "ui/generated/playui_VendorProduct.h"

namespace tulvane {

class ItemStaticDataObject;

// One product cell of the play lists: thumbnail, name, and the mark that the running
// mini-game puts on the product; the name plate shows only while the mark is hidden.
class ItemListRenderer : public platform::controls::ListCell {
public:
    ItemListRenderer();

    const std::shared_ptr<playui_VendorProduct>& asset() const { return mAsset; }
    const std::shared_ptr<ItemStaticDataObject>& item() const { return mItemData; }

protected:
    void dataChanged() override;

private:
    std::shared_ptr<playui_VendorProduct> mAsset;
    std::shared_ptr<ItemStaticDataObject> mItemData;
};

}  // namespace tulvane
