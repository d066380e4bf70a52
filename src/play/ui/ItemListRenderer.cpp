/*
 * Fills a reusable product cell from its row. Each data change loads the name and thumbnail and
 * asks the running mini-game for the product's mark, so a mark that changes later appears only
 * when the row is updated again.
 */
#include "play/ui/ItemListRenderer.h"

#include "data/GameSessionData.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "play/BasePlayController.h"
#include "play/ui/PlayControllers.h"

namespace tulvane {

ItemListRenderer::ItemListRenderer()
    : mAsset(std::make_shared<playui_VendorProduct>(false, false)) {
    setBackground(mAsset);
    mAsset->mc0_mcProductName_txtProductName->setVAlign(
        platform::gpu::GpuTextLabel::VAlign::Center);
}

void ItemListRenderer::dataChanged() {
    // Dropped first, so item() is null for an empty or null row and never the product the cell
    // held before.
    mItemData.reset();
    const auto& data = this->data();
    if (data.empty()) {
        // A reused cell without a row shows no stale thumbnail.
        mAsset->mc0_mcProductImage_mcImage->setImage(nullptr);
        return;
    }
    const auto* row = data.as<std::shared_ptr<ItemStaticDataObject>>();
    if (!row || !*row) return;
    mItemData = *row;
    mAsset->mc0_mcProductName_txtProductName->setText(mItemData->name());
    auto& holder = *mAsset->mc0_mcProductImage_mcImage;
    holder.setImage(nullptr);
    holder.load(mItemData->thumbPath(), false, mAsset->mc0_mcLoading,
                GameSessionData::Get().shouldUseEchoImage(),
                ItemStaticDataObject::IMG_TEXTURE_BUCKET);
    auto& label = *mAsset->mc0_mcLabel;
    // Without a running controller there is no label frame: the mark is hidden and the name plate
    // shows.
    const BasePlayController* controller = PlayControllers::Running();
    const auto frame = controller ? controller->listElementLabel(mItemData->id()) : std::nullopt;
    label.setVisible(frame.has_value());
    if (frame) label.seekAndStop(*frame);
    mAsset->mc0_mcProductName->setVisible(!label.visible());
}

}  // namespace tulvane
