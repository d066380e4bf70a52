#pragma once

#include <cstdint>

namespace tulvane {

// The minimal standard linear congruential generator (multiplier 16807, modulus
// 2^31 - 1). It serves only draws that a caller asks to be repeatable by a seed; every
// other draw comes from the platform's uniform source.
class Prng {
public:
    static constexpr std::uint32_t kMultiplier = 16807;
    static constexpr std::uint32_t kModulus = 2147483647;

    // The seed is stored as a 32-bit unsigned integer (fraction dropped, wrapped).
    explicit Prng(double seed = 1);

    std::uint32_t seed() const { return state_; }
    void setSeed(double seed);

    // Advances and returns the new state.
    std::uint32_t nextInt();
    // Advances and returns state / (2^31 - 1): strictly between 0 and 1 for a state in
    // 1 .. 2^31 - 2.
    double nextDouble();
    // Advances once; roughly uniform over min .. max, as a 32-bit unsigned integer.
    std::uint32_t nextIntRange(double min, double max);
    // Advances once; min + (max - min) x the draw.
    double nextDoubleRange(double min, double max);

private:
    void advance();

    std::uint32_t state_;
};

}  // namespace tulvane
