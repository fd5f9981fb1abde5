#pragma once

// Limit of a slowly converging series from a few of its partial sums (sequence acceleration).
// Used by the image series of the layered solver, whose partial sums over successive pass counts
// converge linearly (geometric ratio times a slowly varying factor, often alternating).

namespace Multilayer {

/// Levin's t-transform of the partial sums s[0..n-1] (terms s[m] - s[m-1], s[0] the first term),
/// with all n sums; s[n-1] when n < 3, when a term is zero or when the result is not finite.
double LevinT(const double* s, int n);

/// Safeguarded limit of the partial sums s[0..n-1]: the Levin estimate from all n sums and the
/// last partial sum, weighted by the inverse squares of their error estimates (the change of the
/// Levin estimate from n - 1 sums; the geometric tail of the last sum). Continuous in the sums;
/// the last partial sum when fewer than four sums are given.
double SeriesLimit(const double* s, int n);

/// SeriesLimit as weights of the partial sums (limit = Σ weights[m]·s[m], the weights summing to 1),
/// to extrapolate a companion series whose terms follow those of s.
void SeriesLimitWeights(const double* s, int n, double* weights);

/// Gradient of SeriesLimit by the partial sums s[0..n-1] (the unit vector of the last sum where it
/// does not extrapolate): the derivative of the limit by a parameter of the series is
/// Σ gradient[m]·(partial sums of the derived series)[m].
void SeriesLimitGradient(const double* s, int n, double* gradient);

}  // namespace Multilayer
