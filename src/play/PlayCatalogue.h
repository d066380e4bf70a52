#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tulvane {

// What the rules read of the catalogue: products by id, tags by id, slots by id.
class PlayCatalogue {
public:
    virtual ~PlayCatalogue() = default;

    // The category's products in catalogue order.
    virtual std::vector<std::string> productsOf(const std::string& category) = 0;
    // The product's tag ids in its own order.
    virtual std::vector<std::string> tagsOf(const std::string& product) = 0;
    // The tag's slot; none for an id without a tag row.
    virtual std::optional<std::string> slotOf(const std::string& tag) = 0;
    // The tag or its slot is kept out of the game type.
    virtual bool tagExcluded(const std::string& tag, const std::string& gameType) = 0;
    // The category's slots in game for the type.
    virtual std::vector<std::string> slotsOf(const std::string& category,
                                             const std::string& gameType) = 0;
    // A tag of the slot usable for the category, drawn uniformly; none when there is none.
    virtual std::optional<std::string> randomTag(const std::string& gameType,
                                                 const std::string& category,
                                                 const std::string& slot) = 0;
};

}  // namespace tulvane
