#pragma once

// Natural cubic spline through measured points, continued by straight lines beyond the first and
// the last knot. Knot arrays are used 1-based (element 0 exists and is not used).

#include <span>
#include <vector>

namespace FitMath {

/// x1[i+1] - x1[i].
double Diff(const std::vector<double>& x1, int i);

/// 0 left of x1[1], i for x1[i] <= x < x1[i+1], n at or right of x1[n] (knots increasing).
int Intervall(int n, const std::vector<double>& x1, double x);

/// Solves the symmetric tridiagonal system udiag[i] w[i-1] + diag[i] w[i] + udiag[i+1] w[i+1] =
/// right[i] for w[n..m] (no pivoting). False, with w untouched, on a zero or non-finite pivot.
bool TriDiag(int n, int m, const std::vector<double>& udiag, const std::vector<double>& diag,
             const std::vector<double>& right, std::vector<double>& w);

/// Coefficients of the natural spline through (x1[i], y1[i]), i = 1..n: on interval i,
/// S = D[i] + C[i] u + B[i] u^2 + A[i] u^3 with u = x - x1[i]; D becomes y1. M1 and Mn, when given,
/// are the spline's second derivatives at the first and the last knot in place of the natural 0.
/// False, with A..D untouched, for n < 3, too short arrays, abscissae that do not increase strictly
/// or end curvatures that are not finite.
bool Cub_coeff(int n, const std::vector<double>& x1, const std::vector<double>& y1, std::vector<double>& A,
               std::vector<double>& B, std::vector<double>& C, std::vector<double>& D, double M1 = 0, double Mn = 0);

/// The spline's value at x (straight continuation outside the knots); NaN for n < 2 or short arrays.
double Cub_Spline(int n, const std::vector<double>& A, const std::vector<double>& B, const std::vector<double>& C,
                  const std::vector<double>& D, const std::vector<double>& x1, double x);

/// Samples the spline through the data points (dataX, dataY; 0-based, X increasing) for display:
/// per interval max(10, round-half-even(width / span * Points)) equally spaced samples from its left
/// end, then the last data point. fitX, fitY are cleared first. False (nothing added) when the
/// spline cannot be built or the first and last X coincide.
bool ShowSplineCurve(int Points, std::span<const double> dataX, std::span<const double> dataY,
                     std::vector<double>& fitX, std::vector<double>& fitY);

}  // namespace FitMath
