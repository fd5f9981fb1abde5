#pragma once

// The running figures of a serial sweep over computed values, shared by lines and maps.

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace Results {

/// Counts one finite value v at 0-based point idx: extremes (1-based), sum, count and the layer extremes at
/// depth d with positions p1, p2.
template <class Result>
void TallyValue(Result& out, double& sum, std::span<const double> hh, double d, double v, std::size_t idx,
                double p1, double p2)
{
    if (v > out.smax) {
        out.smax = v;
        out.imax = idx + 1;
    }
    if (v < out.smin) {
        out.smin = v;
        out.imin = idx + 1;
    }
    sum += v;
    ++out.counted;
    out.layers.add(hh, d, v, p1, p2);
}

/// Adds a zigzag of the last three values (before, last, v) beyond threshold to delta and nd; the last step.
inline double TallyJump(double before, double last, double v, double threshold, double& delta, int& nd)
{
    const double d1 = last - before, d2 = v - last;
    if ((d1 > threshold && d2 < -threshold) || (d1 < -threshold && d2 > threshold)) {
        delta += v > 1 ? std::fabs(d2) / v + std::fabs(d1) / v : std::fabs(d2) + std::fabs(d1);
        nd += 2;
    }
    return d2;
}

/// Averages the jumps of each layer slot in place; S is the jump sum weighted by count, N the jump count.
inline void SumJumps(std::vector<double>& delta, const std::vector<int>& nd, double& S, double& N)
{
    S = 0;
    N = 0;
    for (std::size_t k = 0; k < delta.size(); ++k) {
        if (nd[k] > 0) delta[k] /= nd[k];
        S += nd[k] * delta[k];
        N += nd[k];
    }
}

}  // namespace Results
