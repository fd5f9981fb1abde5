#pragma once

// Arithmetic of the settings page's calculation range, without widgets: counts from spacings,
// spacing and coupling limits, the scaling of bounds too large for their fields and the
// take-back rule of the first lower bound. Values are in display units unless said otherwise.

namespace ConfigRange {

inline constexpr int MinCount = 2;          ///< fewest points of a row
inline constexpr int MaxCount = 2000;       ///< most points of a map row
inline constexpr double Coupling = 0.0001;  ///< least gap between a row's two bounds (internal units)

/// A closed interval [min, max] of a field's limits.
struct Limits {
    double min = 0, max = 0;
};

/// A row's two bounds.
struct Row {
    double lower = 0, upper = 0;
};

/// Rounds half to even (the count rule of a typed spacing).
double RoundHalfEven(double x);

/// Count of a row from its shown span and a typed spacing: span / spacing rounded half to even,
/// plus 1, held within MinCount..maxCount (a spacing of 0, negative or not a number gives maxCount).
int CountFromSpacing(double span, double spacing, int maxCount = MaxCount);

/// Spacing of `count` points over `span`; a count below MinCount counts as MinCount.
double SpacingOf(double span, int count);

/// Limits of a spacing field: the spacing of maxCount points up to the whole span.
Limits SpacingLimits(double shownLower, double shownUpper, int maxCount = MaxCount);

/// Upper limit of the lower-bound field (`max`) and lower limit of the upper-bound field (`min`),
/// from internal bounds and the row's display factor.
Limits CouplingLimits(Row internal, double factor);

/// Brings an internal row within its fields' outer limits (display units). A row inside its
/// limits is left alone. Otherwise both bounds are divided by the same power of 1000 until the row
/// fits; a lower bound below a lower limit of 0 becomes 0. The result always has lower < upper.
Row ScaleRowToLimits(Row internal, double factor, double lowerLimit, double upperLimit);

/// The first lower bound as taken back from its field: lowered by 1e-8 when it lies within 1e-8
/// of a whole number and not below it.
double TakeBackLowerX(double x);

}  // namespace ConfigRange
