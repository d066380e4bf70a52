/*
 * Rates a product's tags against a category's wishes and keeps the met ones, which
 * ProposalController then reveals to the player.
 */
#include "play/proposal/ScoreData.h"

#include <algorithm>
#include <optional>

#include "play/PlayCatalogue.h"

namespace tulvane {

// Example with three wishes: one is met, one has its slot filled by another tag and one slot is
// left bare, which gives 2 + 1 - 1 = 2.
void ScoreData::evaluateItem(const std::vector<std::string>& productTags,
                             const std::vector<std::string>& wishes, PlayCatalogue& catalogue) {
    std::int32_t score = START_SCORE;
    met_.clear();
    for (const std::string& wish : wishes) {
        if (std::find(productTags.begin(), productTags.end(), wish) != productTags.end()) {
            ++score;
            met_.push_back(wish);
            continue;
        }
        const std::optional<std::string> wishSlot = catalogue.slotOf(wish);
        // Two empty optionals compare equal, so without this test a wish with no slot would match
        // a product tag with no slot and cost a point.
        if (!wishSlot) continue;
        const bool sameSlot =
            std::any_of(productTags.begin(), productTags.end(),
                        [&](const std::string& tag) { return catalogue.slotOf(tag) == wishSlot; });
        if (sameSlot) --score;
    }
    score_ = std::clamp(score, 0, MAX_SCORE);
}

}  // namespace tulvane
