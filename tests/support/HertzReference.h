#pragma once

// Closed forms of the Hertz contact that the tests of the strength tools compare with.

#include <algorithm>
#include <cmath>

namespace TensoriaTest {

/// Largest von Mises stress on the Hertz axis per p0 (Johnson 3.4, the closed forms of σr and σz on
/// the axis, scanned to 2 contact radii deep at 1e-5 a): 0.620 for ν 0.3, at z = 0.48a.
inline double HertzVonMisesFactor(double nu)
{
    double best = 0;
    for (int i = 1; i <= 200000; ++i) {
        const double z = i * 1e-5;  // per a
        const double sz = -1 / (1 + z * z);
        const double sr = -((1 + nu) * (1 - z * std::atan(1 / z)) - 0.5 / (1 + z * z));
        best = std::max(best, std::fabs(sr - sz));
    }
    return best;
}

}  // namespace TensoriaTest
