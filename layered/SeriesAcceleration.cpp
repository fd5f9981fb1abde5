#include "SeriesAcceleration.h"

#include <cmath>

namespace Multilayer {

double LevinT(const double* s, int n)
{
    if (n < 3) return s[n - 1];
    // L = Σ_j (-1)^j C(k,j) ((j+1)/(k+1))^(k-1) s_j/a_j / Σ_j (-1)^j C(k,j) ((j+1)/(k+1))^(k-1) / a_j, k = n - 1.
    const int k = n - 1;
    double num = 0, den = 0, binom = 1;
    for (int j = 0; j <= k; ++j) {
        const double a = j == 0 ? s[0] : s[j] - s[j - 1];
        if (a == 0.0) return s[n - 1];
        const double c = (j % 2 ? -binom : binom) * std::pow((j + 1.0) / (k + 1.0), k - 1);
        num += c * s[j] / a;
        den += c / a;
        binom = binom * (k - j) / (j + 1);
    }
    const double L = num / den;
    return std::isfinite(L) ? L : s[n - 1];
}

double SeriesLimit(const double* s, int n)
{
    if (n < 4) return s[n - 1];
    const double all = LevinT(s, n), fewer = LevinT(s, n - 1);
    // Error estimates: of the extrapolation, the change from one sum fewer; of the last partial sum,
    // the geometric tail of its last two terms (unbounded when they do not decrease).
    const double last = s[n - 1] - s[n - 2], before = s[n - 2] - s[n - 3];
    const double q = before != 0.0 ? std::fabs(last / before) : 0.0;
    const double tail = q < 1 ? std::fabs(last) * std::max(1.0, q / (1 - q)) : HUGE_VAL;
    return std::fabs(all - fewer) <= tail ? all : s[n - 1];
}

}  // namespace Multilayer
