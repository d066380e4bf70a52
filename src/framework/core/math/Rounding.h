#pragma once

#include <cmath>

namespace tulvane {

// Half up means toward plus infinity, also for negative halves (std::round goes away
// from zero); the fraction is taken exactly rather than by adding 0.5, which would
// round 0.49999999999999994 and large odd whole numbers up.
inline double RoundHalfUp(double x) {
    const double fl = std::floor(x);
    return x - fl >= 0.5 ? fl + 1 : fl;
}

}  // namespace tulvane
