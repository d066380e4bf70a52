/*
 * Answers the catalogue questions of play from the static data rows, handing out ids instead of
 * rows. A missing row does not surface as null: lists come back empty, single lookups give none,
 * and tagExcluded counts it as excluded.
 */
#include "play/StaticPlayCatalogue.h"

#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ItemStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/TagStaticDataObject.h"

namespace tulvane {

std::vector<std::string> StaticPlayCatalogue::productsOf(const std::string& category) {
    std::vector<std::string> ids;
    for (const auto& item : ItemStaticDataObject::GetAllForCategory(category)) {
        // Null entries are skipped and the rest keep their order.
        if (item) ids.push_back(item->id());
    }
    return ids;
}

std::vector<std::string> StaticPlayCatalogue::tagsOf(const std::string& product) {
    const auto item = ItemStaticDataObject::Get(product);
    return item ? item->tags() : std::vector<std::string>{};
}

std::optional<std::string> StaticPlayCatalogue::slotOf(const std::string& tag) {
    const auto row = TagStaticDataObject::Get(tag);
    // None means that the tag has no row; otherwise the row's slot id is returned without a check
    // that the slot exists.
    if (!row) return std::nullopt;
    return row->slot();
}

bool StaticPlayCatalogue::tagExcluded(const std::string& tag, const std::string& gameType) {
    const auto row = TagStaticDataObject::Get(tag);
    // A tag is usable only if its own row and its slot's row both exist and both admit the game
    // type.
    if (!row || row->excludeFromGame(gameType)) return true;
    const auto slot = row->slotData();
    return !slot || slot->excludeFromGame(gameType);
}

std::vector<std::string> StaticPlayCatalogue::slotsOf(const std::string& category,
                                                      const std::string& gameType) {
    std::vector<std::string> ids;
    const auto row = CategoryStaticDataObject::Get(category);
    // An unknown category has no slots, the same answer as one whose slots are all out of the
    // game.
    if (!row) return ids;
    for (const auto& slot : row->getSlots(gameType)) {
        if (slot) ids.push_back(slot->id());
    }
    return ids;
}

std::optional<std::string> StaticPlayCatalogue::randomTag(const std::string& gameType,
                                                          const std::string& category,
                                                          const std::string& slot) {
    const auto tag = TagStaticDataObject::GetRandom(gameType, category, slot);
    if (!tag) return std::nullopt;
    return tag->id();
}

}  // namespace tulvane
