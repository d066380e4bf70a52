/*
 * Draws from the platform's uniform source or from one seeded state that all seeded callers share
 * and advance. RangeInt and Range take their draw from Rand; Index goes to the platform source
 * directly.
 */
#include "framework/core/utils/RandomDraw.h"

#include <cmath>

#include "framework/core/datatypes/Lang.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {
// The minimal-standard multiplicative generator: state * 16807 mod (2^31 - 1).
constexpr std::uint64_t kMultiplier = 16807;
constexpr std::uint64_t kModulus = 2147483647;
}  // namespace

std::optional<std::uint32_t>& RandomDraw::SeededState() {
    static std::optional<std::uint32_t> state;
    return state;
}

double RandomDraw::Rand(double seed) {
    if (seed == -1) return platform::Runtime::random().next();
    auto& state = SeededState();
    // Reached without a positive seed, for example with 0 as the very first seed: the sequence
    // then starts from 1.
    if (!state) state = 1;
    // A positive seed restarts the sequence at each call, so seed 1 gives 16807 / 2147483647 every
    // time.
    if (seed > 0) state = Lang::ToUint32(seed);
    *state = static_cast<std::uint32_t>(*state * kMultiplier % kModulus);
    return static_cast<double>(*state) / static_cast<double>(kModulus);
}

// With bounds 3 and 1 the span is 3, and a draw of 0.5 gives 1 + floor(1.5) = 2.
int RandomDraw::RangeInt(int a, int b, double seed) {
    if (b > a) std::swap(a, b);
    const double span = 1.0 + static_cast<double>(a) - static_cast<double>(b);
    return Lang::ToInt32(static_cast<double>(b) + std::floor(span * Rand(seed)));
}

double RandomDraw::Range(double a, double b, double seed) {
    return b + (a - b) * Rand(seed);
}

std::int64_t RandomDraw::Index(std::size_t count) {
    return static_cast<std::int64_t>(
        std::floor(static_cast<double>(count) * platform::Runtime::random().next()));
}

}  // namespace tulvane
