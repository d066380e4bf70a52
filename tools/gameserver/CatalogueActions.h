#pragma once

#include <memory>

#include "framework/core/datatypes/Value.h"
#include "gameserver/CallContext.h"
#include "gameserver/Catalogue.h"

namespace tulvane::gameserver {

class ActionBatch;

// The game-data actions: "GetCategoryTree" answers the categories, slots and tags, and
// "GetItems" (for a latitude `lat` and longitude `long`) the items, vendors and rewards
// of the catalogue's location nearest to that point, both as rows in
// `staticDataFields` beside {data: {success: true}}. A "GetItems" without a finite
// latitude and longitude is refused (200).
class CatalogueActions {
public:
    static void AddTo(ActionBatch& batch, std::shared_ptr<const Catalogue> catalogue);

    static Value GetCategoryTree(const Catalogue& catalogue, const Value& action);
    static Value GetItems(const Catalogue& catalogue, const Value& action);
};

}  // namespace tulvane::gameserver
