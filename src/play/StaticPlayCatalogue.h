/*
 * Answers the play controllers' questions about products, tags and slots while they draw offers,
 * wishes and rounds. Slot and random tag come back as optionals, so a caller must be ready for
 * none, as drawWishes() in ProposalController is when it skips such a tag or slot.
 */
#pragma once

#include "play/PlayCatalogue.h"

namespace tulvane {

// The catalogue of the loaded static rows (products, categories, slots and tags).
class StaticPlayCatalogue final : public PlayCatalogue {
public:
    std::vector<std::string> productsOf(const std::string& category) override;
    std::vector<std::string> tagsOf(const std::string& product) override;
    std::optional<std::string> slotOf(const std::string& tag) override;
    bool tagExcluded(const std::string& tag, const std::string& gameType) override;
    std::vector<std::string> slotsOf(const std::string& category,
                                     const std::string& gameType) override;
    std::optional<std::string> randomTag(const std::string& gameType, const std::string& category,
                                         const std::string& slot) override;
};

}  // namespace tulvane
