/*
 * Works out how many points or what spacing a span takes, and fits ranges to limits given in
 * scaled units. The functions share no state; limits are divided by the factor to get back to the
 * row's own units.
 */
#include "ConfigRange.h"

#include <algorithm>
#include <cmath>

namespace ConfigRange {

double RoundHalfEven(double x)
{
    // Ties go to the even neighbour: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 4.
    if (std::abs(x - std::trunc(x)) == 0.5) return 2.0 * std::round(x / 2.0);
    return std::round(x);
}

int CountFromSpacing(double span, double spacing, int maxCount)
{
    maxCount = std::max(maxCount, MinCount);
    span = std::abs(span);
    if (!(spacing > 0) || !std::isfinite(span)) return maxCount;
    const double steps = RoundHalfEven(span / spacing);
    // Compared as a double, since a huge quotient would overflow the cast to int. A span of 10 at
    // spacing 3 gives 3 steps, hence 4 points before clamping.
    if (!(steps < maxCount)) return maxCount;
    return std::clamp(static_cast<int>(steps) + 1, MinCount, maxCount);
}

double SpacingOf(double span, int count) { return span / (std::max(count, MinCount) - 1); }

Limits SpacingLimits(double shownLower, double shownUpper, int maxCount)
{
    const double span = shownUpper - shownLower;
    return {span / (std::max(maxCount, MinCount) - 1), span};
}

Limits CouplingLimits(Row internal, double factor)
{
    return {(internal.lower + Coupling) * factor, (internal.upper - Coupling) * factor};
}

namespace {

bool Exceeds(double bound, double factor, double limit) { return std::abs(bound * factor) > std::abs(limit); }

}  // namespace

Row ScaleRowToLimits(Row r, double factor, double lowerLimit, double upperLimit)
{
    const double span = r.upper - r.lower;
    if (lowerLimit >= 0 && r.lower * factor < lowerLimit) r.lower = lowerLimit / factor;
    // Bounded: twelve divisions by 1000 bring any finite field value below 1e-8 of its limit.
    for (int i = 0; i < 12; ++i) {
        const bool lowOut = lowerLimit < 0 && Exceeds(r.lower, factor, lowerLimit);
        const bool highOut = Exceeds(r.upper, factor, upperLimit);
        if (!lowOut && !highOut) break;
        if (std::max(std::abs(r.lower), std::abs(r.upper)) <= 1e-8) break;
        // Both ends shrink together, which keeps their ratio.
        r.lower /= 1000;
        r.upper /= 1000;
    }
    // Raising the lower end can close the row; it reopens with its former span, cut at the upper
    // limit.
    if (!(r.lower < r.upper)) {
        const double gap = span > 0 ? span : 2 * Coupling;
        r.upper = std::min(r.lower + gap, upperLimit / factor);
        if (!(r.lower < r.upper)) r.lower = r.upper - Coupling;
    }
    return r;
}

double TakeBackLowerX(double x)
{
    const double whole = std::nearbyint(x);  // to nearest, ties to even in the default mode
    const double d = x - whole;
    if (d >= 0 && d <= 1e-8) return x - 1e-8;
    return x;
}

}  // namespace ConfigRange
