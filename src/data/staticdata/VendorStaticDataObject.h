#pragma once

#include <memory>
#include <string>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

// A business of the catalogue with its contact data. The contact texts go into HTML
// (the vendor and reward popups show them as tappable links), so they are escaped there.
class VendorStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "vendor";
    static inline const std::string TEXTURE_BUCKET = "vendorLogo";
    static inline const std::string TEXTURE_BUCKET_THUMB = "vendorLogoThumb";
    static inline const std::string IMG_PATH = "vendor%vendorId%/%vendorLogo%";
    static constexpr int IMG_SIZE = 512;
    static constexpr int THUMB_SIZE = 128;
    // What a link of a missing contact field shows.
    static inline const std::string NOT_AVAILABLE = "N/A";

    static std::shared_ptr<VendorStaticDataObject> Get(const std::string& id);

    std::string logo() const { return getText("logo"); }
    std::string name() const { return getText("name"); }
    std::string description() const { return getText("description"); }
    std::string email() const { return getText("email"); }
    std::string phone() const { return getText("phone"); }
    std::string website() const { return getText("website"); }
    // <u><dfn title="email">the escaped address</dfn></u>, or "N/A" without the field.
    std::string emailLink() const { return link("email"); }
    std::string phoneLink() const { return link("phone"); }
    std::string websiteLink() const { return link("website"); }
    // "http://" in front when the text holds no "http" anywhere.
    std::string websiteClean() const;
    std::string fullAddress() const;
    std::string imgPath() const { return imagePath("1/512x512"); }
    std::string thumbPath() const { return imagePath("1/128x128"); }

private:
    std::string link(const char* field) const;
    std::string imagePath(const std::string& sizeFolder) const;
};

}  // namespace tulvane
