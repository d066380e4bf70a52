/*
 * Asks an instance for its data through a dynamic cast, so a failed cast still ends in a bag.
 */
#include "framework/core/utils/PublicData.h"

namespace tulvane {

Value PublicData::BagOf(const Value& instance) {
    const auto* shown = dynamic_cast<const PublicData*>(instance.asInstance().get());
    Value data = shown ? shown->publicData() : Value();
    return data.isBag() ? data : Value::NewBag();
}

}  // namespace tulvane
