/*
 * Fills and animates the vendor popup, a shared component that is reused from one vendor to the
 * next. Show puts it on the layer over other popups and calls setup, which replaces the content
 * and then starts "popupIn". The close button leads to onBack, which hides the popup and invokes
 * the callback given to Show. Link taps are passed on to VendorLinkFields, which holds the vendor
 * for them.
 */
#include "play/ui/VendorDetailPopup.h"

#include "data/GameSessionData.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/utils/StringUtil.h"
#include "play/ui/PlaySounds.h"
#include "ui/GameUiManager.h"

namespace tulvane {

VendorDetailPopup::VendorDetailPopup()
    : VendorDetailPopup(std::make_shared<playui_VendorDetail>(false, true)) {}

// The link fields are built here from the layout's labels, so mLinks is set before setup or the
// field getters use it.
VendorDetailPopup::VendorDetailPopup(std::shared_ptr<playui_VendorDetail> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_VendorDetailCenterGroup_mcContent),
      mAsset(std::move(layout)) {
    const auto& l = *mAsset;
    mLinks = std::make_unique<VendorLinkFields>(
        l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorWebsite,
        l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorPhone,
        l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorEmail);
    l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorDescription->setBitmapFonts(
        false);
    registerButton(l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_btnClose,
                   Callback::Member(this, &VendorDetailPopup::onBack));
}

VendorDetailPopup& VendorDetailPopup::Show(const Vendor& vendor, Callback onClose) {
    auto& popup = GameUiManager::Get().show<VendorDetailPopup>(GameUiManager::LAYER_POPUP_OVER);
    popup.setup(vendor, std::move(onClose));
    return popup;
}

void VendorDetailPopup::Hide() {
    Get().hide();
}

VendorDetailPopup& VendorDetailPopup::Get() {
    return GameUiManager::Get().getComponent<VendorDetailPopup>();
}

// Hiding comes before the callback, so a panel that the callback brings up appears after this one
// has begun to leave. The copy matters when the callback shows the popup again, since setup would
// replace mOnClose during the call. A null callback, the default in Show, just closes the popup.
void VendorDetailPopup::onBack() {
    PlaySounds::Click();
    hide();
    const Callback onClose = mOnClose;
    if (onClose) onClose.invoke();
}

// Plays the closing animation without invoking mOnClose, so Hide closes the popup silently; the
// callback belongs to onBack.
void VendorDetailPopup::hide() {
    playAnim("popupOut", nullptr, true);
}

void VendorDetailPopup::setup(const Vendor& vendor, Callback onClose) {
    const auto& l = *mAsset;
    mVendor = vendor;
    mOnClose = std::move(onClose);
    auto& logo = *l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorImage_mcImage;
    // Clears the last vendor's logo, which would otherwise stay up during loading or when the
    // vendor is null.
    logo.setImage(nullptr);
    if (mVendor) {
        logo.load(
            mVendor->imgPath(), false,
            l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorImage_mcLoading,
            GameSessionData::Get().shouldUseEchoImage(), VendorStaticDataObject::TEXTURE_BUCKET);
    }
    l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorName->setText(
        mVendor ? mVendor->name() : "");
    l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorAddress->setText(
        mVendor ? mVendor->fullAddress() : "");
    // The description comes from the catalogue: it shows as text, never as markup.
    auto& description =
        *l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorDescription;
    // The field reads its text as HTML, so the description is escaped first: "<b>" becomes
    // "&lt;b&gt;" and is seen as the characters "<b>", not as bold type.
    description.setHtml(true);
    description.setText(mVendor ? StringUtil::EscapeHtml(mVendor->description()) : "");
    // The field is reused, so a long description read earlier may have left it scrolled down.
    description.scrollTo(0, 0);
    description.setPadding(0, DESCRIPTION_RIGHT_PADDING, 0, 0);
    mLinks->show(mVendor);
    // The animation starts last, when the new vendor's texts are already in place.
    playAnim("popupIn");
}

// The tap's position is not needed: the link's title alone decides whether VendorLinkFields acts
// on it.
void VendorDetailPopup::onWebsiteClick(const Point&, const std::string& title) {
    mLinks->onWebsiteClick(title);
}

void VendorDetailPopup::onPhoneClick(const Point&, const std::string& title) {
    mLinks->onPhoneClick(title);
}

void VendorDetailPopup::onEmailClick(const Point&, const std::string& title) {
    mLinks->onEmailClick(title);
}

}  // namespace tulvane
