/*
 * Builds the table of static data in the constructor and completes it just before loading. Each
 * entry pairs a key with a file url and the factory for its rows. In local mode loadData gives the
 * six catalogue entries their files before the base class loads the table. When server rows arrive
 * instead, beforeServerRows first clears out the rows they replace.
 */
#include "data/manager/GameStaticDataManager.h"

#include <utility>

#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/GameProductStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/PlayDataStaticDataObject.h"
#include "data/staticdata/QuoteStaticDataObject.h"
#include "data/staticdata/RewardStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"
#include "data/staticdata/VendorStaticDataObject.h"
#include "framework/core/config/Config.h"

namespace tulvane {

namespace {

// The key is held by reference, so it must name a string that outlives the array, as the static
// KEY members do.
struct LocalFile {
    const std::string& key;
    const char* url;
};

}  // namespace

GameStaticDataManager::GameStaticDataManager(Token token) : StaticDataManager(token) {
    auto add = [this](const std::string& key, std::string url, StaticRowFactory objClass) {
        mStaticXml.push_back({key, std::move(url), std::move(objClass), nullptr});
    };
    add(PRODUCT, "xml/products.xml", StaticDataObject::Factory<GameProductStaticDataObject>());
    add(ClientStaticDataObject::KEY, "xml/clients.xml",
        StaticDataObject::Factory<ClientStaticDataObject>());
    add(StoryStaticDataObject::KEY, "xml/story.xml",
        StaticDataObject::Factory<StoryStaticDataObject>());
    add(LocationStaticDataObject::KEY, "xml/location.xml",
        StaticDataObject::Factory<LocationStaticDataObject>());
    add(QuoteStaticDataObject::KEY, "xml/quotes.xml",
        StaticDataObject::Factory<QuoteStaticDataObject>());
    add(PlayDataStaticDataObject::KEY, "xml/playdata.xml",
        StaticDataObject::Factory<PlayDataStaticDataObject>());
    // The requests entry has no row factory, unlike the others in this table.
    add(REQUEST, "xml/requests.xml", nullptr);
    // The catalogue entries are registered here even though their urls are settled later, because
    // loadData finds them by key. A new catalogue kind needs an entry here and, for local mode, a
    // line in the file list there.
    add(CategoryStaticDataObject::KEY, "", StaticDataObject::Factory<CategoryStaticDataObject>());
    add(SlotStaticDataObject::KEY, "", StaticDataObject::Factory<SlotStaticDataObject>());
    add(TagStaticDataObject::KEY, "", StaticDataObject::Factory<TagStaticDataObject>());
    add(RewardStaticDataObject::KEY, "", StaticDataObject::Factory<RewardStaticDataObject>());
    add(ItemStaticDataObject::KEY, "", StaticDataObject::Factory<ItemStaticDataObject>());
    add(VendorStaticDataObject::KEY, "", StaticDataObject::Factory<VendorStaticDataObject>());
}

void GameStaticDataManager::loadData(Callback callback, Callback incrementalCallback) {
    if (Config::IsLocal) {
        const LocalFile files[] = {
            {CategoryStaticDataObject::KEY, "xml/categories.xml"},
            {SlotStaticDataObject::KEY, "xml/slots.xml"},
            {TagStaticDataObject::KEY, "xml/tags.xml"},
            {RewardStaticDataObject::KEY, "xml/rewards.xml"},
            {ItemStaticDataObject::KEY, "xml/items.xml"},
            {VendorStaticDataObject::KEY, "xml/vendors.xml"},
        };
        // The urls have to be in place before the base loadData below, which works from the same
        // table.
        for (const LocalFile& file : files) findEntry(file.key)->url = file.url;
    }
    StaticDataManager::loadData(std::move(callback), std::move(incrementalCallback));
}

std::shared_ptr<GameProductStaticDataObject> GameStaticDataManager::getProduct(
    const std::string& productId) const {
    // An empty id is answered here without a lookup; any other goes to the product class.
    if (productId.empty()) return nullptr;
    return GameProductStaticDataObject::Get(productId);
}

// Called with the key of the rows about to come in. Items, vendors and rewards are dropped so that
// those of the previous location do not mix with the new ones. Categories, slots and tags return
// early and keep the rows they have.
void GameStaticDataManager::beforeServerRows(const std::string& xmlKey) {
    const bool catalogue = xmlKey == ItemStaticDataObject::KEY ||
                           xmlKey == VendorStaticDataObject::KEY ||
                           xmlKey == RewardStaticDataObject::KEY;
    if (!catalogue) return;
    dropRows(xmlKey);
    // The lists cached by the item class were made from the rows just dropped, so they have to go
    // with them or they would still hand out the old items.
    if (xmlKey == ItemStaticDataObject::KEY) ItemStaticDataObject::ClearCache();
}

}  // namespace tulvane
