/*
 * Fills the product popup and routes its three buttons. Show puts it on the layer over the other
 * popups, and setup stores the product and callback, loads texts and pictures, connects the
 * buttons and plays the opening animation. Each button handler calls hide, which disconnects the
 * buttons before the closing animation. The vendor button then passes the vendor popup a callback
 * that calls Show again with the same product and confirm callback, so the round trip loses
 * neither.
 */
#include "play/ui/ItemDetailPopup.h"

#include "data/GameSessionData.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/utils/StringUtil.h"
#include "play/ui/PlaySounds.h"
#include "play/ui/VendorDetailPopup.h"
#include "ui/GameUiManager.h"

namespace tulvane {

ItemDetailPopup::ItemDetailPopup()
    : ItemDetailPopup(std::make_shared<playui_ProductDetail>(false, false)) {}

ItemDetailPopup::ItemDetailPopup(std::shared_ptr<playui_ProductDetail> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_ProductDetailCenterGroup_mcContent),
      mAsset(std::move(layout)) {
    const auto& l = *mAsset;
    l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnConfirm_txtLabel->setText(
        LABEL_CONFIRM);
    l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnCancel_txtLabel->setText(
        LABEL_CANCEL);
    l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_mcProductDescription
        ->setBitmapFonts(false);
    l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorName->setVAlign(
        platform::gpu::GpuTextLabel::VAlign::Center);
}

ItemDetailPopup& ItemDetailPopup::Show(const Item& item, ConfirmCallback onConfirm) {
    auto& popup = GameUiManager::Get().show<ItemDetailPopup>(GameUiManager::LAYER_POPUP_OVER);
    popup.setup(item, std::move(onConfirm));
    return popup;
}

void ItemDetailPopup::Hide() {
    Get().hide();
}

ItemDetailPopup& ItemDetailPopup::Get() {
    return GameUiManager::Get().getComponent<ItemDetailPopup>();
}

// May run again on a popup that is already set up: everything shown is overwritten. A null item is
// accepted and gives empty texts and no pictures, and a product without a vendor leaves the vendor
// name and logo blank.
void ItemDetailPopup::setup(const Item& item, ConfirmCallback onConfirmCallback) {
    const auto& l = *mAsset;
    mItem = item;
    mOnConfirm = std::move(onConfirmCallback);
    const bool echo = GameSessionData::Get().shouldUseEchoImage();
    auto& picture =
        *l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_mcProductImage_mcImage;
    // Cleared before loading, so the previous product's picture is not seen under the new name
    // while the new one is on its way.
    picture.setImage(nullptr);
    if (mItem) {
        picture.load(
            mItem->imgPath(), false,
            l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_mcProductImage_mcLoading,
            echo, ItemStaticDataObject::IMG_TEXTURE_BUCKET);
    }
    l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_txtProductName->setText(
        mItem ? mItem->name() : "");
    // The description comes from the catalogue: it shows as text, never as markup.
    auto& description =
        *l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_mcProductDescription;
    description.setHtml(true);
    description.setText(mItem ? StringUtil::EscapeHtml(mItem->description()) : "");
    // Back to the top, so that a description scrolled down for an earlier product does not leave
    // this one starting part-way through.
    description.scrollTo(0, 0);
    description.setPadding(0, DESCRIPTION_RIGHT_PADDING, 0, 0);
    const auto vendor = mItem ? mItem->vendor() : nullptr;
    l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorName->setText(
        vendor ? vendor->name() : "");
    auto& logo = *l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorImage_mcImage;
    logo.setImage(nullptr);
    if (vendor) {
        logo.load(
            vendor->thumbPath(), false,
            l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorImage_mcLoading,
            echo, VendorStaticDataObject::TEXTURE_BUCKET_THUMB);
    }
    hookButtons();
    playAnim("popupIn");
}

// Disconnects first: after a second setup without a hide in between, one tap would otherwise run a
// handler twice.
void ItemDetailPopup::hookButtons() {
    unhookButtons();
    const auto& l = *mAsset;
    mConfirmHook =
        l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnConfirm->triggered.connect(
            [this] { onConfirm(); });
    mCancelHook =
        l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnCancel->triggered.connect(
            [this] { onCancel(); });
    mMoreInfoHook =
        l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnMoreInfo->triggered.connect(
            [this] { onMoreInfo(); });
}

// An id of 0 means not connected. The ids are zeroed at the end, so calling this again, as
// hookButtons does after a hide, has no effect.
void ItemDetailPopup::unhookButtons() {
    const auto& l = *mAsset;
    if (mConfirmHook)
        l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnConfirm->triggered
            .disconnect(mConfirmHook);
    if (mCancelHook)
        l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnCancel->triggered.disconnect(
            mCancelHook);
    if (mMoreInfoHook)
        l.mc0_ProductDetailCenterGroup_mcContent_mcAnimationWrapper_btnMoreInfo->triggered
            .disconnect(mMoreInfoHook);
    mConfirmHook = mCancelHook = mMoreInfoHook = 0;
}

// The buttons are cut off before the animation starts, so a tap during "popupOut" cannot confirm
// or close a second time.
void ItemDetailPopup::hide() {
    unhookButtons();
    playAnim("popupOut", nullptr, true);
}

void ItemDetailPopup::onConfirm() {
    // Copies: the callback may replace what the popup holds.
    const Item item = mItem;
    const ConfirmCallback confirm = mOnConfirm;
    // An empty callback is allowed; the popup then just closes.
    if (confirm) confirm(item);
    PlaySounds::Click();
    hide();
}

void ItemDetailPopup::onCancel() {
    PlaySounds::Click();
    hide();
}

// The popup closes even when the product has no vendor; in that case nothing opens after it.
void ItemDetailPopup::onMoreInfo() {
    PlaySounds::Click();
    hide();
    const auto vendor = mItem ? mItem->vendor() : nullptr;
    if (!vendor) return;
    // The closure holds its own copies, because mItem and mOnConfirm may have been replaced by
    // another setup before the vendor popup closes.
    const Item item = mItem;
    const ConfirmCallback confirm = mOnConfirm;
    VendorDetailPopup::Show(vendor,
                            Callback::Keyed(this, [item, confirm] { Show(item, confirm); }));
}

}  // namespace tulvane
