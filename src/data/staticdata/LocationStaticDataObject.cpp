/*
 * Finds story locations by number or level and tells whether the player has reached them. Rows are
 * keyed by text, so the number becomes text for a lookup and a number again in order(). The unlock
 * questions call their sources each time and keep no answer, so they follow the player's progress.
 */
#include "data/staticdata/LocationStaticDataObject.h"

#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/StaticRows.h"
#include "framework/core/SessionData.h"
#include "framework/core/datatypes/Lang.h"

namespace tulvane {

std::shared_ptr<LocationStaticDataObject> LocationStaticDataObject::Get(std::int32_t id) {
    return StaticRows::Find<LocationStaticDataObject>(KEY, std::to_string(id));
}

std::vector<std::shared_ptr<LocationStaticDataObject>> LocationStaticDataObject::GetAll() {
    return StaticRows::All<LocationStaticDataObject>(KEY);
}

std::shared_ptr<LocationStaticDataObject> LocationStaticDataObject::GetByLevel(std::int32_t level) {
    for (auto& location : GetAll())
        if (location->level() == level) return location;
    return nullptr;
}

std::int32_t LocationStaticDataObject::order() const {
    return Lang::ToInt32(Lang::TextToNumber(id()));
}

std::shared_ptr<ClientStaticDataObject> LocationStaticDataObject::client() const {
    return ClientStaticDataObject::Get(getText("client"));
}

bool LocationStaticDataObject::locked() const {
    // The source is tested first because calling an empty std::function throws. Reaching the level
    // is enough: a location of level 3 is locked at 2 and open at 3.
    return !sPlayerLevel || sPlayerLevel() < level();
}

bool LocationStaticDataObject::justUnlocked() const {
    return sJustUnlocked && sJustUnlocked() == order();
}

std::string LocationStaticDataObject::endCutsceneImageUrl() const {
    return SessionData::Get().addAssetPath(Value(getText("endCutsceneImageUrl")), false, true);
}

}  // namespace tulvane
