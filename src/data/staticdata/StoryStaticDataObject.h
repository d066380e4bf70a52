#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/StaticDataObject.h"

namespace tulvane {

class ClientStaticDataObject;
class LocationStaticDataObject;

// One step of the story: a visit with the client of its location, played as one of the
// mini-games with a difficulty and a list of categories. The id is the step's order.
class StoryStaticDataObject : public StaticDataObject {
public:
    static inline const std::string KEY = "story";

    static std::shared_ptr<StoryStaticDataObject> Get(std::int32_t id);
    static std::vector<std::shared_ptr<StoryStaticDataObject>> GetAll();
    // The highest order; held once found, found again while there is no step.
    static std::int32_t LastOrder();
    static void ResetForTests();

    std::int32_t order() const;
    std::shared_ptr<LocationStaticDataObject> location() const;
    std::shared_ptr<ClientStaticDataObject> client() const;
    std::string playType() const { return getText("playType"); }
    std::string difficulty() const { return getText("difficulty"); }
    std::string quote() const { return getText("quote"); }
    std::string cutsceneQuote() const { return quote(); }
    std::string name() const { return getText("name"); }
    std::string cutsceneImageUrl() const;
    std::int32_t proposals() const { return getWholeNumber("proposals"); }
    std::int32_t time() const { return getWholeNumber("time"); }
    // The step's category ids, made on first use and then held. With live data off,
    // one to three categories in game for the step's mini-game, drawn once.
    const std::vector<std::string>& categories() const;
    bool isLocationStart() const { return otherLocation(order() - 1); }
    bool isLocationFinish() const { return otherLocation(order() + 1); }

private:
    std::int32_t locationOrder() const { return getWholeNumber("location"); }
    // No step of that order, or one in another location.
    bool otherLocation(std::int32_t neighbour) const;

    mutable std::optional<std::vector<std::string>> mCategories;
    static inline std::int32_t sLastOrder = 0;
};

}  // namespace tulvane
