#include "framework/core/math/Prng.h"

#include <cmath>

#include "framework/core/datatypes/Lang.h"

namespace tulvane {

Prng::Prng(double seed) : state_(Lang::ToUint32(seed)) {}

void Prng::setSeed(double seed) {
    state_ = Lang::ToUint32(seed);
}

void Prng::advance() {
    // The product stays below 2^47, so 64 bits hold it exactly.
    const std::uint64_t product = static_cast<std::uint64_t>(state_) * kMultiplier;
    state_ = static_cast<std::uint32_t>(product % kModulus);
}

std::uint32_t Prng::nextInt() {
    advance();
    return state_;
}

double Prng::nextDouble() {
    advance();
    return static_cast<double>(state_) / kModulus;
}

std::uint32_t Prng::nextIntRange(double min, double max) {
    const double low = min - 0.4999;
    const double high = max + 0.4999;
    const double x = low + (high - low) * nextDouble();
    // Half up: toward plus infinity, also for negative halves.
    const double fl = std::floor(x);
    return Lang::ToUint32(x - fl >= 0.5 ? fl + 1 : fl);
}

double Prng::nextDoubleRange(double min, double max) {
    return min + (max - min) * nextDouble();
}

}  // namespace tulvane
