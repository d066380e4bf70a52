#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/datatypes/Point.h"
#include "framework/core/datatypes/Value.h"
#include "framework/core/math/ColorTransform.h"
#include "framework/core/math/Prng.h"

namespace tulvane {

// Numeric helpers shared by the whole game. Every random draw of play goes through
// the Rand family here: seed -1 (the default) draws from the platform's uniform
// source, any other seed from the one shared seeded generator.
class GameMath {
public:
    static constexpr double RADIANS_TO_DEGREES = 57.29577951308232;
    static constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;
    static constexpr double INCHES_TO_CENTIMETERS = 2.54;
    // Kept at this value, not the full reciprocal of 2.54.
    static constexpr double CENTIMETERS_TO_INCHES = 0.39370078740157;
    static constexpr double DAY_IN_SECONDS = 86400;
    static constexpr double HOUR_IN_SECONDS = 3600;
    static constexpr double HALF_PI = 1.5707963267948966;
    static constexpr double QUARTER_PI = 0.7853981633974483;
    static constexpr double TWO_PI = 6.283185307179586;
    static constexpr double THREE_QUARTER_PI = 2.356194490192345;

    struct Hsv {
        double h = 0, s = 0, v = 0;
    };
    struct Rgb {
        double r = 0, g = 0, b = 0;
    };

    // --- clamping and easing ---------------------------------------------------------

    // low below the range, high above it, else num (NaN passes through). Warns when
    // low > high, then applies the same rule.
    static double Clamp(double num, double low, double high);
    // Clamp with the bounds put in order first, without a warning.
    static double ClampSwap(double num, double low, double high);
    // Eases from start toward end by the fraction `factor` per unit of dt, so that the
    // distance covered does not depend on how dt is split; NaN gives 0.
    static double Eerp(double start, double end, double factor, double dt = 1,
                       double tolerance = 0);
    static double getEerpFactor(double factor, double dt = 1);
    // Eerp on both coordinates into `result` (which may be `start`); returns result.
    static Point& PointEerp(const Point& start, const Point& end, double factor, double dt,
                            Point& result, double tolerance = 0);
    // Eerp on both coordinates into a new point.
    static Point PointEerp(const Point& start, const Point& end, double factor, double dt = 1,
                           double tolerance = 0);
    static double MinStepEerp(double start, double end, double factor, double minStep,
                              double dt = 1);
    static double LogEerp(double start, double end, double factor, double dt = 1);
    static double MidEerp(double start, double mid, double end, double factor);
    static double Lerp(double startNum, double endNum, double change);
    static double Asymptote(double input, double control, double target, double start = 0);
    static double MapToWeightedBalance(double input, double controlVariable,
                                       double balanceExponent = 5);
    static double BasicMap(double input, double low, double high);

    // --- random numbers ----------------------------------------------------------------

    // Uniform in [0, 1). A positive seed restarts the shared sequence at that seed;
    // 0 and negative seeds other than -1 continue it.
    static double Rand(double seed = -1);
    static bool RandBool(double trueChance = 0.5, double seed = -1);
    // b + (a - b) x Rand: can equal b, never a.
    static double RandRange(double a, double b = 0, double seed = -1);
    // In [-magnitude, magnitude).
    static double RandZeroMean(double magnitude, double seed = -1);
    // Uniform over the ints between the bounds, both included, in either order; one draw.
    static std::int32_t RandRangeInt(std::int32_t a, std::int32_t b = 0, double seed = -1);
    static double RandRangeLog(double a, double b = 0, double seed = -1);
    // base x (1 +- percentage), always from the platform's source.
    static double RandVariance(double base, double percentage);
    // One of the arguments, each equally likely.
    template <class T, class... Rest>
    static T PickRandom(T first, Rest... rest) {
        const T values[] = {first, static_cast<T>(rest)...};
        constexpr std::int32_t count = 1 + static_cast<std::int32_t>(sizeof...(Rest));
        return values[std::clamp(RandRangeInt(count - 1), 0, count - 1)];
    }

    // --- numbers ----------------------------------------------------------------------

    // 0 for NaN, else x.
    static double FixNum(double x);
    static void FixPoint(Point& pt);
    // The sum of factors[i] x base^i.
    static double Polynomial(double base, const std::vector<double>& factors);
    // len for num > 0, else -len (zero counts as negative).
    static double NormalizeScalar(double num, double len = 1);
    // The remainder of num / base moved into 0 .. base - 1; 0 when base is 0.
    static std::int32_t Goodmod(std::int32_t num, std::int32_t base);
    // Wraps num into low .. high.
    static std::int32_t Loop(std::int32_t num, std::int32_t low, std::int32_t high);
    // Rounds half up to `digits` decimals (negative digits: tens, hundreds, ...).
    static double GoodRound(double num, std::int32_t digits);
    static double BetterRound(double num, double percentageOfDigits);
    static double MagMin(double a, double b);
    static double MagMax(double a, double b);
    static bool InRange(double num, double low, double high);
    static double CeilToBase(double num, double base);
    static double FloorToBase(double num, double base);
    // A descending order: -1 when value1 > value2, 0 when equal, else 1.
    static int SortValueCompare(double value1, double value2);
    // Present values before absent ones.
    static int SortExistsCompare(const Value& value1, const Value& value2);
    static bool signsMatch(double a, double b);
    static double Square(double x);
    // Wraps at 32 bits; 1 for num <= 1.
    static std::int32_t Factorial(std::int32_t num);
    static bool isPowerOfTwo(std::uint32_t num);
    // 0 for 0 and above 2^31.
    static std::uint32_t ceilPowerOfTwo(std::uint32_t num);
    // 1 for 0.
    static std::uint32_t floorPowerOfTwo(std::uint32_t num);
    static std::uint32_t roundPowerOfTwo(std::uint32_t num);
    static std::uint32_t CountBits(std::uint32_t num);

    // --- geometry ---------------------------------------------------------------------

    static double DistSqBetween(double x, double y, double x2, double y2);
    static double DistSqBetweenPoints(const Point& p1, const Point& p2);
    // Shortens the vector to at most val, direction kept.
    static void SetMaxLength(Point& pt, double val);
    // The signed shortest turn from angle1 to angle2 in whole degrees, -179 .. 180.
    static std::int32_t GetAngleDiff(double angle2, double angle1);
    static void SetCirclePoint(Point& pt, double pointNum, double totalPoints, double distanceMult);

    // --- colour -----------------------------------------------------------------------

    // Channels in 0 .. 1.
    static Hsv RgbToHsv(double r, double g, double b);
    static Rgb HsvToRgb(double h, double s, double v);
    static Hsv ColorTransformToHsv(const ColorTransform& colorTransform);
    static ColorTransform HsvToColorTransform(double h, double s, double v);

    // Test isolation: forgets the shared seeded generator.
    static void ResetForTests() { sPrng.reset(); }

private:
    // Made with state 1 on the first seeded draw, then kept for the process.
    static Prng& SharedPrng();

    static inline std::unique_ptr<Prng> sPrng;
};

}  // namespace tulvane
