/*
 * Turns a vendor's stored fields into what is shown: contact links, a postal address and picture
 * paths. Links and pictures are each built by one private helper, which the header's accessors
 * call with a field name or a size folder. Both helpers have a fallback for a missing field.
 */
#include "data/staticdata/VendorStaticDataObject.h"

#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/StaticRows.h"
#include "framework/core/utils/StringUtil.h"

namespace tulvane {

std::shared_ptr<VendorStaticDataObject> VendorStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<VendorStaticDataObject>(KEY, id);
}

std::string VendorStaticDataObject::link(const char* field) const {
    if (!hasAttribute(field)) return NOT_AVAILABLE;
    // The field name goes in unescaped because the callers pass fixed words; the stored text is
    // escaped since it lands in markup.
    return std::string("<u><dfn title=\"") + field + "\">" +
           StringUtil::EscapeHtml(getText(field)) + "</dfn></u>";
}

std::string VendorStaticDataObject::websiteClean() const {
    const std::string site = website();
    return site.find("http") == std::string::npos ? "http://" + site : site;
}

std::string VendorStaticDataObject::fullAddress() const {
    std::string address;
    // Each street line given brings its own line break, so city, state, zip and country share the
    // last line.
    if (hasAttribute("address")) address += getText("address") + "\n";
    if (hasAttribute("address2")) address += getText("address2") + "\n";
    address += getText("city") + " ";
    if (const std::string state = getText("state"); !state.empty()) address += ", " + state;
    if (hasAttribute("zip")) address += " " + getText("zip");
    address += ", " + getText("country");
    return address;
}

std::string VendorStaticDataObject::imagePath(const std::string& sizeFolder) const {
    if (hasAttribute("imageUrl")) {
        return ItemStaticDataObject::SizedImageUrl(getText("imageUrl"), sizeFolder);
    }
    // Without an imageUrl the path is filled from the id and logo; an empty result is returned as
    // it is, not proxied.
    const std::string path = ItemStaticDataObject::ReplacePath(IMG_PATH, id(), logo(), "");
    return path.empty() ? path : ItemStaticDataObject::Proxied(path);
}

}  // namespace tulvane
