#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

class TagStaticDataObject;
class VendorStaticDataObject;

// A vendor's product in one category, carrying tags. The products of each category are
// listed once and the list is kept, until the catalogue is replaced.
class ItemStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "item";
    static inline const std::string CATEGORY_FLOWER = "flower";
    static inline const std::string CATEGORY_DRESS = "dress";
    static inline const std::string CATEGORY_CAKE = "cake";
    static inline const std::string CATEGORY_VENUE = "venue";
    static inline const std::string IMG_TEXTURE_BUCKET = "itemImageLarge";
    static inline const std::string IMG_PATH = "vendor%vendorId%/items/%vendorId%_%itemId%.jpg";
    static inline const std::string THUMB_PATH =
        "vendor%vendorId%/items/%vendorId%_%itemId%_thumb.jpg";
    static constexpr int IMG_SIZE = 512;
    static constexpr int THUMB_SIZE = 128;
    static inline const std::string IMG_SIZE_FOLDER = "1/512x512";
    static inline const std::string THUMB_SIZE_FOLDER = "1/128x128";
    // The launch parameter naming the store's image folder on the image host, where
    // product and logo pictures are found outside local mode.
    static inline const std::string STORE_IMAGE_PATH = "store_image_path";
    using ItemList = std::vector<std::shared_ptr<ItemStaticDataObject>>;

    static std::shared_ptr<ItemStaticDataObject> Get(const std::string& id);
    static ItemList GetAll();
    // Built on the first call for the category, then the same list.
    static const ItemList& GetAllForCategory(const std::string& category);
    static void ClearCache();
    // An image url from a path template: the image folder, the template, then every
    // "%vendorId%", "%itemId%" and "%vendorLogo%" replaced. The three texts become part
    // of a file path, so each may hold only letters, digits, ".", "_" and "-", and never
    // "..": an url with any other is refused with a warning and is "".
    static std::string ReplacePath(const std::string& wildPath, const std::string& vendorId,
                                   const std::string& vendorLogo, const std::string& itemId);
    // A full image url with its size folder in place of "originals", the image host of
    // the session, and the image proxy where the session uses one.
    static std::string SizedImageUrl(const std::string& imageUrl, const std::string& sizeFolder);
    // The image proxy where the session uses one.
    static std::string Proxied(const std::string& url);

    std::string name() const { return getText("name"); }
    std::string description() const { return getText("description"); }
    std::string vendorId() const { return getText("vendorId"); }
    std::string category() const { return getText("category"); }
    std::string imageUrl() const { return getText("imageUrl"); }
    std::int32_t cost() const { return getWholeNumber("cost"); }
    std::shared_ptr<VendorStaticDataObject> vendor() const;
    // The tag ids in the item's order, split on first use and then held.
    const std::vector<std::string>& tags() const;
    // The tag itself when the item carries it; else the item's first tag of the same
    // slot; else null.
    std::shared_ptr<TagStaticDataObject> getSimilarTag(
        const std::shared_ptr<TagStaticDataObject>& tagData) const;
    std::string imgPath() const { return imagePath(IMG_SIZE_FOLDER, IMG_PATH); }
    std::string thumbPath() const { return imagePath(THUMB_SIZE_FOLDER, THUMB_PATH); }

private:
    static std::map<std::string, ItemList>& CategoryCache();
    std::string imagePath(const std::string& sizeFolder, const std::string& wildPath) const;

    mutable std::optional<std::vector<std::string>> mTags;
};

}  // namespace tulvane
