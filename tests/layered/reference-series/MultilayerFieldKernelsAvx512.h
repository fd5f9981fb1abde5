#pragma once

// Eight-wide form of the four-wide sphere kernels (MultilayerFieldKernelsAvx.h) for processors with
// AVX-512: the kernels written once for every lane width (MultilayerFieldKernelsLanes.inc,
// MultilayerFieldKernelsPairs.inc) on the primitives of eight lanes, so that each lane's kernels are
// those of the four-wide form bit for bit, at twice the lanes per root and quotient. Internal to the
// layered field.

#include "MultilayerFieldKernelsAvx.h"

#include <immintrin.h>

#define TENSORIA_AVX512 __attribute__((target("avx512f,avx2,fma")))

// Everything up to the matching pop is compiled for AVX-512.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
#endif

namespace Multilayer::kernel::avx512 {

// The lane primitives of eight doubles (see MultilayerFieldKernelsLanes.inc).
using V = __m512d;
using M = long __attribute__((vector_size(64)));  // lane mask of a comparison
constexpr int kLanes = 8;

// The masked forms, every lane selected: the plain ones start from an undefined vector, which the
// compiler takes for a read of an uninitialised value.
constexpr __mmask8 kAll = 0xFF;
inline V Set(double x) { return _mm512_set1_pd(x); }
inline V Sqrt(V x) { return _mm512_mask_sqrt_pd(x, kAll, x); }
inline V Max(V a, V b) { return _mm512_mask_max_pd(a, kAll, a, b); }
inline V Min1(V a) { return _mm512_mask_min_pd(a, kAll, a, _mm512_set1_pd(1.0)); }
inline V Sel(M m, V a, V b) { return m ? a : b; }
inline V Fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
inline V Fms(V a, V b, V c) { return _mm512_fmsub_pd(a, b, c); }
inline V Fnma(V a, V b, V c) { return _mm512_fnmadd_pd(a, b, c); }
inline bool None(M m) { return _mm512_test_epi64_mask(__m512i(m), __m512i(m)) == 0; }
/// The lanes of m, bit q for lane q.
inline int Lanes(M m) { return int(_mm512_test_epi64_mask(__m512i(m), __m512i(m))); }
/// The four lanes from `half` (0: the lower) as a four-wide vector.
inline avx::V Half(V v, int half)
{
    return half == 0 ? _mm512_mask_extractf64x4_pd(_mm256_setzero_pd(), 0xF, v, 0)
                     : _mm512_mask_extractf64x4_pd(_mm256_setzero_pd(), 0xF, v, 1);
}

#define TENSORIA_LANES_INLINE inline
#include "MultilayerFieldKernelsLanes.inc"
#undef TENSORIA_LANES_INLINE

}  // namespace Multilayer::kernel::avx512

/// Eight-wide form of the double-double kernels (kernel::dd): the same operations in the same order
/// on eight lanes, so that each lane is that of the four-wide form bit for bit. Where a lane needs
/// another form of the arc sine (a/l2 above the direct series), the four-wide form chooses per
/// block of four: such vectors are handed to it half by half.
namespace Multilayer::kernel::dd8 {

using avx512::Fma;
using avx512::Fms;
using avx512::Fnma;
using avx512::kLanes;
using avx512::Lanes;
using avx512::M;
using avx512::None;
using avx512::Set;
using avx512::Sqrt;
using avx512::V;
using dd::kAsinDirect;
using dd::kAsinHalved;
using dd::kAsinQuartered;
using dd::kAsinTail;
using dd::kAsinTerms;
using dd::kC2Lo;
using dd::kSixthLo;

#define TENSORIA_LANES_INLINE inline
#include "MultilayerFieldKernelsPairs.inc"

/// A four-wide pair as eight lanes (lo in lanes 0..3), and the lanes of one half back.
TENSORIA_LANES_INLINE V Join(avx::V lo, avx::V hi)
{
    return _mm512_mask_broadcast_f64x4(_mm512_maskz_broadcast_f64x4(avx512::kAll, lo), 0xF0, hi);
}
TENSORIA_LANES_INLINE D Join(dd::D lo, dd::D hi) { return {Join(lo.h, hi.h), Join(lo.l, hi.l)}; }
TENSORIA_LANES_INLINE dd::D Half(D a, int half) { return {avx512::Half(a.h, half), avx512::Half(a.l, half)}; }

/// dd::Point, eight lanes.
struct Point : PointValues {
    explicit Point(const dd::Point& p) : PointValues{Join(p.ia, p.ia), Join(p.i3r2, p.i3r2)} {}
};

/// dd::Radial at eight effective depths z (lanes 0..3 and 4..7 as two four-wide calls would give
/// them); returns the lanes left to the extended kernels (bit q for lane q).
template <unsigned Need>
TENSORIA_LANES_INLINE int Radial(const Geo& g, const dd::Point& pt4, const Point& pt, D z, D* out)
{
    return RadialWith<Need>(g, pt, z, out, [&pt4](const Geo& gg, D zz, D* o) {
        dd::D lo[NSlots], hi[NSlots];
        const int bad = dd::Radial<Need>(gg, pt4, Half(zz, 0), lo) | (dd::Radial<Need>(gg, pt4, Half(zz, 1), hi) << 4);
        for (unsigned sl = 0; sl < NSlots; ++sl)
            if (Need & (1u << sl)) o[sl] = Join(lo[sl], hi[sl]);
        return bad;
    });
}

#undef TENSORIA_LANES_INLINE

}  // namespace Multilayer::kernel::dd8

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
