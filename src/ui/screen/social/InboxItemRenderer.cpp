/*
 * Shows one received gift and collects it when the button is pressed. dataChanged keeps the gift
 * in mGiftData, and onAccept takes it from there, collects it and removes the item from the owning
 * list.
 */
#include "ui/screen/social/InboxItemRenderer.h"

#include <utility>

#include "data/persistent/GiftDataObject.h"
#include "framework/data/FriendDataObject.h"
#include "platform/controls/ItemList.h"
#include "ui/generated/ui_InboxSelection.h"

namespace tulvane {

InboxItemRenderer::InboxItemRenderer() : mAsset(std::make_shared<ui_InboxSelection>(false, false)) {
    setBackground(mAsset);
    mAcceptHook = mAsset->mc0_btnAccept->triggered.connect([this] { onAccept(); });
}

InboxItemRenderer::~InboxItemRenderer() {
    mAsset->mc0_btnAccept->triggered.disconnect(mAcceptHook);
}

void InboxItemRenderer::dataChanged() {
    const auto* gift = data().as<std::shared_ptr<GiftDataObject>>();
    if (!gift || !*gift) return;
    mGiftData = *gift;
    // The sender may be unknown; the name is then blank and the picture path empty, but the gift
    // can still be accepted.
    const auto sender = mGiftData->friendData();
    mAsset->mc0_txtName->setText(sender ? sender->name() : std::string());
    mAsset->mc0_txtDescription->setText(mGiftData->giftText());
    mAsset->mc0_mcFriendImage_mcImage->load(sender ? sender->imageUrlSquare() : std::string(),
                                            false, mAsset->mc0_mcFriendImage_mcLoading, true);
}

void InboxItemRenderer::onAccept() {
    // The first press empties mGiftData, so a second one ends here until dataChanged brings
    // another gift.
    if (!mGiftData) return;
    // Copies first: leaving the list hands this row another item.
    const auto gift = std::exchange(mGiftData, nullptr);
    const platform::controls::ListItem item = data();
    gift->collect();
    // The copied item, not the row's index, says what to remove. A row without an owning list
    // skips this step.
    if (platform::controls::ItemList* list = owner()) list->items()->erase(item);
}

}  // namespace tulvane
