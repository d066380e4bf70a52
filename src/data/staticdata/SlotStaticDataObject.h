#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/staticdata/BasePlayStaticDataObject.h"

namespace tulvane {

// A property group of one or more categories (a colour, a season...). It takes part in
// a game type when at least two of that type's tags in game are its own.
class SlotStaticDataObject : public BasePlayStaticDataObject {
public:
    static inline const std::string KEY = "slot";
    static constexpr std::size_t MIN_TAGS = 2;

    static std::shared_ptr<SlotStaticDataObject> Get(const std::string& id);
    static std::vector<std::shared_ptr<SlotStaticDataObject>> GetAllInGame(
        const std::string& gameType);
    // The slots in game for the type whose `categories` hold the category.
    static std::vector<std::shared_ptr<SlotStaticDataObject>> GetAllForCategory(
        const std::string& gameType, const std::string& category);

    // The category ids of `categories`, split on first use and then held.
    const std::vector<std::string>& categories() const;
    bool hasCategory(const std::string& category) const;

protected:
    bool getExcludedInner(const std::string& gameType) const override;

private:
    mutable std::optional<std::vector<std::string>> mCategories;
};

}  // namespace tulvane
