#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

class VendorStaticDataObject;

// A vendor's discount offer, bought with reward points; it shows its vendor's name.
class RewardStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "reward";
    // Rewards of a whole discount are not offered.
    static constexpr std::int32_t MAX_DISCOUNT = 100;
    // Names of this many characters or more are cut for the short name.
    static constexpr std::size_t SHORT_NAME_CUT = 24;

    static std::shared_ptr<RewardStaticDataObject> Get(const std::string& id);
    static std::vector<std::shared_ptr<RewardStaticDataObject>> GetAll();
    // Those whose discount is below 100, in no particular order.
    static std::vector<std::shared_ptr<RewardStaticDataObject>> GetAllInGame();

    // The vendor's name.
    std::string name() const;
    // The name when shorter than 25 characters, else its first 24 and "...".
    std::string nameShort() const;
    std::string description() const { return getText("description"); }
    std::string vendorId() const { return getText("vendorId"); }
    std::shared_ptr<VendorStaticDataObject> vendor() const;
    // In reward points.
    std::int32_t price() const { return getWholeNumber("cost"); }
    // In percent.
    std::int32_t discount() const { return getWholeNumber("discount"); }
};

}  // namespace tulvane
