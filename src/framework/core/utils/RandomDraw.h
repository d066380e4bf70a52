#pragma once

#include <cstdint>
#include <optional>

namespace tulvane {

// The random draws of the list, object and text helpers. They follow the rules of the
// game's shared math helpers (one uniform draw per call; an integer range includes both
// bounds, given in either order), so that those helpers can take them over here, in
// one place.
class RandomDraw {
  public:
    // Uniform in [0, 1). Seed -1 draws from the platform's uniform source; any other
    // seed draws from the shared seeded sequence, restarted at the seed when the seed
    // is positive.
    static double Rand(double seed = -1);
    // b + floor((1 + a - b) * Rand(seed)) after putting the larger bound in a: a uniform
    // int between the two bounds, both included.
    static int RangeInt(int a, int b = 0, double seed = -1);
    // b + (a - b) * Rand(seed): can equal b but never a.
    static double Range(double a, double b = 0, double seed = -1);
    // floor(count * r) with r from the platform's uniform source: an index below count.
    static std::int64_t Index(std::size_t count);

    // Forgets the shared seeded sequence.
    static void ResetForTests() { SeededState().reset(); }

  private:
    static std::optional<std::uint32_t>& SeededState();
};

}  // namespace tulvane
