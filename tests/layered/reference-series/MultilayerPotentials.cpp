#include "MultilayerPotentials.h"

#include <algorithm>
#include <cmath>

namespace Multilayer {

PotentialConstants Potentials(double E, double nu, double raise)
{
    PotentialConstants p{};
    const double d = (1 + nu) * (1 - 2 * nu);
    p.A11 = E * (1 - nu) / d;
    p.A13 = E * nu / d;
    p.A44 = E / (2 * (1 + nu));
    // In units of A44: alpha = A11, gamma = A13, raise r of A11. The squared roots G² = 1 + y solve
    // (alpha + r) y² + r (2 − alpha) y + r (1 − alpha) = 0, the characteristic equation
    // A11* A44 G⁴ − (A11* A11 − A13² − 2 A13 A44) G² + A11 A44 = 0 written about its isotropic double
    // root G² = 1, so that nothing cancels for any ν; then m = (A11* G² − A44) / (A13 + A44).
    const double alpha = 2 * (1 - nu) / (1 - 2 * nu), gamma = 2 * nu / (1 - 2 * nu);
    const double r = raise * std::min(gamma + 1, 2.5);
    const double A = alpha + r, B = r * (2 - alpha), C = r * (1 - alpha);
    const double q = 0.5 * (std::sqrt(B * B - 4 * A * C) + std::fabs(B));  // > 0
    const double yPlus = B <= 0 ? q / A : C / -q, yMinus = B <= 0 ? C / q : -q / A;
    p.G1 = std::sqrt(1 + yPlus);
    p.G2 = std::sqrt(1 + yMinus);
    p.m1 = (A * (1 + yPlus) - 1) / (gamma + 1);
    p.m2 = (A * (1 + yMinus) - 1) / (gamma + 1);
    return p;
}

}  // namespace Multilayer
