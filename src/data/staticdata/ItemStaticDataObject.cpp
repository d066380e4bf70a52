/*
 * Serves product rows, product lists by category, picture urls and the tag match between an item
 * and a wanted tag. A picture url comes either from the row's own imageUrl, with its size folder
 * swapped, or from a template filled with vendor and item ids; both end in the same proxy step.
 * The category lists sit in one process-wide map of shared pointers, so ClearCache must run when
 * the rows are replaced, or the old rows go on being served.
 */
#include "data/staticdata/ItemStaticDataObject.h"

#include <algorithm>

#include "data/GameSessionData.h"
#include "data/staticdata/StaticRows.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/config/Config.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/utils/CommUtil.h"

namespace tulvane {

namespace {

// Empty text passes, so an item whose vendor row is not found can go on with an empty logo. A
// slash or a percent sign fails, so a part can neither add a folder nor bring in another
// placeholder.
bool SafePathPart(const std::string& text) {
    if (text.find("..") != std::string::npos) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty,
// or the loop would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
    // Empty text would be found at position 0 and put the replacement in front, so an empty
    // imageOriginalUrl leaves the url as it is.
    if (what.empty()) return;
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

std::map<std::string, ItemStaticDataObject::ItemList>& ItemStaticDataObject::CategoryCache() {
    static std::map<std::string, ItemList> cache;
    return cache;
}

// Ends the life of the lists that GetAllForCategory returned by reference, so no such reference
// may be used after this call.
void ItemStaticDataObject::ClearCache() {
    CategoryCache().clear();
}

std::shared_ptr<ItemStaticDataObject> ItemStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<ItemStaticDataObject>(KEY, id);
}

ItemStaticDataObject::ItemList ItemStaticDataObject::GetAll() {
    return StaticRows::All<ItemStaticDataObject>(KEY);
}

const ItemStaticDataObject::ItemList& ItemStaticDataObject::GetAllForCategory(
    const std::string& category) {
    auto& cache = CategoryCache();
    if (const auto held = cache.find(category); held != cache.end()) return held->second;
    ItemList items;
    if (const auto* rows = StaticDataManager::Get().getDataObjectList(KEY)) {
        for (const auto& [id, row] : *rows) {
            // The checked cast gives null for a row of another type, which is then skipped; the
            // unchecked pointer cast below relies on this test.
            const auto* item = dynamic_cast<const ItemStaticDataObject*>(row.get());
            if (item && item->fieldIs("category", category))
                items.push_back(std::static_pointer_cast<ItemStaticDataObject>(row));
        }
    }
    // A std::map leaves its elements in place when others are added, so a reference returned
    // earlier survives calls for other categories. A category without items is stored as an empty
    // list and not searched again.
    return cache.emplace(category, std::move(items)).first->second;
}

std::string ItemStaticDataObject::ReplacePath(const std::string& wildPath,
                                              const std::string& vendorId,
                                              const std::string& vendorLogo,
                                              const std::string& itemId) {
    for (const std::string* part : {&vendorId, &vendorLogo, &itemId}) {
        if (!SafePathPart(*part)) {
            Debug::Warning("Image path refused: \"" + *part +
                           "\" may hold only letters, digits, \".\", \"_\" and \"-\"");
            return "";
        }
    }
    std::string path = Config::IsLocal ? SessionData::Get().addAssetPath(Value("img/vendor/"))
                                       : SessionData::Get().text(STORE_IMAGE_PATH);
    path += wildPath;
    // The parts hold no percent sign, so the order of the three replacements does not matter.
    // Vendor 7 and item 42 turn IMG_PATH into "vendor7/items/7_42.jpg" behind the image folder.
    ReplaceAll(path, "%vendorId%", vendorId);
    ReplaceAll(path, "%itemId%", itemId);
    ReplaceAll(path, "%vendorLogo%", vendorLogo);
    return path;
}

std::string ItemStaticDataObject::SizedImageUrl(const std::string& imageUrl,
                                                const std::string& sizeFolder) {
    std::string url = imageUrl;
    // For a thumbnail the first "originals" becomes "1/128x128". This is done before the host is
    // swapped, so the search does not run over the text of the new host.
    ReplaceFirst(url, "originals", sizeFolder);
    const auto& session = SessionData::Get();
    ReplaceFirst(url, session.text("imageOriginalUrl"), session.text("imageCdnUrl"));
    return Proxied(url);
}

std::string ItemStaticDataObject::Proxied(const std::string& url) {
    // Existence is asked first, so a url can be built before there is any game session data, and
    // is then left unproxied.
    const bool proxied =
        Singleton::Exists<GameSessionData>() && GameSessionData::Get().shouldUseEchoImage();
    return proxied ? CommUtil::GetEchoImage(url) : url;
}

std::string ItemStaticDataObject::imagePath(const std::string& sizeFolder,
                                            const std::string& wildPath) const {
    if (hasAttribute("imageUrl")) return SizedImageUrl(imageUrl(), sizeFolder);
    const auto seller = vendor();
    const std::string path = ReplacePath(wildPath, vendorId(), seller ? seller->logo() : "", id());
    // A refused path is returned as it is, since the proxy step could turn the empty text into a
    // url that looks usable.
    return path.empty() ? path : Proxied(path);
}

std::shared_ptr<VendorStaticDataObject> ItemStaticDataObject::vendor() const {
    return VendorStaticDataObject::Get(vendorId());
}

const std::vector<std::string>& ItemStaticDataObject::tags() const {
    // The reference returned points into this row and must not outlive it.
    if (!mTags) mTags = StaticRows::SplitIds(getText("tags"));
    return *mTags;
}

std::shared_ptr<TagStaticDataObject> ItemStaticDataObject::getSimilarTag(
    const std::shared_ptr<TagStaticDataObject>& tagData) const {
    if (!tagData) return nullptr;
    const auto& own = tags();
    // The exact id is sought among all the tags before any similar one, so an earlier tag of the
    // same slot does not win over the tag itself.
    if (std::find(own.begin(), own.end(), tagData->id()) != own.end()) return tagData;
    for (const std::string& tagId : own) {
        const auto tag = TagStaticDataObject::Get(tagId);
        if (tag && TagStaticDataObject::IsSimilarTags(*tag, *tagData)) return tag;
    }
    return nullptr;
}

}  // namespace tulvane
