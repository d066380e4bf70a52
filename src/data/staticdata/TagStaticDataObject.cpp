/*
 * Draws random tags for a category and slot of a game type from a table that lives as long as the
 * process. Lookups go through GetAllForSlot, which has the table of the game type built on first
 * demand, and GetRandom picks from the list it returns. A tag has no categories of its own: they
 * come from its slot's row. A table is a snapshot of the tags in game when it was built, and only
 * ResetForTests drops it.
 */
#include "data/staticdata/TagStaticDataObject.h"

#include <algorithm>
#include <cmath>

#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/StaticRows.h"
#include "framework/core/math/GameMath.h"

namespace tulvane {

TagStaticDataObject::Table& TagStaticDataObject::CategoryCache() {
    static Table table;
    return table;
}

void TagStaticDataObject::ResetForTests() {
    CategoryCache().clear();
}

std::shared_ptr<TagStaticDataObject> TagStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<TagStaticDataObject>(KEY, id);
}

std::vector<std::shared_ptr<TagStaticDataObject>> TagStaticDataObject::GetAllInGame(
    const std::string& gameType) {
    std::vector<std::shared_ptr<TagStaticDataObject>> inGame;
    for (auto& row : StaticRows::All<TagStaticDataObject>(KEY)) {
        if (!row->excludeFromGame(gameType)) inGame.push_back(std::move(row));
    }
    return inGame;
}

void TagStaticDataObject::setupCategoryCache(const std::string& gameType) {
    Table& table = CategoryCache();
    if (table.count(gameType)) return;
    // The entry is made before any tag is looked at, so a type with no tags in game also counts as
    // built.
    auto& byCategory = table[gameType];
    for (const auto& tag : GetAllInGame(gameType)) {
        // A tag is listed under each category of its slot: slot s with categories 1,2 puts its tag
        // under [1][s] and [2][s]. Without a slot row it is in no list.
        for (const std::string& category : tag->getCategories(gameType))
            byCategory[category][tag->slot()].push_back(tag);
    }
}

const TagStaticDataObject::TagList* TagStaticDataObject::GetAllForSlot(const std::string& gameType,
                                                                       const std::string& category,
                                                                       const std::string& slot) {
    setupCategoryCache(gameType);
    const auto& byCategory = CategoryCache()[gameType];
    const auto bySlot = byCategory.find(category);
    if (bySlot == byCategory.end()) return nullptr;
    const auto list = bySlot->second.find(slot);
    // The map's nodes stay in place as other types are added, so the pointer holds until
    // ResetForTests clears the table.
    return list == bySlot->second.end() ? nullptr : &list->second;
}

std::shared_ptr<TagStaticDataObject> TagStaticDataObject::GetRandom(const std::string& gameType,
                                                                    const std::string& category,
                                                                    const std::string& slot) {
    const TagList* list = GetAllForSlot(gameType, category, slot);
    if (!list || list->empty()) return nullptr;
    const auto index = static_cast<std::size_t>(std::floor(GameMath::Rand() * list->size()));
    // A draw of 0.6 over 4 tags gives 2.4 and so index 2; the cap keeps a draw of 1 inside the
    // list.
    return (*list)[std::min(index, list->size() - 1)];
}

bool TagStaticDataObject::IsSimilarTags(const TagStaticDataObject& tag1,
                                        const TagStaticDataObject& tag2) {
    return tag1.slot() == tag2.slot();
}

std::shared_ptr<SlotStaticDataObject> TagStaticDataObject::slotData() const {
    return SlotStaticDataObject::Get(slot());
}

std::vector<std::string> TagStaticDataObject::getCategories(const std::string& gameType) const {
    (void)gameType;
    const auto slotRow = slotData();
    return slotRow ? slotRow->categories() : std::vector<std::string>();
}

bool TagStaticDataObject::hasCategory(const std::string& gameType,
                                      const std::string& category) const {
    const auto ids = getCategories(gameType);
    return std::find(ids.begin(), ids.end(), category) != ids.end();
}

}  // namespace tulvane
