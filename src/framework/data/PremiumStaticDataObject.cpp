/*
 * Converts the row's price text to a number, then to 32 bits.
 */
#include "framework/data/PremiumStaticDataObject.h"

#include "framework/core/datatypes/Lang.h"

namespace tulvane {

std::int32_t PremiumStaticDataObject::price() const {
    return Lang::ToInt32(Lang::TextToNumber(getOwnText("price")));
}

}  // namespace tulvane
