#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/staticdata/BasePlayStaticDataObject.h"

namespace tulvane {

class SlotStaticDataObject;

// One value of a slot (one colour, one season...). Per game type a table, built once
// for the process from the tags in game, lists the tags of each category and slot.
class TagStaticDataObject : public BasePlayStaticDataObject {
public:
    static inline const std::string KEY = "tag";
    using TagList = std::vector<std::shared_ptr<TagStaticDataObject>>;

    static std::shared_ptr<TagStaticDataObject> Get(const std::string& id);
    static std::vector<std::shared_ptr<TagStaticDataObject>> GetAllInGame(
        const std::string& gameType);
    // A tag drawn uniformly from the table's list of the category and slot; null when
    // the table has none.
    static std::shared_ptr<TagStaticDataObject> GetRandom(const std::string& gameType,
                                                          const std::string& category,
                                                          const std::string& slot);
    // That list itself, or null.
    static const TagList* GetAllForSlot(const std::string& gameType, const std::string& category,
                                        const std::string& slot);
    // Builds the table of the game type, once.
    static void setupCategoryCache(const std::string& gameType);
    // Both belong to the same slot.
    static bool IsSimilarTags(const TagStaticDataObject& tag1, const TagStaticDataObject& tag2);
    static void ResetForTests();

    std::string slot() const { return getText("slot"); }
    std::shared_ptr<SlotStaticDataObject> slotData() const;
    // The slot's categories (the same for every game type).
    std::vector<std::string> getCategories(const std::string& gameType) const;
    bool hasCategory(const std::string& gameType, const std::string& category) const;

private:
    // Game type, then category id, then slot id.
    using Table = std::map<std::string, std::map<std::string, std::map<std::string, TagList>>>;
    static Table& CategoryCache();
};

}  // namespace tulvane
