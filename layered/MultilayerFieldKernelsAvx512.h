#pragma once

// Eight-wide form of the four-wide sphere kernels (MultilayerFieldKernelsAvx.h) for processors with
// AVX-512: the same operations in the same order, so that each lane's kernels are those of the
// four-wide form bit for bit, at twice the lanes per root and quotient. Internal to the layered field.

#include "MultilayerFieldKernelsAvx.h"

#include <immintrin.h>

#define TENSORIA_AVX512 __attribute__((target("avx512f,avx2,fma")))

namespace Multilayer::kernel::avx512 {

using V = __m512d;
using M = long __attribute__((vector_size(64)));  // lane mask of a comparison

// The masked forms, every lane selected: the plain ones start from an undefined vector, which the
// compiler takes for a read of an uninitialised value.
constexpr __mmask8 kAll = 0xFF;
TENSORIA_AVX512 inline V Set(double x) { return _mm512_set1_pd(x); }
TENSORIA_AVX512 inline V Sqrt(V x) { return _mm512_mask_sqrt_pd(x, kAll, x); }
TENSORIA_AVX512 inline V Max(V a, V b) { return _mm512_mask_max_pd(a, kAll, a, b); }
TENSORIA_AVX512 inline V Min1(V a) { return _mm512_mask_min_pd(a, kAll, a, _mm512_set1_pd(1.0)); }
TENSORIA_AVX512 inline V Sel(M m, V a, V b) { return m ? a : b; }
TENSORIA_AVX512 inline V Fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
TENSORIA_AVX512 inline bool None(M m) { return _mm512_test_epi64_mask(__m512i(m), __m512i(m)) == 0; }
/// The four lanes from `half` (0: the lower) as a four-wide vector.
TENSORIA_AVX512 inline avx::V Half(V v, int half)
{
    return half == 0 ? _mm512_mask_extractf64x4_pd(_mm256_setzero_pd(), 0xF, v, 0)
                     : _mm512_mask_extractf64x4_pd(_mm256_setzero_pd(), 0xF, v, 1);
}

/// avx::AsinHalf, eight lanes.
TENSORIA_AVX512 inline V AsinHalf(V y, V t)
{
    constexpr double c[13] = {0.028757851367421566, -0.014851887071247204, 0.017400879442694021, 0.0054575067186403581,
                              0.010322814350185779, 0.011479177415184906,  0.013971212973552933, 0.017352392720869973,
                              0.022372172942149889, 0.030381944138531247,  0.044642857146355429, 0.074999999999984329,
                              0.16666666666666669};
    const V t2 = t * t;
    V even = Set(c[0]), odd = Set(c[1]);
    for (int k = 2; k + 1 < 13; k += 2) {
        even = Fma(even, t2, Set(c[k]));
        odd = Fma(odd, t2, Set(c[k + 1]));
    }
    even = Fma(even, t2, Set(c[12]));
    return Fma(y * t, Fma(odd, t, even), y);
}

/// avx::Asin, eight lanes.
TENSORIA_AVX512 inline V Asin(V x)
{
    const M big = x >= Set(0.5);
    if (None(big)) return AsinHalf(x, x * x);
    const V u = Max((Set(1.0) - x) * Set(0.5), Set(0.0));
    const V y = AsinHalf(Sel(big, Sqrt(u), x), Sel(big, u, x * x));
    return Sel(big, Set(Pi / 2) - Set(2.0) * y, y);
}

/// avx::Radial, eight lanes: every operation as there (a change there is made here too; the tests
/// compare the two forms bit for bit).
template <unsigned Need> TENSORIA_AVX512 inline void Radial(const Geo& g, V z, V* out)
{
    const V a = Set(g.a), a2 = Set(g.a2), a3 = Set(g.a3), r = Set(g.r), r2 = Set(g.r2);
    const V pi = Set(Pi), zero = Set(0.0);
    const V zz2 = z * z;
    const V l2deep = Set(0.5) * (Sqrt(Set(g.rpa2) + zz2) + Sqrt(Set(g.rma2) + zz2));
    V l2 = Sel(z < Set(1.1e-5), Set(g.r > g.a ? g.r : g.a), l2deep);
    l2 = Max(l2, Set(1e-16));
    const V rl2 = Set(1.0) / l2;
    const V x0 = a * rl2;
    const V x = Min1(Fma(_mm512_fnmadd_pd(x0, l2, a), rl2, x0));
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
    const V s = S2 * rl2;
    if constexpr ((Need & Bit(Z0)) != 0) {
        const V S2e = std::fabs(g.a - g.r) < 0.0001 ? Sel(z < Set(0.0005), zero, S2) : S2;
        out[Z0] = Set(Pi / 2) *
                  ((Set(2.0) * a2 + Set(2.0) * zz2 - r2) * A - (Set(2.0) * a2 - Set(3.0) * l12) * Set(1.0 / g.a) * S2e);
    }
    const V Qr = Q * Set(1.0 / (3.0 * g.r2));
    if constexpr ((Need & Bit(L1)) != 0) out[L1] = pi * r * (zero - zp * A + S1 + Qr);
    if constexpr ((Need & Bit(ZZ)) != 0) out[ZZ] = Set(2.0) * pi * (zp * A - S1);
    const V L2r = Set(-2.0) * pi * Qr;
    if constexpr ((Need & Bit(L2)) != 0) out[L2] = L2r;
    if constexpr ((Need & Bit(ZL)) != 0) out[ZL] = pi * r * (zero - A + x * s);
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
        const V rdl = Set(1.0) / Sel(sep, dl, Set(1.0));
        const V B = Sel(sep, x * l1 * S1s * rdl, zero);
        const V L3 = Set(-2.0) * pi * (Set(4.0 / (3.0 * g.r2 * g.r)) * Q3 + B);
        const V P3 = Sel(sep & hasS3, Set(2.0 * Pi * g.r2 * g.r) * x * x * x * s * s * s * rdl, zero);
        out[K3] = z * L3 - P3;
    }
}

}  // namespace Multilayer::kernel::avx512
