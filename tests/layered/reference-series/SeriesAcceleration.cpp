#include "SeriesAcceleration.h"

#include <algorithm>
#include <cmath>

namespace Multilayer {

namespace {

constexpr int kMaxSums = 64;

// The factors of Levin's t-transform of n = k + 1 sums that do not depend on them, into f[0..k]:
// (-1)^j C(k,j) ((j+1)/(k+1))^(k-1).
constexpr void LevinFactors(int k, double* f)
{
    double binom = 1;  // C(k,j)
    for (int j = 0; j <= k; ++j) {
        double power = 1;  // ((j+1)/(k+1))^(k-1)
        for (int e = 0; e < k - 1; ++e) power *= (j + 1.0) / (k + 1.0);
        f[j] = (j % 2 ? -binom : binom) * power;
        binom = binom * (k - j) / (j + 1);
    }
}

// Those factors for up to kTabulated sums (row k for k + 1 sums), taken once.
constexpr int kTabulated = 24;
struct LevinTable {
    double f[kTabulated][kTabulated] = {};
    constexpr LevinTable()
    {
        for (int k = 2; k < kTabulated; ++k) LevinFactors(k, f[k]);
    }
};

// Weights w of Levin's t-transform of s[0..n-1] (the transform is Σ w[j]·s[j]):
// w[j] ∝ (-1)^j C(k,j) ((j+1)/(k+1))^(k-1) / a_j, k = n - 1, a_j the terms. False when it does not
// apply: fewer than three sums, a zero term, or weights that are not finite.
bool LevinWeights(const double* s, int n, double* w)
{
    if (n < 3 || n > kMaxSums) return false;
    static constexpr LevinTable table;
    const int k = n - 1;
    double row[kMaxSums];
    const double* f = row;
    if (k < kTabulated)
        f = table.f[k];
    else
        LevinFactors(k, row);
    double den = 0;
    for (int j = 0; j <= k; ++j) {
        const double a = j == 0 ? s[0] : s[j] - s[j - 1];
        if (a == 0.0) return false;
        w[j] = f[j] / a;
        den += w[j];
    }
    if (!std::isfinite(den) || den == 0.0) return false;
    for (int j = 0; j <= k; ++j) w[j] /= den;
    return true;
}

// Σ w[j]·(s[j] − base): the transform less base, for weights that sum to one. Taken from the
// differences, so that its rounding is that of the terms, not of the sums (which a finite
// difference of the limit would magnify where the terms are small against the sums).
double Apply(const double* w, const double* s, int n, double base)
{
    double v = 0;
    for (int j = 0; j < n; ++j) v += w[j] * (s[j] - base);
    return v;
}

// Share θ of the extrapolation in the limit (the rest is the last partial sum), with w its weights.
// The two estimates are weighted by the inverse squares of their error estimates: of the
// extrapolation, its change from one sum fewer; of the last partial sum, the geometric tail of its
// last two terms (unbounded when they do not decrease). The share varies continuously with the sums,
// so the field stays smooth where the extrapolation fades out.
double Share(const double* s, int n, double* w)
{
    if (n < 4 || !LevinWeights(s, n, w)) return 0.0;
    double fewerW[kMaxSums];
    const double base = s[n - 1];  // both estimates less the last partial sum
    const double all = Apply(w, s, n, base);
    const double fewer = LevinWeights(s, n - 1, fewerW) ? Apply(fewerW, s, n - 1, base) : s[n - 2] - base;
    if (!std::isfinite(all) || !std::isfinite(fewer)) return 0.0;
    const double last = s[n - 1] - s[n - 2], before = s[n - 2] - s[n - 3];
    const double q = before != 0.0 ? std::fabs(last / before) : 0.0;
    if (q >= 1) return 1.0;
    const double tail = std::fabs(last) * std::max(1.0, q / (1 - q));
    const double e = std::fabs(all - fewer);
    if (e == 0.0) return 1.0;
    const double ratio = tail / e;
    return ratio * ratio / (1 + ratio * ratio);
}

// The blended limit less `base`: where base is near the sums, it keeps the digits of the small
// change the extrapolation makes, which the finite differences of its gradient take.
double BlendLess(const double* s, int n, double base)
{
    double w[kMaxSums];
    const double theta = Share(s, n, w);
    return (s[n - 1] - base) + (theta > 0 ? theta * Apply(w, s, n, s[n - 1]) : 0.0);
}

double Blend(const double* s, int n) { return s[n - 1] + BlendLess(s, n, s[n - 1]); }

}  // namespace

double LevinT(const double* s, int n)
{
    double w[kMaxSums];
    if (!LevinWeights(s, n, w)) return s[n - 1];
    const double v = s[n - 1] + Apply(w, s, n, s[n - 1]);
    return std::isfinite(v) ? v : s[n - 1];
}

double SeriesLimit(const double* s, int n) { return Blend(s, n); }

void SeriesLimitWeights(const double* s, int n, double* weights)
{
    double w[kMaxSums];
    const double theta = n <= kMaxSums ? Share(s, n, w) : 0.0;
    for (int m = 0; m < n; ++m) weights[m] = theta * (theta > 0 ? w[m] : 0.0) + (m == n - 1 ? 1 - theta : 0.0);
}

void SeriesLimitGradient(const double* s, int n, double* gradient)
{
    for (int m = 0; m < n; ++m) gradient[m] = m == n - 1 ? 1.0 : 0.0;
    if (n < 4 || n > kMaxSums) return;
    // Central differences of the blended limit in each partial sum, with steps small against the
    // terms, taken less the last partial sum (the steps may be far below the rounding of the sums).
    const double base = s[n - 1];
    double p[kMaxSums];
    for (int m = 0; m < n; ++m) p[m] = s[m];
    for (int m = 0; m < n; ++m) {
        const double t = std::fabs(m == 0 ? s[0] : s[m] - s[m - 1]);
        const double next = m + 1 < n ? std::fabs(s[m + 1] - s[m]) : t;
        const double h = 1e-5 * std::min(t, next);
        if (!(h > 0)) continue;
        // The steps as the sums hold them (exact differences): h itself is rounded away in part
        // where the terms are small against the sums.
        p[m] = s[m] + h;
        const double stepUp = p[m] - s[m];
        const double up = BlendLess(p, n, base);
        p[m] = s[m] - h;
        const double stepDown = s[m] - p[m];
        const double down = BlendLess(p, n, base);
        p[m] = s[m];
        if (stepUp + stepDown > 0) gradient[m] = (up - down) / (stepUp + stepDown);
    }
}

}  // namespace Multilayer
