/*
 * Stateless numeric helpers that share nothing and can be called in any order.
 */
#include "SolverServices.h"

#include <cmath>

#include "Parameter.h"

namespace Calculations {

double SoundSpeed(double E, double n, double rho)
{
    if (!(rho >= 1e-6)) return 0.0;  // no density: no speed (NaN lands here too)
    const double g = E / 2 / rho / (n + 1);
    if (!(g > 0) || !std::isfinite(g)) return 0.0;
    // GPa over g/cm³ is (km/s)², hence the factor 1000: E = 200, n = 0.25, rho = 8 give g = 10,
    // about 3162 m/s.
    return std::sqrt(g) * 1000;
}

double FStudent(std::int32_t n)
{
    static constexpr double table[21] = {1.0,   1.0,   3.043, 1.837, 1.388, 1.15, 0.999, 0.894, 0.815, 0.754, 0.704,
                                         0.664, 0.629, 0.6,   0.573, 0.551, 0.53, 0.512, 0.495, 0.48,  0.466};
    if (n < 0) return 1.0;  // no count: as for 0 and 1 measurements
    if (n <= 20) return table[n];
    // Continues the table: 0.436 at n = 21 after 0.466 at 20.
    return 2.0 / std::sqrt(static_cast<double>(n));
}

double Epsilon(double m)
{
    // Keeps x at 0.06 or more, so root and logarithm stay finite; NaN passes through.
    if (m < 1) m = 1;
    if (m > 5) m = 5;
    const double x = m - 0.94;
    return 0.08158 / std::sqrt(x) - 0.61679 / std::exp(0.02 * std::log(x)) + 1.26386 / std::exp(0.001 * std::log(x));
}

}  // namespace Calculations
