/*
 * Derives principal stresses, equivalent stresses, strains and energy density from one symmetric
 * stress tensor. Principal does the eigenvalue work; Tresca takes its largest and smallest values
 * and MaxShear halves that. The other functions work directly on the components, so they need no
 * iteration. Nothing is shared between calls.
 */
#include "StressTensor.h"

#include <algorithm>
#include <cmath>

namespace StressTensor {

void Principal(const Tensor& t, double s[3])
{
    double a[3][3] = {{t.xx, t.xy, t.xz}, {t.xy, t.yy, t.yz}, {t.xz, t.yz, t.zz}};
    // Cyclic Jacobi: quadratic convergence, a handful of sweeps suffice; the bound is a safety net.
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        const double diag = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
        // The limit scales with the diagonal, so it suits large and small stresses alike; the test
        // for zero also ends an all-zero tensor, where the relative test would fail.
        if (off == 0.0 || off <= 1e-300 || off < 1e-18 * diag) break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                const double apq = a[p][q];
                if (apq == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * apq);
                // The smaller of the two possible tangents, at most 45 degrees. With only xy = 5,
                // theta is 0 and tt is 1, giving -5 and 5 on the diagonal.
                const double tt = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(tt * tt + 1.0);
                const double sn = tt * c;
                a[p][p] -= tt * apq;
                a[q][q] += tt * apq;
                a[p][q] = a[q][p] = 0.0;
                for (int r = 0; r < 3; ++r) {
                    if (r == p || r == q) continue;
                    const double arp = a[r][p];
                    const double arq = a[r][q];
                    a[r][p] = a[p][r] = c * arp - sn * arq;
                    a[r][q] = a[q][r] = sn * arp + c * arq;
                }
            }
        }
    }
    s[0] = a[0][0];
    s[1] = a[1][1];
    s[2] = a[2][2];
    // Three exchanges sort in descending order: the first two bring the smallest to s[2], the last
    // orders the rest. Tresca relies on this.
    if (s[0] < s[1]) std::swap(s[0], s[1]);
    if (s[1] < s[2]) std::swap(s[1], s[2]);
    if (s[0] < s[1]) std::swap(s[0], s[1]);
}

double Hydrostatic(const Tensor& t) { return (t.xx + t.yy + t.zz) / 3.0; }

double VonMises(const Tensor& t)
{
    // Only differences enter, so equal normal stresses cancel; xx = 10 alone gives 10.
    const double a = t.xx - t.yy, b = t.zz - t.yy, c = t.xx - t.zz;
    return std::sqrt(0.5 * (a * a + b * b + c * c + 6.0 * (t.xy * t.xy + t.xz * t.xz + t.yz * t.yz)));
}

double Tresca(const Tensor& t)
{
    double s[3];
    Principal(t, s);
    return s[0] - s[2];
}

double MaxShear(const Tensor& t) { return 0.5 * Tresca(t); }

Tensor Deviator(const Tensor& t)
{
    const double h = Hydrostatic(t);
    // Shear stays as it is; xx = 9 alone becomes 6, -3, -3, which sums to zero.
    return {t.xx - h, t.yy - h, t.zz - h, t.xy, t.xz, t.yz};
}

Tensor Strain(const Tensor& t, double E, double nu)
{
    // Isotropic Hooke's law. The factor (1 + nu) / E yields tensor shear strains, half the
    // engineering ones; E must not be zero.
    return {(t.xx - nu * (t.yy + t.zz)) / E, (t.yy - nu * (t.xx + t.zz)) / E, (t.zz - nu * (t.xx + t.yy)) / E,
            (1.0 + nu) * t.xy / E,           (1.0 + nu) * t.xz / E,           (1.0 + nu) * t.yz / E};
}

double AbsStrain(const Tensor& e)
{
    return std::sqrt(2.0 / 3.0 * (e.xx * e.xx + e.yy * e.yy + e.zz * e.zz + e.xy * e.xy + e.xz * e.xz + e.yz * e.yz));
}

double EnergyDensity(const Tensor& t, double E, double nu)
{
    // Half of stress times strain, written in stresses alone: xx = 2 with E = 100 gives 4 / 200 =
    // 0.02, in the unit of E.
    return (t.xx * t.xx + t.yy * t.yy + t.zz * t.zz - 2.0 * nu * (t.xx * t.yy + t.xx * t.zz + t.yy * t.zz) +
            2.0 * (1.0 + nu) * (t.xy * t.xy + t.xz * t.xz + t.yz * t.yz)) /
           (2.0 * E);
}

}  // namespace StressTensor
