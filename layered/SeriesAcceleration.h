#pragma once

// Limit of a slowly converging series from a few of its partial sums (sequence acceleration).
// Used by the image series of the layered solver, whose partial sums over successive pass counts
// converge linearly (geometric ratio times a slowly varying factor, often alternating).

namespace Multilayer {

/// Levin's t-transform of the partial sums s[0..n-1] (terms s[m] - s[m-1], s[0] the first term),
/// with all n sums; s[n-1] when n < 3, when a term is zero or when the result is not finite.
double LevinT(const double* s, int n);

/// Safeguarded limit of the partial sums s[0..n-1]: the Levin estimate from all n sums when it
/// agrees with the estimate from the first n - 1 within the geometric tail estimate of the last
/// partial sum; otherwise the last partial sum. Needs at least four sums to extrapolate.
double SeriesLimit(const double* s, int n);

/// Gradient of SeriesLimit by the partial sums s[0..n-1] (the unit vector of the last sum where it
/// does not extrapolate): the derivative of the limit by a parameter of the series is
/// Σ gradient[m]·(partial sums of the derived series)[m].
void SeriesLimitGradient(const double* s, int n, double* gradient);

}  // namespace Multilayer
