/*
 * Finds categories and answers questions about their slots, which a category does not store but
 * asks of SlotStaticDataObject on each call. The number of slots feeds the exclusion rule, which
 * the base class runs on the first question for a game type and then remembers. Lookups of a slot
 * by id or of its name go through the same list, so a slot outside the game type is not found.
 */
#include "data/staticdata/CategoryStaticDataObject.h"

#include "data/staticdata/PlayDataStaticDataObject.h"
#include "data/staticdata/SlotStaticDataObject.h"
#include "data/staticdata/StaticRows.h"
#include "framework/core/debug/Debug.h"

namespace tulvane {

std::shared_ptr<CategoryStaticDataObject> CategoryStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<CategoryStaticDataObject>(KEY, id);
}

std::vector<std::shared_ptr<CategoryStaticDataObject>> CategoryStaticDataObject::GetAllInGame(
    const std::string& gameType) {
    std::vector<std::shared_ptr<CategoryStaticDataObject>> inGame;
    for (auto& row : StaticRows::All<CategoryStaticDataObject>(KEY)) {
        if (!row->excludeFromGame(gameType)) inGame.push_back(std::move(row));
    }
    return inGame;
}

std::vector<std::shared_ptr<SlotStaticDataObject>> CategoryStaticDataObject::getSlots(
    const std::string& gameType) const {
    return SlotStaticDataObject::GetAllForCategory(gameType, id());
}

std::size_t CategoryStaticDataObject::getNumSlots(const std::string& gameType) const {
    return getSlots(gameType).size();
}

std::shared_ptr<SlotStaticDataObject> CategoryStaticDataObject::getSlotById(
    const std::string& gameType, const std::string& slotId) const {
    for (auto& slot : getSlots(gameType))
        if (slot->id() == slotId) return slot;
    return nullptr;
}

std::optional<std::string> CategoryStaticDataObject::getSlotName(const std::string& gameType,
                                                                 const std::string& slotId) const {
    // An empty optional means that no such slot is listed, which a caller can tell apart from a
    // slot whose name is empty text.
    const auto slot = getSlotById(gameType, slotId);
    if (!slot) return std::nullopt;
    return slot->name();
}

bool CategoryStaticDataObject::getExcludedInner(const std::string& gameType) const {
    std::size_t minimum = 0;
    if (gameType == PlayDataStaticDataObject::TYPE_PROPOSAL) {
        minimum = MIN_PROPOSAL_SLOTS;
    } else if (gameType == PlayDataStaticDataObject::TYPE_SPEED) {
        minimum = MIN_SPEED_SLOTS;
    } else {
        Debug::Error("Unimplmented gametype " + gameType +
                     " passed to CategoryStaticDataObject.getExcludedInner");
    }
    // The slot count is tested before the play-data row. With 2 slots a category is out of
    // "proposal" (2 < 3) whatever that row says, while 2 slots in "speed" pass (2 >= 1) and leave
    // the choice to the base rule.
    if (getNumSlots(gameType) < minimum) return true;
    return BasePlayStaticDataObject::getExcludedInner(gameType);
}

}  // namespace tulvane
