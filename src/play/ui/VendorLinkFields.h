#pragma once

#include <memory>
#include <string>

#include "framework/graphics/ui_mobile/HTMLTextField.h"
#include "platform/gpu/GpuTextLabel.h"

namespace tulvane {

class VendorStaticDataObject;

// A vendor's website, phone and e-mail as three link fields, each in the place of a
// layout's text field (taking its position, width and text format). A tap opens its link
// only through the checked link-outs, and only when the tapped link is the field's own.
// The owner keeps this for as long as its layout: the fields call back into it.
class VendorLinkFields {
public:
    using Label = std::shared_ptr<platform::gpu::GpuTextLabel>;

    VendorLinkFields(const Label& website, const Label& phone, const Label& email);
    VendorLinkFields(const VendorLinkFields&) = delete;
    VendorLinkFields& operator=(const VendorLinkFields&) = delete;

    // Empties the layout's own texts and shows the vendor's links ("N/A" without one).
    void show(std::shared_ptr<VendorStaticDataObject> vendor);

    void onWebsiteClick(const std::string& title) const;
    void onPhoneClick(const std::string& title) const;
    void onEmailClick(const std::string& title) const;

    const std::shared_ptr<HTMLTextField>& website() const { return mWebsite; }
    const std::shared_ptr<HTMLTextField>& phone() const { return mPhone; }
    const std::shared_ptr<HTMLTextField>& email() const { return mEmail; }

private:
    std::shared_ptr<HTMLTextField> linkField(const Label& text,
                                             void (VendorLinkFields::*onClick)(const std::string&)
                                                 const);

    Label mWebsiteText, mPhoneText, mEmailText;
    std::shared_ptr<HTMLTextField> mWebsite, mPhone, mEmail;
    std::shared_ptr<VendorStaticDataObject> mVendor;
};

}  // namespace tulvane
