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

/// Eight-wide form of the double-double kernels (kernel::dd): the same operations in the same order
/// on eight lanes, so that each lane is that of the four-wide form bit for bit. Where a lane needs
/// another form of the arc sine (a/l2 above the direct series), the four-wide form chooses per
/// block of four: such blocks are handed to it half by half.
namespace Multilayer::kernel::dd8 {

using avx512::M;
using avx512::V;

struct D {
    V h, l;
};

TENSORIA_AVX512 inline V Set(double x) { return _mm512_set1_pd(x); }
TENSORIA_AVX512 inline D Dd(double h, double l = 0.0) { return {Set(h), Set(l)}; }
TENSORIA_AVX512 inline D Sel(M m, D a, D b) { return {m ? a.h : b.h, m ? a.l : b.l}; }
TENSORIA_AVX512 inline D TwoSum(V a, V b)
{
    const V s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
TENSORIA_AVX512 inline D TwoProd(V a, V b)
{
    const V p = a * b;
    return {p, _mm512_fmsub_pd(a, b, p)};
}
TENSORIA_AVX512 inline D Add(D a, D b)
{
    const D s = TwoSum(a.h, b.h);
    return {s.h, s.l + (a.l + b.l)};
}
TENSORIA_AVX512 inline D Add(D a, V b)
{
    const D s = TwoSum(a.h, b);
    return {s.h, s.l + a.l};
}
TENSORIA_AVX512 inline D Sub(D a, D b)
{
    const V s = a.h - b.h, bb = s - a.h;
    return {s, ((a.h - (s - bb)) - (b.h + bb)) + (a.l - b.l)};
}
TENSORIA_AVX512 inline D Neg(D a) { return {Set(0.0) - a.h, Set(0.0) - a.l}; }
TENSORIA_AVX512 inline D Mul(D a, D b)
{
    const V p = a.h * b.h;
    return {p, _mm512_fmadd_pd(a.h, b.l, _mm512_fmadd_pd(a.l, b.h, _mm512_fmsub_pd(a.h, b.h, p)))};
}
TENSORIA_AVX512 inline D Mul(D a, V b)
{
    const V p = a.h * b;
    return {p, _mm512_fmadd_pd(a.l, b, _mm512_fmsub_pd(a.h, b, p))};
}
TENSORIA_AVX512 inline D Scale(D a, double b) { return {a.h * Set(b), a.l * Set(b)}; }
TENSORIA_AVX512 inline D Sq(D a)
{
    const V p = a.h * a.h;
    return {p, _mm512_fmadd_pd(a.h + a.h, a.l, _mm512_fmsub_pd(a.h, a.h, p))};
}
TENSORIA_AVX512 inline D Div(D a, D b)
{
    const V y = Set(1.0) / b.h, q1 = a.h * y;
    const D r = Sub(a, Mul(b, q1));
    return {q1, (r.h + r.l) * y};
}
TENSORIA_AVX512 inline D Div(D a, V b)
{
    const V y = Set(1.0) / b, q1 = a.h * y;
    const D r = Sub(a, TwoProd(q1, b));
    return {q1, (r.h + r.l) * y};
}
TENSORIA_AVX512 inline D Sqrt(D a)
{
    const V s = avx512::Sqrt(a.h);
    return {s, (_mm512_fnmadd_pd(s, s, a.h) + a.l) / (s + s)};
}
/// A four-wide pair as eight lanes (lo in lanes 0..3), and the lanes of one half back.
TENSORIA_AVX512 inline V Join(avx::V lo, avx::V hi)
{
    return _mm512_mask_broadcast_f64x4(_mm512_maskz_broadcast_f64x4(avx512::kAll, lo), 0xF0, hi);
}
TENSORIA_AVX512 inline D Join(dd::D lo, dd::D hi) { return {Join(lo.h, hi.h), Join(lo.l, hi.l)}; }
TENSORIA_AVX512 inline dd::D Half(D a, int half) { return {avx512::Half(a.h, half), avx512::Half(a.l, half)}; }

/// dd::AsinSeries, eight lanes.
TENSORIA_AVX512 inline D AsinSeries(D y)
{
    using dd::kAsinTail;
    using dd::kAsinTerms;
    const D s = Sq(y);
    V p[kAsinTerms];
    for (int k = 0; k < kAsinTerms; ++k) p[k] = Set(kAsinTail.c[k]);
    V w = s.h;
#pragma GCC unroll 8
    for (int n = kAsinTerms; n > 1; n = (n + 1) / 2, w = w * w) {
#pragma GCC unroll 16
        for (int k = 0; 2 * k < n; ++k) p[k] = 2 * k + 1 < n ? _mm512_fmadd_pd(p[2 * k + 1], w, p[2 * k]) : p[2 * k];
    }
    const V t = p[0];
    const D v = Add(Dd(3.0 / 40.0, dd::kC2Lo), Mul(s, t));
    const D u = Add(Dd(1.0 / 6.0, dd::kSixthLo), Mul(s, v));
    return Add(y, Mul(Mul(y, s), u));
}

/// dd::Point, eight lanes.
struct Point {
    D ia, i3r2;
    TENSORIA_AVX512 explicit Point(const dd::Point& p) : ia(Join(p.ia, p.ia)), i3r2(Join(p.i3r2, p.i3r2)) {}
};

/// dd::Radial at eight effective depths z (lanes 0..3 and 4..7 as two four-wide calls would give
/// them); returns the lanes left to the extended kernels (bit q for lane q).
template <unsigned Need>
TENSORIA_AVX512 inline int Radial(const Geo& g, const dd::Point& pt4, const Point& pt, D z, D* out)
{
    constexpr bool kS1 = (Need & (Bit(L1) | Bit(ZZ) | Bit(L2) | Bit(U2) | Bit(K3))) != 0;
    constexpr bool kQ = (Need & (Bit(L1) | Bit(L2) | Bit(U2) | Bit(K3))) != 0;
    const V tiny = Set(1e-14);
    const D pi = Dd(3.141592653589793116, 1.2246467991473532e-16);
    const D z2 = Sq(z);
    const D l2 = Scale(Add(Sqrt(Add(z2, Set(g.rpa2))), Sqrt(Add(z2, Set(g.rma2)))), 0.5);
    const D il2 = Div(Dd(1.0), l2);
    const D x = Mul(il2, Set(g.a));
    if (!avx512::None(M(x.h > Set(dd::kAsinDirect)))) {
        // The arc sine after halvings of the angle: as the four-wide form takes it, block by block.
        dd::D lo[NSlots], hi[NSlots];
        const int bad = dd::Radial<Need>(g, pt4, Half(z, 0), lo) | (dd::Radial<Need>(g, pt4, Half(z, 1), hi) << 4);
        for (unsigned sl = 0; sl < NSlots; ++sl)
            if (Need & (1u << sl)) out[sl] = Join(lo[sl], hi[sl]);
        return bad;
    }
    D l1 = Mul(x, Set(g.r));
    l1 = Sel(l1.h < Set(1e-16), Dd(1e-16), l1);
    const D l12 = Sq(l1);
    const D d2 = Add(Sq(l2), Set(-g.a2));
    const M hasS2 = d2.h > tiny;
    const D S2 = Sel(hasS2, Sqrt(Sel(hasS2, d2, Dd(1.0))), Dd(0.0));
    const D c = Mul(S2, il2);
    M bad = z.h < Set(0.0005);
    const D A = AsinSeries(x);
    if constexpr ((Need & Bit(Z0)) != 0) {
        const D t1 = Add(Scale(z2, 2.0), TwoSum(Set(2 * g.a2), Set(-g.r2)));
        const D t2 = Mul(Sub(Dd(2 * g.a2), Mul(l12, Set(3.0))), pt.ia);
        out[Z0] = Mul(Sub(Mul(t1, A), Mul(t2, S2)), Scale(pi, 0.5));
    }
    if constexpr ((Need & Bit(ZL)) != 0) out[ZL] = Mul(Sub(Mul(x, c), A), Mul(pi, Set(g.r)));
    if constexpr (kS1) {
        const D da = Add(Neg(l12), Set(g.a2));
        const M hasS1 = da.h > tiny;
        const D S1 = Sel(hasS1, Sqrt(Sel(hasS1, da, Dd(1.0))), Dd(0.0));
        if constexpr ((Need & Bit(ZZ)) != 0) out[ZZ] = Mul(Sub(Mul(z, A), S1), Scale(pi, 2.0));
        if constexpr (kQ) {
            const D num = Mul(Sq(l12), Add(l12, TwoProd(Set(3.0), Set(g.a2))));
            const D den = Add(Mul(Add(l12, Set(2 * g.a2)), S1), Set(2 * g.a3));
            const D Q = Sel(hasS1, Div(num, den), Dd(2 * g.a3));
            const D Q3 = Mul(Q, pt.i3r2);
            const D L2r = Mul(Q3, Scale(pi, -2.0));
            const M hasS3 = (Set(g.r2) - l12.h) > tiny;
            if constexpr ((Need & Bit(L1)) != 0) out[L1] = Mul(Mul(Add(Sub(S1, Mul(z, A)), Q3), Set(g.r)), pi);
            if constexpr ((Need & Bit(L2)) != 0) out[L2] = L2r;
            if constexpr ((Need & Bit(U2)) != 0) {
                const D bend = Mul(Mul(x, Add(Sq(x), Set(-0.5))), c);
                const D inner = Add(Scale(A, 0.5), Sel(hasS3, bend, Dd(0.0)));
                const D P2 = Mul(inner, Scale(Mul(pi, Set(g.r2)), -0.5));
                out[U2] = Sub(Mul(z, L2r), P2);
            }
            if constexpr ((Need & Bit(K3)) != 0) {
                const D dl = Sub(Sq(l2), l12);
                bad = bad | (da.h <= Set(0.0005)) | (dl.h < tiny);
                const D idl = Div(Dd(1.0), Sel(dl.h < tiny, Dd(1.0), dl));
                const D B = Mul(Mul(Mul(x, l1), S1), idl);
                const D L3 = Mul(Sub(B, Scale(Div(Q3, Set(g.r)), 4.0)), Scale(pi, -2.0));
                const D xc = Mul(x, c);
                const D P3 = Mul(Mul(Mul(Sq(xc), xc), idl), Scale(Mul(pi, Set(g.r2 * g.r)), 2.0));
                out[K3] = Sub(Mul(z, L3), Sel(hasS3 & hasS2, P3, Dd(0.0)));
            }
        }
    }
    return int(_mm512_test_epi64_mask(__m512i(bad), __m512i(bad)));
}

}  // namespace Multilayer::kernel::dd8
