/*
 * Looks up a product row by its id under the "products" key, with this class as its type.
 */
#include "data/staticdata/GameProductStaticDataObject.h"

#include "data/staticdata/StaticRows.h"

namespace tulvane {

std::shared_ptr<GameProductStaticDataObject> GameProductStaticDataObject::Get(
    const std::string& id) {
    return StaticRows::Find<GameProductStaticDataObject>(KEY, id);
}

}  // namespace tulvane
