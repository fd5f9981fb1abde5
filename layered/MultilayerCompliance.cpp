// Surface compliance of the layer system under a Hertz pressure of unit force.

#include <cmath>
#include <numbers>

#include "MultilayerContact.h"

namespace Multilayer {

namespace {

constexpr double pi = std::numbers::pi;

// Contact-geometry lengths l1 ≤ a ≤ l2 of the point (r, z) for contact radius a.
void Lcalc(double z, double a, double r, double& l1, double& l2)
{
    if (z < 1.1e-5) {
        l1 = r > a ? a : r;
        l2 = r > a ? r : a;
    } else {
        const double P = std::sqrt((r + a) * (r + a) + z * z);
        const double M = std::sqrt((r - a) * (r - a) + z * z);
        l1 = (P - M) / 2;
        l2 = (P + M) / 2;
    }
    if (std::fabs(l1) < 1e-16) l1 = 1e-16;
    if (std::fabs(l2) < 1e-16) l2 = 1e-16;
}

}  // namespace

double phidzhelp0(double z, double a, double r)
{
    double lc1, lc2;
    Lcalc(z, a, r, lc1, lc2);
    const double a2 = a * a;
    const double lc12 = lc1 * lc1, lc22 = lc2 * lc2;
    const double hi1 = lc22 - a2 > 1e-14 ? std::sqrt(lc22 - a2) : 0.0;
    const double hi2 = a / lc2 < 0.999999 ? std::asin(a / lc2) : pi / 2;
    return 3 / (4 * a * a2) * ((2 * a2 + 2 * z * z - r * r) * hi2 - (2 * a2 - 3 * lc12) / a * hi1);
}

double wg0dahelp(double z, double a)
{
    if (std::fabs(a) < 1e-16) return 0;
    if (std::fabs(z) < 1e-6) z = 1e-6;
    const double a2 = a * a, z2 = z * z;
    const double s = std::sqrt(a2 + z2);
    const double hi = a / s < 0.999999 ? std::asin(a / s) : pi / 2;
    const double hi1 = std::sqrt(z2 / (a2 + z2));
    return (6 * a * z + 3 * a * hi1 * s - 3 * (a2 + 3 * z2) * hi) / (2 * a2 * a2);
}

double wgadahelp(double z, double a)
{
    if (std::fabs(a) < 1e-16 && std::fabs(z) < 1e-16) return 0;
    if (std::fabs(z) < 1e-6) z = 1e-6;
    const double a2 = a * a, z2 = z * z;
    const double s = std::sqrt(4 * a2 + z2);
    const double qm = std::sqrt(z * (s - z));
    const double qp = std::sqrt(z * (z + s));
    const double B = 2 * a * (a2 + 2 * z2) * qm - 3 * s * (a2 + 3 * z2) * qp + z * (29 * a2 + 9 * z2) * qp;
    return (3 * std::sqrt(2.0) * B - 12 * a * s * (a2 + 6 * z2) * std::asin(2 * a / (z + s))) /
           (16 * a2 * a2 * a * s);
}

}  // namespace Multilayer
