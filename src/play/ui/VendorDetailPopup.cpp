#include "play/ui/VendorDetailPopup.h"

#include "data/GameSessionData.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/utils/StringUtil.h"
#include "play/ui/PlaySounds.h"
#include "play/ui/VendorLinks.h"
#include "ui/GameUiManager.h"

namespace tulvane {

VendorDetailPopup::VendorDetailPopup()
    : VendorDetailPopup(std::make_shared<playui_VendorDetail>(false, true)) {}

VendorDetailPopup::VendorDetailPopup(std::shared_ptr<playui_VendorDetail> layout)
    : AnimatedGpuUiComponent(layout, layout->mc0_VendorDetailCenterGroup_mcContent),
      mAsset(std::move(layout)) {
    const auto& l = *mAsset;
    mWebsite =
        linkField(l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorWebsite,
                  &VendorDetailPopup::onWebsiteClick);
    mPhone = linkField(l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorPhone,
                       &VendorDetailPopup::onPhoneClick);
    mEmail = linkField(l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorEmail,
                       &VendorDetailPopup::onEmailClick);
    l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorDescription->setBitmapFonts(
        false);
    registerButton(l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_btnClose,
                   Callback::Member(this, &VendorDetailPopup::onBack));
}

std::shared_ptr<HTMLTextField> VendorDetailPopup::linkField(
    const std::shared_ptr<platform::gpu::GpuTextLabel>& text,
    void (VendorDetailPopup::*onClick)(const Point&, const std::string&)) {
    auto field = std::make_shared<HTMLTextField>(
        [this, onClick](const Point& where, const std::string& title) {
            (this->*onClick)(where, title);
        },
        text.get());
    if (auto* parent = text->parent()) parent->addChild(field);
    return field;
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

void VendorDetailPopup::onBack() {
    PlaySounds::Click();
    hide();
    const Callback onClose = mOnClose;
    if (onClose) onClose.invoke();
}

void VendorDetailPopup::hide() {
    playAnim("popupOut", nullptr, true);
}

void VendorDetailPopup::setup(const Vendor& vendor, Callback onClose) {
    const auto& l = *mAsset;
    mVendor = vendor;
    mOnClose = std::move(onClose);
    auto& logo = *l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_mcVendorImage_mcImage;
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
    description.setHtml(true);
    description.setText(mVendor ? StringUtil::EscapeHtml(mVendor->description()) : "");
    description.scrollTo(0, 0);
    description.setPadding(0, DESCRIPTION_RIGHT_PADDING, 0, 0);
    l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorWebsite->setText("");
    l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorPhone->setText("");
    l.mc0_VendorDetailCenterGroup_mcContent_mcAnimationWrapper_txtVendorEmail->setText("");
    // The link texts are escaped by the vendor row.
    mWebsite->setHTMLtext(mVendor ? mVendor->websiteLink() : VendorStaticDataObject::NOT_AVAILABLE);
    mPhone->setHTMLtext(mVendor ? mVendor->phoneLink() : VendorStaticDataObject::NOT_AVAILABLE);
    mEmail->setHTMLtext(mVendor ? mVendor->emailLink() : VendorStaticDataObject::NOT_AVAILABLE);
    playAnim("popupIn");
}

void VendorDetailPopup::onWebsiteClick(const Point&, const std::string& title) {
    if (title == "website" && mVendor) VendorLinks::OpenWebsite(*mVendor);
}

void VendorDetailPopup::onPhoneClick(const Point&, const std::string& title) {
    if (title == "phone" && mVendor) VendorLinks::OfferCall(*mVendor);
}

void VendorDetailPopup::onEmailClick(const Point&, const std::string& title) {
    if (title == "email" && mVendor) VendorLinks::ComposeEmail(*mVendor);
}

}  // namespace tulvane
