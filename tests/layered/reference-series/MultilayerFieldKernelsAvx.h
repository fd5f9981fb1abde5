#pragma once

// Four-wide form of the sphere kernels (MultilayerFieldKernels.h) for processors with AVX2 and FMA:
// the same formulas, guards as lane selects, and an arc sine of its own (within a few units in the
// last place). The kernels are written once for every lane width (MultilayerFieldKernelsLanes.inc,
// MultilayerFieldKernelsPairs.inc); this header gives them the primitives of four lanes and compiles
// them for AVX2. Internal to the layered field.

#include "MultilayerFieldKernels.h"

#include <immintrin.h>

// The four-wide code runs only where the processor has both AVX2 and FMA.
#define TENSORIA_AVX2 __attribute__((target("avx2,fma")))
#define TENSORIA_FMA __attribute__((target("avx2,fma")))
#define TENSORIA_FMA_INLINE __attribute__((target("avx2,fma"), always_inline))

// Everything up to the matching pop is compiled for AVX2 and FMA.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace Multilayer::kernel::avx {

// The lane primitives of four doubles (see MultilayerFieldKernelsLanes.inc).
using V = __m256d;
using M = long __attribute__((vector_size(32)));  // lane mask of a comparison
constexpr int kLanes = 4;

inline V Set(double x) { return _mm256_set1_pd(x); }
inline V Sqrt(V x) { return _mm256_sqrt_pd(x); }
inline V Max(V a, V b) { return _mm256_max_pd(a, b); }
inline V Min1(V a) { return _mm256_min_pd(a, _mm256_set1_pd(1.0)); }
inline V Sel(M m, V a, V b) { return m ? a : b; }
inline V Fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
inline V Fms(V a, V b, V c) { return _mm256_fmsub_pd(a, b, c); }
inline V Fnma(V a, V b, V c) { return _mm256_fnmadd_pd(a, b, c); }
inline bool None(M m) { return _mm256_movemask_pd(V(m)) == 0; }
/// The lanes of m, bit q for lane q.
inline int Lanes(M m) { return _mm256_movemask_pd(__builtin_bit_cast(V, m)); }

#define TENSORIA_LANES_INLINE inline
#include "MultilayerFieldKernelsLanes.inc"
#undef TENSORIA_LANES_INLINE

}  // namespace Multilayer::kernel::avx

/// Double-double form of the sphere kernels, four lanes at a time: each value is an unevaluated
/// sum h + l of two doubles (about 32 digits). It replaces extended precision for the deep image
/// levels, whose amplitudes cancel by many decades. The sums
/// and products are the error-free transformations (TwoSum, FMA TwoProd), with errors some 1e-31
/// of the operands; the arc sine series carries its tail in double, so the kernels are within a
/// few 1e-21 of their largest intermediate term (extended precision: some 1e-19).
namespace Multilayer::kernel::dd {

using avx::Fma;
using avx::Fms;
using avx::Fnma;
using avx::kLanes;
using avx::Lanes;
using avx::M;
using avx::None;
using avx::Set;
using avx::Sqrt;
using avx::V;

/// The terms of the arc sine series beyond x + x³/6 + 3x⁵/40: asin x = x + x·s·(1/6 + s·(3/40 +
/// s·Tail(s))), s = x² ≤ 0.093 (x up to sin(asin(kAsinHalved)/2) = 0.3045), Tail(s) = Σ_{k≥3} c_k s^(k−3),
/// c_k = (2k)!/(4^k (k!)² (2k + 1)): its least-squares Chebyshev polynomial of degree 9 on
/// 0 ≤ s ≤ 0.093, within 9e-19 of Tail (≈ 0.045), whose weight in asin is at most s³ = 8e-4.
/// All coefficients are positive (the first two are c3 and c4).
struct AsinTail {
    static constexpr int kTerms = 10;
    double c[kTerms] = {0.044642857142857144, 0.0303819444444462,   0.022372159090287846, 0.01735276450823952,
                        0.013964837835366341, 0.011552036081943244, 0.00975594368978844,  0.008474131350382597,
                        0.00657546325372097,  0.009895164870028393};
};
constexpr int kAsinTerms = AsinTail::kTerms;
constexpr AsinTail kAsinTail;

/// The low parts of 1/6 and 3/40 in double-double.
constexpr double kSixthLo = double(1.0L / 6 - (long double)(1.0 / 6.0));
constexpr double kC2Lo = double(3.0L / 40 - (long double)(3.0 / 40.0));

/// Arguments up to which the series is used as it stands, after one halving of the angle and after
/// two (asin(0.9)/4 = asin 0.276); beyond, asin x = π/2 − asin √(1 − x²), the latter after one halving.
constexpr double kAsinDirect = 0.3, kAsinHalved = 0.58, kAsinQuartered = 0.9;

#define TENSORIA_LANES_INLINE __attribute__((always_inline)) inline
#include "MultilayerFieldKernelsPairs.inc"

/// What the kernels take from the point in double-double: 1/a and 1/(3r²).
struct Point : PointValues {
    explicit Point(const Geo& g) : PointValues{Div(Dd(1.0), Set(g.a)), Div(Div(Dd(1.0), Set(3.0)), Set(g.r2))} {}
};

/// The sphere kernels of the slots in Need at four effective depths z; returns the lanes (bit q
/// for lane q) the double-double form does not cover (see RadialWith).
template <unsigned Need> TENSORIA_LANES_INLINE int Radial(const Geo& g, const Point& pt, D z, D* out)
{
    return RadialWith<Need>(g, pt, z, out, [](const Geo&, D, D*) { return 0; });
}

/// The sum of the four lanes, added in a fixed order in double-double, rounded to double.
TENSORIA_LANES_INLINE double Total(const D& s)
{
    double h[4], l[4];
    _mm256_storeu_pd(h, s.h);
    _mm256_storeu_pd(l, s.l);
    double th = h[0], tl = l[0];
    for (int q = 1; q < 4; ++q) {
        const double u = th + h[q], bb = u - th, e = (th - (u - bb)) + (h[q] - bb) + (tl + l[q]);
        th = u + e;
        tl = e - (th - u);
    }
    return th + tl;
}

#undef TENSORIA_LANES_INLINE

}  // namespace Multilayer::kernel::dd

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
