#pragma once

#include <memory>
#include <string>

#include "framework/core/datatypes/Point.h"
#include "framework/graphics/ui_mobile/HTMLTextField.h"
#include "framework/graphics/ui_mobile/component/AnimatedGpuUiComponent.h"
#include "play/ui/VendorLinkFields.h"
#include "ui/generated/playui_VendorDetail.h"

namespace tulvane {

class VendorStaticDataObject;

// A vendor's logo, name, address and description, with its website, phone and e-mail
// as tappable links. The vendor's texts come from the catalogue and show as text; the
// links open only through the checked link-outs.
class VendorDetailPopup : public AnimatedGpuUiComponent {
public:
    using Vendor = std::shared_ptr<VendorStaticDataObject>;
    static constexpr double DESCRIPTION_RIGHT_PADDING = 20;

    VendorDetailPopup();
    explicit VendorDetailPopup(std::shared_ptr<playui_VendorDetail> layout);

    static VendorDetailPopup& Show(const Vendor& vendor, Callback onClose = nullptr);
    static void Hide();
    static VendorDetailPopup& Get();

    void setup(const Vendor& vendor, Callback onClose);
    void hide();
    void onBack();

    void onWebsiteClick(const Point& point, const std::string& title);
    void onPhoneClick(const Point& point, const std::string& title);
    void onEmailClick(const Point& point, const std::string& title);

    const std::shared_ptr<playui_VendorDetail>& layout() const { return mAsset; }
    const std::shared_ptr<HTMLTextField>& websiteField() const { return mLinks->website(); }
    const std::shared_ptr<HTMLTextField>& phoneField() const { return mLinks->phone(); }
    const std::shared_ptr<HTMLTextField>& emailField() const { return mLinks->email(); }
    const Vendor& vendor() const { return mVendor; }

private:
    std::shared_ptr<playui_VendorDetail> mAsset;
    std::unique_ptr<VendorLinkFields> mLinks;
    Vendor mVendor;
    Callback mOnClose;
};

}  // namespace tulvane
