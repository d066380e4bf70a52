/*
 * Looks up client characters by id, at random, by story step or by location. The last two go
 * through the step's or the location's own row, which holds the link to the client, and give null
 * when that row is not found.
 */
#include "data/staticdata/ClientStaticDataObject.h"

#include <algorithm>
#include <cmath>

#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/StaticRows.h"
#include "data/staticdata/StoryStaticDataObject.h"
#include "framework/core/SessionData.h"
#include "framework/core/math/GameMath.h"

namespace tulvane {

std::shared_ptr<ClientStaticDataObject> ClientStaticDataObject::Get(const std::string& id) {
    return StaticRows::Find<ClientStaticDataObject>(KEY, id);
}

std::vector<std::shared_ptr<ClientStaticDataObject>> ClientStaticDataObject::GetAll() {
    return StaticRows::All<ClientStaticDataObject>(KEY);
}

std::shared_ptr<ClientStaticDataObject> ClientStaticDataObject::GetRandom() {
    const auto all = GetAll();
    // Without this check, size() - 1 below would wrap around for an unsigned zero.
    if (all.empty()) return nullptr;
    const auto index = static_cast<std::size_t>(std::floor(GameMath::Rand() * all.size()));
    // A random 0.5 with 5 rows gives index 2. The clamp keeps a product that reaches the count, as
    // 1.0 * 5 would, on the last row.
    return all[std::min(index, all.size() - 1)];
}

std::shared_ptr<ClientStaticDataObject> ClientStaticDataObject::GetByStep(std::int32_t step) {
    const auto row = StoryStaticDataObject::Get(step);
    return row ? row->client() : nullptr;
}

std::shared_ptr<ClientStaticDataObject> ClientStaticDataObject::GetByLocation(
    std::int32_t location) {
    const auto row = LocationStaticDataObject::Get(location);
    return row ? row->client() : nullptr;
}

std::string ClientStaticDataObject::urlOf(const char* field) const {
    return SessionData::Get().addAssetPath(Value(getText(field)), false, true);
}

}  // namespace tulvane
