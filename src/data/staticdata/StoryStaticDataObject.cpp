/*
 * Reads the story's steps and works out what their rows do not state directly: the highest order,
 * the client behind a location, the categories and where a location begins or ends. A step's id is
 * its order, so neighbours are reached by adding or taking one and looking that id up. The highest
 * order is shared by the class, while the categories are held per step.
 */
#include "data/staticdata/StoryStaticDataObject.h"

#include <algorithm>

#include "data/GameSessionData.h"
#include "data/staticdata/CategoryStaticDataObject.h"
#include "data/staticdata/ClientStaticDataObject.h"
#include "data/staticdata/LocationStaticDataObject.h"
#include "data/staticdata/StaticRows.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/ArrayUtil.h"

namespace tulvane {

std::shared_ptr<StoryStaticDataObject> StoryStaticDataObject::Get(std::int32_t id) {
    return StaticRows::Find<StoryStaticDataObject>(KEY, std::to_string(id));
}

std::vector<std::shared_ptr<StoryStaticDataObject>> StoryStaticDataObject::GetAll() {
    return StaticRows::All<StoryStaticDataObject>(KEY);
}

std::int32_t StoryStaticDataObject::LastOrder() {
    // Zero stands for not yet found, so a table without positive orders is searched again on each
    // call.
    if (sLastOrder != 0) return sLastOrder;
    for (const auto& step : GetAll()) sLastOrder = std::max(sLastOrder, step->order());
    return sLastOrder;
}

void StoryStaticDataObject::ResetForTests() {
    sLastOrder = 0;
}

std::int32_t StoryStaticDataObject::order() const {
    return Lang::ToInt32(Lang::TextToNumber(id()));
}

std::shared_ptr<LocationStaticDataObject> StoryStaticDataObject::location() const {
    return LocationStaticDataObject::Get(locationOrder());
}

std::shared_ptr<ClientStaticDataObject> StoryStaticDataObject::client() const {
    const auto place = location();
    return place ? place->client() : nullptr;
}

std::string StoryStaticDataObject::cutsceneImageUrl() const {
    return SessionData::Get().addAssetPath(Value(getText("cutsceneImageUrl")), false, true);
}

const std::vector<std::string>& StoryStaticDataObject::categories() const {
    if (mCategories) return *mCategories;
    if (GameSessionData::Get().useLiveData()) {
        mCategories = StaticRows::SplitIds(getText("categories"));
        return *mCategories;
    }
    const Value ids = Value::NewList();
    for (const auto& category : CategoryStaticDataObject::GetAllInGame(playType()))
        ids.push(category->id());
    ArrayUtil::RandomizeArray(ids);
    const auto count = static_cast<std::size_t>(GameMath::RandRangeInt(1, 3));
    mCategories.emplace();
    // The second bound covers a short list: a draw of 3 with two categories in game gives both,
    // and with none the held list is empty.
    for (std::size_t i = 0; i < count && i < ids.size(); ++i)
        mCategories->push_back(ids.at(i).asText());
    return *mCategories;
}

bool StoryStaticDataObject::otherLocation(std::int32_t neighbour) const {
    const auto step = Get(neighbour);
    // With orders 1 to 3 in locations 5, 5 and 6, step 2 finishes its location because step 3
    // differs, and step 1 starts it because order 0 has no step.
    return !step || step->locationOrder() != locationOrder();
}

}  // namespace tulvane
