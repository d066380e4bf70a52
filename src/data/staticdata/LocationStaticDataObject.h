#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

class ClientStaticDataObject;

// A story location: its client, the level that unlocks it and the narrations and
// closing scene of its part of the story. The id is its order.
//
// Whether it is locked rests on the player's level, and whether it was just unlocked
// on the hand-over record of play; both live above this layer, so the start-up hands
// in where to read them.
class LocationStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "location";
    using NumberSource = std::function<std::int32_t()>;

    static std::shared_ptr<LocationStaticDataObject> Get(std::int32_t id);
    static std::vector<std::shared_ptr<LocationStaticDataObject>> GetAll();
    // The first location met whose level is the given one, or null.
    static std::shared_ptr<LocationStaticDataObject> GetByLevel(std::int32_t level);
    // The player's level; without one, every location is locked.
    static void SetPlayerLevelSource(NumberSource source) { sPlayerLevel = std::move(source); }
    // The order of the location just unlocked, -1 for none.
    static void SetJustUnlockedSource(NumberSource source) { sJustUnlocked = std::move(source); }

    std::int32_t order() const;
    std::int32_t level() const { return getWholeNumber("level"); }
    std::shared_ptr<ClientStaticDataObject> client() const;
    bool locked() const;
    bool justUnlocked() const;
    std::string startNarration() const { return getText("startNarration"); }
    std::string endNarration() const { return getText("endNarration"); }
    std::string endQuote() const { return getText("endQuote"); }
    std::string endCutsceneImageUrl() const;

private:
    static inline NumberSource sPlayerLevel;
    static inline NumberSource sJustUnlocked;
};

}  // namespace tulvane
