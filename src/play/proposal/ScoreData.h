#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tulvane {

class PlayCatalogue;

// The score of one proposed product in one category, against that category's wishes.
class ScoreData {
public:
    static constexpr std::int32_t START_SCORE = 2;
    static constexpr std::int32_t MAX_SCORE = 5;

    // 2, +1 for each wish the product carries, -1 for each wish whose slot it fills
    // with another tag, clamped to 0..5.
    void evaluateItem(const std::vector<std::string>& productTags,
                      const std::vector<std::string>& wishes, PlayCatalogue& catalogue);

    std::int32_t score() const { return score_; }
    void setScore(std::int32_t value) { score_ = value; }
    // The wishes the product met, in wish order.
    const std::vector<std::string>& met() const { return met_; }

private:
    std::int32_t score_ = 0;
    std::vector<std::string> met_;
};

}  // namespace tulvane
