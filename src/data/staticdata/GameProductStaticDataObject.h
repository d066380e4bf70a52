#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/data/CreditStaticDataObject.h"

namespace tulvane {

// The game's product: a currency pack, or a bundle of diamonds and reward points.
class GameProductStaticDataObject : public CreditStaticDataObject {
public:
    static inline const std::string KEY = "products";

    static std::shared_ptr<GameProductStaticDataObject> Get(const std::string& id);

    std::int32_t premiumValue() const { return checkedWholeNumber("premiumValue"); }
    std::int32_t cashValue() const { return checkedWholeNumber("cashValue"); }
};

}  // namespace tulvane
