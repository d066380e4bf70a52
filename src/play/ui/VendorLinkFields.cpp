/*
 * Lays an HTML link field over each of three layout labels and connects its taps to VendorLinks.
 * The constructor creates the fields once, and show then swaps the vendor and the link texts
 * together. A tap comes back as the link's title, which must match the field's own before the
 * current vendor is used.
 */
#include "play/ui/VendorLinkFields.h"

#include "data/staticdata/VendorStaticDataObject.h"
#include "play/ui/VendorLinks.h"

namespace tulvane {

VendorLinkFields::VendorLinkFields(const Label& website, const Label& phone, const Label& email)
    : mWebsiteText(website), mPhoneText(phone), mEmailText(email) {
    mWebsite = linkField(website, &VendorLinkFields::onWebsiteClick);
    mPhone = linkField(phone, &VendorLinkFields::onPhoneClick);
    mEmail = linkField(email, &VendorLinkFields::onEmailClick);
}

// The click lambda keeps a raw this, so the object must stay at its address while the field can be
// tapped. A label without a parent still gets a field, but that field is not added to the display.
std::shared_ptr<HTMLTextField> VendorLinkFields::linkField(
    const Label& text, void (VendorLinkFields::*onClick)(const std::string&) const) {
    auto field = std::make_shared<HTMLTextField>(
        [this, onClick](const Point&, const std::string& title) { (this->*onClick)(title); },
        text.get());
    if (auto* parent = text->parent()) parent->addChild(field);
    return field;
}

void VendorLinkFields::show(std::shared_ptr<VendorStaticDataObject> vendor) {
    mVendor = std::move(vendor);
    // The labels stay in the layout beneath the link fields, so text left in them would show
    // through.
    for (const Label* text : {&mWebsiteText, &mPhoneText, &mEmailText}) (*text)->setText("");
    // The vendor row escapes the values inside its link texts.
    const std::string& none = VendorStaticDataObject::NOT_AVAILABLE;
    mWebsite->setHTMLtext(mVendor ? mVendor->websiteLink() : none);
    mPhone->setHTMLtext(mVendor ? mVendor->phoneLink() : none);
    mEmail->setHTMLtext(mVendor ? mVendor->emailLink() : none);
}

// Both tests are needed: another title is ignored, and after show(nullptr) there is no vendor to
// open.
void VendorLinkFields::onWebsiteClick(const std::string& title) const {
    if (title == "website" && mVendor) VendorLinks::OpenWebsite(*mVendor);
}

void VendorLinkFields::onPhoneClick(const std::string& title) const {
    if (title == "phone" && mVendor) VendorLinks::OfferCall(*mVendor);
}

void VendorLinkFields::onEmailClick(const std::string& title) const {
    if (title == "email" && mVendor) VendorLinks::ComposeEmail(*mVendor);
}

}  // namespace tulvane
