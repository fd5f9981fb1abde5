#pragma once

// Fixed-order Gauss-Legendre quadrature of a function of one variable.

#include <functional>
#include <stdexcept>

namespace GaussLegendre {

/// The integrand: a function of one double.
using TRealFunction = std::function<double(double)>;

/// Raised for a point count that has no stored rule.
class EQuadratureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// N-point Gauss-Legendre approximation of the integral of F from A to B (N in 2, 3, 4, 5, 6, 10, 15).
/// Calls F exactly N times; A > B gives the negative of the integral from B to A.
/// Throws EQuadratureError for any other N.
double GaussLegendreQuadrature(double A, double B, int N, const TRealFunction& F);

}  // namespace GaussLegendre
