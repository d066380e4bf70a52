/*
 * Holds the tuning numbers as one easy, medium and hard value per question, with ByDifficulty
 * picking among them.
 */
#include "play/PlayBalance.h"

#include "framework/core/debug/Debug.h"

namespace tulvane {

// Names match exactly, case included. A name added here must also be added to IsKnownDifficulty,
// or PlayArbiter refuses its visits.
double PlayBalance::ByDifficulty(const std::string& difficulty, double easy, double medium,
                                 double hard) {
    if (difficulty == "easy") return easy;
    if (difficulty == "medium") return medium;
    if (difficulty == "hard") return hard;
    Debug::Error("invalid difficulty " + difficulty);
    return 0;
}

bool PlayBalance::IsKnownDifficulty(const std::string& difficulty) {
    return difficulty == "easy" || difficulty == "medium" || difficulty == "hard";
}

double PlayBalance::SpeedStartingTime(const std::string& difficulty, std::int32_t categories) {
    // Three categories give 25 on easy, 20 on medium and 10 on hard.
    return ByDifficulty(difficulty, 10 + 5.0 * categories, 8 + 4.0 * categories,
                        4 + 2.0 * categories);
}

double PlayBalance::SpeedTimeLost(const std::string& difficulty) {
    return ByDifficulty(difficulty, 2, 3, 5);
}

double PlayBalance::SpeedTimeGained(const std::string& difficulty) {
    return ByDifficulty(difficulty, 6, 4, 2);
}

std::int32_t PlayBalance::ProposalStartingProposals(const std::string& difficulty,
                                                    std::int32_t categories) {
    // Two categories give 15, 12 and 7 proposals. The formulas yield whole numbers, so the cast
    // drops no fraction.
    return static_cast<std::int32_t>(
        ByDifficulty(difficulty, 5 + 5.0 * categories, 4 + 4.0 * categories, 3 + 2.0 * categories));
}

std::int32_t PlayBalance::ProposalNumProducts(const std::string& difficulty) {
    return static_cast<std::int32_t>(ByDifficulty(difficulty, 10, 14, 18));
}

}  // namespace tulvane
