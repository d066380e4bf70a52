/*
 * Finds the slots that take part in a game type and tells which categories a slot belongs to.
 * GetAllForCategory narrows the result of GetAllInGame, which drops the rows that excludeFromGame
 * rejects for the type. The exclusion rule here adds a count of the slot's tags to the base
 * class's rule, so it depends on the tag rows.
 */
#include "data/staticdata/SlotStaticDataObject.h"

#include <algorithm>

#include "data/staticdata/StaticRows.h"
#include "data/staticdata/TagStaticDataObject.h"

namespace tulvane {

std::shared_ptr<SlotStaticDataObject> SlotStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<SlotStaticDataObject>(KEY, id);
}

std::vector<std::shared_ptr<SlotStaticDataObject>> SlotStaticDataObject::GetAllInGame(
    const std::string& gameType) {
    std::vector<std::shared_ptr<SlotStaticDataObject>> inGame;
    for (auto& row : StaticRows::All<SlotStaticDataObject>(KEY)) {
        if (!row->excludeFromGame(gameType)) inGame.push_back(std::move(row));
    }
    return inGame;
}

std::vector<std::shared_ptr<SlotStaticDataObject>> SlotStaticDataObject::GetAllForCategory(
    const std::string& gameType, const std::string& category) {
    std::vector<std::shared_ptr<SlotStaticDataObject>> slots;
    for (auto& slot : GetAllInGame(gameType)) {
        if (slot->hasCategory(category)) slots.push_back(std::move(slot));
    }
    return slots;
}

const std::vector<std::string>& SlotStaticDataObject::categories() const {
    // An empty text still fills the optional, with an empty list, so it is not split again.
    if (!mCategories) mCategories = StaticRows::SplitIds(getText("categories"));
    return *mCategories;
}

bool SlotStaticDataObject::hasCategory(const std::string& category) const {
    const auto& ids = categories();
    return std::find(ids.begin(), ids.end(), category) != ids.end();
}

bool SlotStaticDataObject::getExcludedInner(const std::string& gameType) const {
    if (BasePlayStaticDataObject::getExcludedInner(gameType)) return true;
    std::size_t own = 0;
    for (const auto& tag : TagStaticDataObject::GetAllInGame(gameType)) {
        // Only the slot's own tags raise the count: with MIN_TAGS at 2, the second one ends the
        // scan, and a lone tag leaves the slot excluded.
        if (tag->slot() == id() && ++own >= MIN_TAGS) return false;
    }
    return true;
}

}  // namespace tulvane
