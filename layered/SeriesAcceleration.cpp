#include "SeriesAcceleration.h"

#include <algorithm>
#include <cmath>

namespace Multilayer {

namespace {

constexpr int kMaxSums = 64;

// Weights w of Levin's t-transform of s[0..n-1] (the transform is Σ w[j]·s[j]):
// w[j] ∝ (-1)^j C(k,j) ((j+1)/(k+1))^(k-1) / a_j, k = n - 1, a_j the terms. False when it does not
// apply: fewer than three sums, a zero term, or weights that are not finite.
bool LevinWeights(const double* s, int n, double* w)
{
    if (n < 3 || n > kMaxSums) return false;
    const int k = n - 1;
    double den = 0, binom = 1;
    for (int j = 0; j <= k; ++j) {
        const double a = j == 0 ? s[0] : s[j] - s[j - 1];
        if (a == 0.0) return false;
        double power = 1;  // ((j+1)/(k+1))^(k-1)
        for (int e = 0; e < k - 1; ++e) power *= (j + 1.0) / (k + 1.0);
        w[j] = (j % 2 ? -binom : binom) * power / a;
        den += w[j];
        binom = binom * (k - j) / (j + 1);
    }
    if (!std::isfinite(den) || den == 0.0) return false;
    for (int j = 0; j <= k; ++j) w[j] /= den;
    return true;
}

double Apply(const double* w, const double* s, int n)
{
    double v = 0;
    for (int j = 0; j < n; ++j) v += w[j] * s[j];
    return v;
}

// Whether the extrapolation from all n sums is to be trusted, with w its weights.
bool Accepted(const double* s, int n, double* w)
{
    if (n < 4 || !LevinWeights(s, n, w)) return false;
    double fewerW[kMaxSums];
    const double all = Apply(w, s, n);
    const double fewer = LevinWeights(s, n - 1, fewerW) ? Apply(fewerW, s, n - 1) : s[n - 2];
    if (!std::isfinite(all)) return false;
    // Error estimates: of the extrapolation, the change from one sum fewer; of the last partial sum,
    // the geometric tail of its last two terms (unbounded when they do not decrease).
    const double last = s[n - 1] - s[n - 2], before = s[n - 2] - s[n - 3];
    const double q = before != 0.0 ? std::fabs(last / before) : 0.0;
    const double tail = q < 1 ? std::fabs(last) * std::max(1.0, q / (1 - q)) : HUGE_VAL;
    return std::fabs(all - fewer) <= tail;
}

}  // namespace

double LevinT(const double* s, int n)
{
    double w[kMaxSums];
    if (!LevinWeights(s, n, w)) return s[n - 1];
    const double v = Apply(w, s, n);
    return std::isfinite(v) ? v : s[n - 1];
}

double SeriesLimit(const double* s, int n)
{
    double w[kMaxSums];
    return Accepted(s, n, w) ? Apply(w, s, n) : s[n - 1];
}

void SeriesLimitGradient(const double* s, int n, double* gradient)
{
    double w[kMaxSums];
    const bool ok = Accepted(s, n, w);
    for (int m = 0; m < n; ++m) gradient[m] = m == n - 1 ? 1.0 : 0.0;
    if (!ok) return;
    // L = N/D with N = Σ c_j s_j/a_j, D = Σ c_j/a_j, a_j = s_j − s_{j−1}; w_j = (c_j/a_j)/D. Hence
    // ∂L/∂s_m = w_m − w_m (s_m − L)/a_m + w_{m+1} (s_{m+1} − L)/a_{m+1}.
    const double L = Apply(w, s, n);
    auto term = [&](int j) { return j == 0 ? s[0] : s[j] - s[j - 1]; };
    for (int m = 0; m < n; ++m) {
        double g = w[m] - w[m] * (s[m] - L) / term(m);
        if (m + 1 < n) g += w[m + 1] * (s[m + 1] - L) / term(m + 1);
        gradient[m] = g;
    }
}

}  // namespace Multilayer
