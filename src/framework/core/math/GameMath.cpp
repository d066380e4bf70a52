/*
 * Numeric helpers for easing, random draws, rounding, bit work, geometry and colour. Most easing
 * goes through Eerp, which uses getEerpFactor to fit a per-step factor to the elapsed dt. The
 * random helpers draw through Rand, apart from RandVariance, which reads the runtime's source
 * directly. The one shared state is the generator behind Rand, so a seeded draw also changes what
 * later unseeded draws from it return.
 */
#include "framework/core/math/GameMath.h"

#include <cmath>
#include <utility>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/debug/Debug.h"
#include "framework/core/math/Rounding.h"
#include "platform/runtime/Runtime.h"

namespace tulvane {

namespace {

double NaNToZero(double x) {
    return std::isnan(x) ? 0 : x;
}

}  // namespace

// --- clamping and easing -------------------------------------------------------------

double GameMath::Clamp(double num, double low, double high) {
    // The negated test also catches a NaN bound. The warning does not swap the bounds: 3 clamped
    // to low 5, high 1 returns 5.
    if (!(low <= high)) {
        Debug::Assert(false,
                      "GameMath.Clamp: minimum (" + Lang::NumberToText(low) +
                          ") should be smaller than maximum (" + Lang::NumberToText(high) + ")",
                      Debug::LEVEL_WARNING);
    }
    if (num < low) return low;
    if (num > high) return high;
    return num;
}

double GameMath::ClampSwap(double num, double low, double high) {
    if (low > high) std::swap(low, high);
    if (num < low) return low;
    if (num > high) return high;
    return num;
}

double GameMath::getEerpFactor(double factor, double dt) {
    if (dt == 1) return factor;
    // (1 - factor)^dt is the share of the gap left after dt steps. Factor 0.5 with dt 2 leaves
    // 0.25 and returns 0.75, the same as two single steps, so easing does not depend on frame
    // rate.
    return 1 - std::pow(1 - factor, dt);
}

double GameMath::Eerp(double start, double end, double factor, double dt, double tolerance) {
    // Ends the approach: a factor below 1 otherwise leaves a part of the gap at each step.
    if (tolerance > 0 && std::fabs(start - end) < tolerance) return end;
    return NaNToZero(start + (end - start) * getEerpFactor(factor, dt));
}

Point& GameMath::PointEerp(const Point& start, const Point& end, double factor, double dt,
                           Point& result, double tolerance) {
    // Both coordinates are computed before either is written, so result may be the same object as
    // start or end.
    const double x = Eerp(start.x, end.x, factor, dt, tolerance);
    const double y = Eerp(start.y, end.y, factor, dt, tolerance);
    result.x = x;
    result.y = y;
    return result;
}

Point GameMath::PointEerp(const Point& start, const Point& end, double factor, double dt,
                          double tolerance) {
    Point result;
    PointEerp(start, end, factor, dt, result, tolerance);
    return result;
}

double GameMath::MinStepEerp(double start, double end, double factor, double minStep, double dt) {
    const double step = (end - start) * getEerpFactor(factor, dt);
    // The minimum takes the sign of the step so that it moves toward the end. From 0 to 10 with
    // factor 0.1, minStep 2 and dt 1, the step is 1 and the minimum 2, so the result is 2.
    const double minimum = std::copysign(std::fabs(minStep * dt), step);
    const double distance = end - start;
    if (std::fabs(distance) < std::fabs(minimum)) return end;
    const double move = std::fabs(step) >= std::fabs(minimum) ? step : minimum;
    // Never past the end.
    const double result = std::fabs(move) >= std::fabs(distance) ? end : start + move;
    return NaNToZero(result);
}

double GameMath::LogEerp(double start, double end, double factor, double dt) {
    // Easing the logarithms gives steps of equal ratio: halfway from 1 to 100 is 10. Both ends
    // must be above 0.
    return std::exp(Eerp(std::log(start), std::log(end), factor, dt));
}

double GameMath::MidEerp(double start, double mid, double end, double factor) {
    if (start == mid || mid == end || start == end) return end;
    // k is chosen so that 0.5^k equals mid's share of the range, which puts factor 0.5 exactly on
    // mid. For 0, 25, 100 the share is 0.25 and k is 2. Mid must lie between the two ends.
    const double k = std::log((mid - start) / (end - start)) / std::log(0.5);
    return NaNToZero(start + std::pow(factor, k) * (end - start));
}

double GameMath::Lerp(double startNum, double endNum, double change) {
    // Moves by a fixed amount, not a share of the gap, and the sign of change is ignored: from 10
    // toward 4 with change -1 gives 9.
    const double step = std::fabs(change);
    if (std::fabs(endNum - startNum) < step) return endNum;
    return endNum > startNum ? startNum + step : startNum - step;
}

double GameMath::Asymptote(double input, double control, double target, double start) {
    // For a positive control the share rises toward 1 without a hard stop: control 5 gives 0.5 at
    // input 5 and 0.75 at input 15.
    return Eerp(start, target, input / (input + control));
}

double GameMath::MapToWeightedBalance(double input, double controlVariable,
                                      double balanceExponent) {
    // A control of 0.5 makes the exponent 1 and leaves input unchanged. With balanceExponent 2,
    // control 0 squares the input and control 1 takes its square root.
    return std::pow(input, std::pow(balanceExponent, 2 * (0.5 - controlVariable)));
}

double GameMath::BasicMap(double input, double low, double high) {
    return low + (high - low) * Clamp(input, 0, 1);
}

// --- random numbers --------------------------------------------------------------------

Prng& GameMath::SharedPrng() {
    if (!sPrng) sPrng = std::make_unique<Prng>(1);
    return *sPrng;
}

double GameMath::Rand(double seed) {
    // A seed of -1 selects the runtime's source. A positive seed restarts the shared generator
    // before drawing; 0 and other negative seeds continue its sequence.
    if (seed == -1) return platform::Runtime::random().next();
    Prng& prng = SharedPrng();
    if (seed > 0) prng.setSeed(seed);
    return prng.nextDouble();
}

bool GameMath::RandBool(double trueChance, double seed) {
    return Rand(seed) < trueChance;
}

double GameMath::RandRange(double a, double b, double seed) {
    // A draw of 0 gives b and draws near 1 approach a, so the bounds may come in either order.
    return b + (a - b) * Rand(seed);
}

double GameMath::RandZeroMean(double magnitude, double seed) {
    return Rand(seed) * 2 * magnitude - magnitude;
}

std::int32_t GameMath::RandRangeInt(std::int32_t a, std::int32_t b, double seed) {
    if (b > a) std::swap(a, b);
    // The extra 1 makes both ends reachable: for 1 to 6 the span is 6, and a draw of 0.5 gives 1 +
    // 3 = 4. Starting from 1.0 keeps the sum in double, where a wide range cannot overflow.
    const double span = 1.0 + a - b;
    return Lang::ToInt32(b + std::floor(span * Rand(seed)));
}

double GameMath::RandRangeLog(double a, double b, double seed) {
    // Uniform in the logarithm: between 1 and 100, values below 10 are as likely as those above.
    // Both bounds must be above 0.
    return std::exp(RandRange(std::log(a), std::log(b), seed));
}

double GameMath::RandVariance(double base, double percentage) {
    const double r = platform::Runtime::random().next();
    // A percentage of 0.2 scales base by a factor between 0.8 and 1.2.
    return base * (1 + r * 2 * percentage - percentage);
}

// --- numbers ---------------------------------------------------------------------------

double GameMath::FixNum(double x) {
    return NaNToZero(x);
}

void GameMath::FixPoint(Point& pt) {
    pt.x = FixNum(pt.x);
    pt.y = FixNum(pt.y);
}

// Factors run from the constant term upward: {1, 2, 3} at base 2 gives 1 + 4 + 12 = 17. An empty
// list gives 0.
double GameMath::Polynomial(double base, const std::vector<double>& factors) {
    double sum = 0;
    double power = 1;
    for (double factor : factors) {
        sum += factor * power;
        power *= base;
    }
    return sum;
}

double GameMath::NormalizeScalar(double num, double len) {
    return num > 0 ? len : -len;
}

std::int32_t GameMath::Goodmod(std::int32_t num, std::int32_t base) {
    // A remainder by 0 has no value; it reads as 0. 64 bits keep INT_MIN % -1 defined.
    if (base == 0) return 0;
    // The C++ remainder takes the sign of num, so -1 with base 5 gives -1; adding the base turns
    // it into 4.
    std::int64_t r = static_cast<std::int64_t>(num) % base;
    if (r < 0) r += base;
    return Lang::ToInt32(static_cast<double>(r));
}

std::int32_t GameMath::Loop(std::int32_t num, std::int32_t low, std::int32_t high) {
    // Wraps into low..high with both ends included: for 1..7, 8 becomes 1 and 0 becomes 7. Working
    // in double keeps the differences from overflowing.
    const std::int32_t offset = Lang::ToInt32(static_cast<double>(num) - low);
    const std::int32_t range = Lang::ToInt32(static_cast<double>(high) + 1 - low);
    return Lang::ToInt32(static_cast<double>(Goodmod(offset, range)) + low);
}

double GameMath::GoodRound(double num, std::int32_t digits) {
    if (digits > 0) {
        const double scale = std::pow(10.0, digits);
        return RoundHalfUp(num * scale) / scale;
    }
    // Zero or negative digits round to whole units of a power of ten: 1234 with -2 has unit 100
    // and gives 1200.
    const double unit = std::pow(10.0, -static_cast<double>(digits));
    return RoundHalfUp(num / unit) * unit;
}

double GameMath::BetterRound(double num, double percentageOfDigits) {
    // Rounds away a share of the number's digits: 1234 at 0.5 gives log10 about 3.09, k = 2 and
    // the result 1200. The logarithm needs num above 0.
    const std::int32_t k = Lang::ToInt32(std::ceil(std::log10(num) * percentageOfDigits));
    return GoodRound(num, Lang::ToInt32(-static_cast<double>(k)));
}

double GameMath::MagMin(double a, double b) {
    return std::fabs(b) < std::fabs(a) ? b : a;
}

double GameMath::MagMax(double a, double b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

bool GameMath::InRange(double num, double low, double high) {
    return low <= num && num <= high;
}

double GameMath::CeilToBase(double num, double base) {
    return std::ceil(num / base) * base;
}

double GameMath::FloorToBase(double num, double base) {
    return std::floor(num / base) * base;
}

int GameMath::SortValueCompare(double value1, double value2) {
    // Larger values sort first.
    if (value1 > value2) return -1;
    if (value1 == value2) return 0;
    return 1;
}

int GameMath::SortExistsCompare(const Value& value1, const Value& value2) {
    // Puts present values before absent ones; two present or two absent values compare equal.
    return (value1.isNone() ? 0 : -1) + (value2.isNone() ? 0 : 1);
}

bool GameMath::signsMatch(double a, double b) {
    return (a < 0 && b < 0) || (a > 0 && b > 0);
}

double GameMath::Square(double x) {
    return x * x;
}

std::int32_t GameMath::Factorial(std::int32_t num) {
    // Unsigned arithmetic makes overflow wrap instead of being undefined. 12! is the last exact
    // result; inputs of 1 or less give 1.
    std::uint32_t product = 1;
    for (std::int32_t i = num; i > 1; --i) product *= static_cast<std::uint32_t>(i);
    return static_cast<std::int32_t>(product);
}

bool GameMath::isPowerOfTwo(std::uint32_t num) {
    // Subtracting 1 from a power of two clears its only set bit and sets those below: 8 & 7 is 0.
    // Zero would pass that test too, hence the first check.
    return num != 0 && (num & (num - 1)) == 0;
}

std::uint32_t GameMath::ceilPowerOfTwo(std::uint32_t num) {
    // Decrementing first keeps an exact power as it is: 8 becomes 7, then 8 again, while 5 becomes
    // 4, fills to 7 and gives 8. Zero and values above 2^31 wrap around to 0.
    --num;
    num |= num >> 1;
    num |= num >> 2;
    num |= num >> 4;
    num |= num >> 8;
    num |= num >> 16;
    return num + 1;
}

std::uint32_t GameMath::floorPowerOfTwo(std::uint32_t num) {
    if (num == 0) return 1;
    std::uint32_t power = 1;
    while (num >>= 1) power <<= 1;
    return power;
}

std::uint32_t GameMath::roundPowerOfTwo(std::uint32_t num) {
    const std::uint32_t f = floorPowerOfTwo(num);
    if (f == num || num == 0) return f;
    return f << 1;
}

std::uint32_t GameMath::CountBits(std::uint32_t num) {
    // Adds neighbouring bits into pairs, then nibbles, then bytes, all in parallel: 1011 becomes
    // pair counts 1 and 2, then 3. The two shifts gather the byte counts in the low byte, and the
    // mask keeps six bits, enough for 32.
    std::uint32_t x = (num & 0x55555555u) + ((num >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x & 0x0F0F0F0Fu) + ((x >> 4) & 0x0F0F0F0Fu);
    x += x >> 8;
    x += x >> 16;
    return x & 0x3Fu;
}

// --- geometry --------------------------------------------------------------------------

double GameMath::DistSqBetween(double x, double y, double x2, double y2) {
    const double dx = x2 - x;
    const double dy = y2 - y;
    return dx * dx + dy * dy;
}

double GameMath::DistSqBetweenPoints(const Point& p1, const Point& p2) {
    return DistSqBetween(p1.x, p1.y, p2.x, p2.y);
}

void GameMath::SetMaxLength(Point& pt, double val) {
    // Only shortens: a point already within val keeps its length.
    if (pt.length() > val) pt.normalize(val);
}

std::int32_t GameMath::GetAngleDiff(double angle2, double angle1) {
    // Gives angle2 - angle1 by the shorter way round, in whole degrees. For angle2 350 and angle1
    // 10, d is 20 and e is 340, so the result is -20. Opposite directions tie at 180 and return
    // +180.
    const std::int32_t d = Goodmod(Lang::ToInt32(angle1 - angle2), 360);
    const std::int32_t e = Goodmod(-d, 360);
    return d < e ? -d : e;
}

void GameMath::SetCirclePoint(Point& pt, double pointNum, double totalPoints, double distanceMult) {
    // Point 0 lies on the positive x axis at distanceMult; with totalPoints 4, point 1 is a
    // quarter turn further, on the positive y axis.
    const double angle = TWO_PI * pointNum / totalPoints;
    pt.x = distanceMult * std::cos(angle);
    pt.y = distanceMult * std::sin(angle);
}

// --- colour ----------------------------------------------------------------------------

GameMath::Hsv GameMath::RgbToHsv(double r, double g, double b) {
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    Hsv out;
    out.v = max;
    out.s = max == 0 ? 0 : (max - min) / max;
    // A grey has no hue, and its zero range would be a divisor below.
    if (out.s <= 0) return out;
    const double range = max - min;
    const double rc = (max - r) / range;
    const double gc = (max - g) / range;
    const double bc = (max - b) / range;
    double h;
    // Hue is counted in sixths of the circle, from 0 at red, 2 at green and 4 at blue. Pure green
    // gives 2 + 1 - 1 = 2, stored as 1/3.
    if (r == max) {
        h = bc - gc;
    } else if (g == max) {
        h = 2 + rc - bc;
    } else {
        h = 4 + gc - rc;
    }
    h /= 6;
    // Reds leaning toward blue come out negative: (1, 0, 0.5) gives -1/12, which wraps to 11/12.
    if (h < 0) h += 1;
    out.h = h;
    return out;
}

GameMath::Rgb GameMath::HsvToRgb(double h, double s, double v) {
    h = Clamp(h, 0, 1) * 6;
    s = Clamp(s, 0, 1);
    v = Clamp(v, 0, 1);
    // A NaN hue falls into the first sector rather than into an undefined cast.
    const double sector = Clamp(std::floor(h), 0, 5);
    const int i = std::isnan(sector) ? 0 : static_cast<int>(sector);
    // Hue 1 stays in sector 5 with f = 1, which makes q equal p and yields the same colour as hue
    // 0.
    const double f = h - i;
    // Within a sector p is the lowest channel and v the highest, while q falls from v to p and t
    // rises from p to v.
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

GameMath::Hsv GameMath::ColorTransformToHsv(const ColorTransform& colorTransform) {
    // The colour is read from the offsets alone; multipliers and alpha play no part.
    return RgbToHsv(colorTransform.redOffset / 255, colorTransform.greenOffset / 255,
                    colorTransform.blueOffset / 255);
}

ColorTransform GameMath::HsvToColorTransform(double h, double s, double v) {
    const Rgb rgb = HsvToRgb(h, s, v);
    ColorTransform out;
    // Scaling by 255.999 before the floor gives 256 nearly equal steps: 1 maps to 255 and cannot
    // reach 256, and 0.5 maps to 127.
    out.redOffset = std::floor(rgb.r * 255.999);
    out.greenOffset = std::floor(rgb.g * 255.999);
    out.blueOffset = std::floor(rgb.b * 255.999);
    return out;
}

}  // namespace tulvane
