#pragma once

// Four-wide form of the sphere kernels (MultilayerFieldKernels.h) for processors with AVX2: the
// same formulas, guards as lane selects, and an arc sine from the classical rational
// approximation (within a few units in the last place). Internal to the layered field.

#include "MultilayerFieldKernels.h"

#include <immintrin.h>

#define TENSORIA_AVX2 __attribute__((target("avx2")))

namespace Multilayer::kernel::avx {

using V = __m256d;
using M = long __attribute__((vector_size(32)));  // lane mask of a comparison

TENSORIA_AVX2 inline V Set(double x) { return _mm256_set1_pd(x); }
TENSORIA_AVX2 inline V Sqrt(V x) { return _mm256_sqrt_pd(x); }
TENSORIA_AVX2 inline V Max(V a, V b) { return _mm256_max_pd(a, b); }
TENSORIA_AVX2 inline V Min1(V a) { return _mm256_min_pd(a, _mm256_set1_pd(1.0)); }
TENSORIA_AVX2 inline V Sel(M m, V a, V b) { return m ? a : b; }

/// asin(x) for 0 ≤ x ≤ 1.
TENSORIA_AVX2 inline V Asin(V x)
{
    const M big = x >= Set(0.5);
    const V t = Sel(big, (Set(1.0) - x) * Set(0.5), x * x);
    const V s = Sel(big, Sqrt(t), x);
    const V p = t * (Set(1.66666666666666657415e-01) +
                     t * (Set(-3.25565818622400915405e-01) +
                          t * (Set(2.01212532134862925881e-01) +
                               t * (Set(-4.00555345006794114027e-02) +
                                    t * (Set(7.91534994289814532176e-04) + t * Set(3.47933107596021167570e-05))))));
    const V q = Set(1.0) + t * (Set(-2.40339491173441421878e+00) +
                                t * (Set(2.02094576023350569471e+00) +
                                     t * (Set(-6.88283971605453293030e-01) + t * Set(7.70381505559019352791e-02))));
    const V y = s + s * (p / q);
    return Sel(big, Set(Pi / 2) - Set(2.0) * y, y);
}

/// Radial sphere kernels (slots in Need) at four effective depths z.
template <unsigned Need> TENSORIA_AVX2 inline void Radial(const Geo& g, V z, V* out)
{
    const V a = Set(g.a), a2 = Set(g.a2), a3 = Set(g.a3), r = Set(g.r), r2 = Set(g.r2);
    const V pi = Set(Pi), zero = Set(0.0);
    const V zz2 = z * z;
    const V l2deep = Set(0.5) * (Sqrt(Set(g.rpa2) + zz2) + Sqrt(Set(g.rma2) + zz2));
    V l2 = Sel(z < Set(1.1e-5), Set(g.r > g.a ? g.r : g.a), l2deep);
    l2 = Max(l2, Set(1e-16));
    const V x = Min1(a / l2);
    const V l1 = Max(r * x, Set(1e-16));
    const V l12 = l1 * l1, l22 = l2 * l2;
    const V A = Asin(x);
    const V da = a2 - l12;
    const V S1 = Sel(da > Set(1e-14), Sqrt(Max(da, zero)), zero);
    const V d2 = l22 - a2;
    const V S2 = Sel(d2 > Set(1e-14), Sqrt(Max(d2, zero)), zero);
    const M hasS3 = (r2 - l12) > Set(1e-14);
    const V zp = Sel(z < Set(0.0005), zero, z);
    const V Q =
        Sel(S1 > zero, l12 * l12 * (Set(3.0) * a2 + l12) / (Set(2.0) * a3 + (Set(2.0) * a2 + l12) * S1), Set(2.0) * a3);
    if constexpr ((Need & Bit(Z0)) != 0) {
        const V S2e = std::fabs(g.a - g.r) < 0.0001 ? Sel(z < Set(0.0005), zero, S2) : S2;
        out[Z0] =
            Set(Pi / 2) * ((Set(2.0) * a2 + Set(2.0) * zz2 - r2) * A - ((Set(2.0) * a2 - Set(3.0) * l12) / a) * S2e);
    }
    if constexpr ((Need & Bit(L1)) != 0) out[L1] = pi * r * (zero - zp * A + S1 + Q / (Set(3.0) * r2));
    if constexpr ((Need & Bit(ZZ)) != 0) out[ZZ] = Set(2.0) * pi * (zp * A - S1);
    const V L2r = Set(-2.0) * pi * Q / (Set(3.0) * r2);
    if constexpr ((Need & Bit(L2)) != 0) out[L2] = L2r;
    if constexpr ((Need & Bit(ZL)) != 0) out[ZL] = pi * r * (zero - A + (a / l22) * S2);
    const V s = S2 / l2;
    if constexpr ((Need & Bit(U2)) != 0) {
        const V half = Set(0.5);
        const V P2 = Set(-Pi * g.r2 / 2) * (A * half + Sel(hasS3, x * (x * x - half) * s, zero));
        out[U2] = z * L2r - P2;
    }
    if constexpr ((Need & Bit(K3)) != 0) {
        const M s1s = da > Set(0.0005);
        const V S1s = Sel(s1s, S1, zero);
        const V Q3 = Sel(s1s, zero - Q, Set(-2.0) * a3);
        const V dl = l22 - l12;
        const M sep = Max(dl, zero - dl) >= Set(1e-14);
        const V B = Sel(sep, a * l1 * S1s / (l2 * dl), zero);
        const V L3 = Set(-2.0) * pi * (Set(4.0) * Q3 / (Set(3.0) * r2 * r) + B);
        const V P3 = Sel(sep & hasS3, Set(2.0 * Pi * g.r2 * g.r) * x * x * x * s * s * s / dl, zero);
        out[K3] = z * L3 - P3;
    }
}

}  // namespace Multilayer::kernel::avx
