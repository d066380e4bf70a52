#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/staticdata/BasePlayStaticDataObject.h"

namespace tulvane {

class SlotStaticDataObject;

// A product category. It takes part in a game type when enough of that type's slots
// in game list it: 3 for "proposal" (three wishes from three slots), 1 for "speed".
class CategoryStaticDataObject : public BasePlayStaticDataObject {
public:
    static inline const std::string KEY = "category";
    static constexpr std::size_t MIN_PROPOSAL_SLOTS = 3;
    static constexpr std::size_t MIN_SPEED_SLOTS = 1;

    static std::shared_ptr<CategoryStaticDataObject> Get(const std::string& id);
    static std::vector<std::shared_ptr<CategoryStaticDataObject>> GetAllInGame(
        const std::string& gameType);

    // The slots in game for the type whose `categories` hold this category.
    std::vector<std::shared_ptr<SlotStaticDataObject>> getSlots(const std::string& gameType) const;
    std::size_t getNumSlots(const std::string& gameType) const;
    std::shared_ptr<SlotStaticDataObject> getSlotById(const std::string& gameType,
                                                      const std::string& slotId) const;
    std::optional<std::string> getSlotName(const std::string& gameType,
                                           const std::string& slotId) const;

protected:
    bool getExcludedInner(const std::string& gameType) const override;
};

}  // namespace tulvane
