#pragma once

#include <cstdint>
#include <string>

namespace tulvane {

// The per-difficulty numbers of both mini-games. An unknown difficulty is reported as
// an error and yields 0.
class PlayBalance {
public:
    static constexpr std::int32_t PROPOSAL_MAX_LIKES = 3;

    static double SpeedStartingTime(const std::string& difficulty, std::int32_t categories);
    static double SpeedTimeLost(const std::string& difficulty);
    static double SpeedTimeGained(const std::string& difficulty);
    static std::int32_t ProposalStartingProposals(const std::string& difficulty,
                                                  std::int32_t categories);
    static std::int32_t ProposalNumProducts(const std::string& difficulty);
    // Whether the difficulty is one of the three; unknown ones are not reported.
    static bool IsKnownDifficulty(const std::string& difficulty);

private:
    // The value for "easy", "medium" or "hard"; else the report and 0.
    static double ByDifficulty(const std::string& difficulty, double easy, double medium,
                               double hard);
};

}  // namespace tulvane
