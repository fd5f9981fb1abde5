#pragma once

// The closed forms of a cosine height profile h = A cos(kx), k = 2π/λ, for the tests of the
// surface-profile tool: slope, curvature and where a sphere lowered onto it touches it.

#include <cmath>
#include <numbers>

namespace TensoriaTest {

struct CosineProfile {
    double A, lambda;

    double k() const { return 2 * std::numbers::pi / lambda; }
    double Height(double x) const { return A * std::cos(k() * x); }
    double Slope(double x) const { return -A * k() * std::sin(k() * x); }
    /// Curvature counted positive on a convex crest: κ = −h''/(1 + h'²)^1.5 (Bronstein).
    double Curvature(double x) const
    {
        return A * k() * k() * std::cos(k() * x) / std::pow(1 + Slope(x) * Slope(x), 1.5);
    }
    /// Where a sphere of radius r, lowered onto the profile with its lowest point above x0, touches
    /// it: the slopes agree, h'(x) = (x − x0) / √(r² − (x − x0)²). The difference of the two falls
    /// monotonically while r is below the profile's smallest radius of curvature (bisection).
    double ContactAbscissa(double x0, double r) const
    {
        const auto g = [&](double x) { return Slope(x) - (x - x0) / std::sqrt(r * r - (x - x0) * (x - x0)); };
        double lo = x0 - 0.5 * r, hi = x0 + 0.5 * r;
        for (int i = 0; i < 200 && hi - lo > 1e-13; ++i) (g(0.5 * (lo + hi)) > 0 ? lo : hi) = 0.5 * (lo + hi);
        return 0.5 * (lo + hi);
    }
    /// The effective radius of sphere r and profile where the sphere above x0 touches it.
    double EffectiveRadius(double x0, double r) const { return 1 / (1 / r + Curvature(ContactAbscissa(x0, r))); }
};

}  // namespace TensoriaTest
