#pragma once

// Four-wide form of the sphere kernels (MultilayerFieldKernels.h) for processors with AVX2 and FMA:
// the same formulas, guards as lane selects, and an arc sine of its own (within a few units in the
// last place). Internal to the layered field.

#include "MultilayerFieldKernels.h"

#include <immintrin.h>

// The four-wide code runs only where the processor has both AVX2 and FMA.
#define TENSORIA_AVX2 __attribute__((target("avx2,fma")))

namespace Multilayer::kernel::avx {

using V = __m256d;
using M = long __attribute__((vector_size(32)));  // lane mask of a comparison

TENSORIA_AVX2 inline V Set(double x) { return _mm256_set1_pd(x); }
TENSORIA_AVX2 inline V Sqrt(V x) { return _mm256_sqrt_pd(x); }
TENSORIA_AVX2 inline V Max(V a, V b) { return _mm256_max_pd(a, b); }
TENSORIA_AVX2 inline V Min1(V a) { return _mm256_min_pd(a, _mm256_set1_pd(1.0)); }
TENSORIA_AVX2 inline V Sel(M m, V a, V b) { return m ? a : b; }

TENSORIA_AVX2 inline V Fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }

/// asin(y) for 0 ≤ y ≤ 1/2 from t = y²: a polynomial in t (Chebyshev interpolation of degree 12 on
/// [0, 1/4], within 1.1 units in the last place), which keeps the divider free for the kernels' roots.
/// Its even and odd coefficients run as two chains in t² (second-order Horner): half the latency of
/// one chain, which a class of few terms cannot hide behind other blocks, at one product more.
TENSORIA_AVX2 inline V AsinHalf(V y, V t)
{
    // Coefficients of t¹² down to t⁰.
    constexpr double c[13] = {0.028757851367421566, -0.014851887071247204, 0.017400879442694021, 0.0054575067186403581,
                              0.010322814350185779, 0.011479177415184906,  0.013971212973552933, 0.017352392720869973,
                              0.022372172942149889, 0.030381944138531247,  0.044642857146355429, 0.074999999999984329,
                              0.16666666666666669};
    const V t2 = t * t;
    V even = Set(c[0]), odd = Set(c[1]);  // t¹² .. t⁰ and t¹¹ .. t¹, in t²
    for (int k = 2; k + 1 < 13; k += 2) {
        even = Fma(even, t2, Set(c[k]));
        odd = Fma(odd, t2, Set(c[k + 1]));
    }
    even = Fma(even, t2, Set(c[12]));
    return Fma(y * t, Fma(odd, t, even), y);
}

/// asin(x) for 0 ≤ x ≤ 1, each lane from its own x alone: below 1/2 (the images below the contact:
/// every lane of most blocks) AsinHalf(x); from 1/2 on π/2 − 2·asin √u, u = (1 − x)/2 ≤ 1/4 (exact),
/// that arc sine from the same polynomial, taken only where a lane needs it.
TENSORIA_AVX2 inline V Asin(V x)
{
    const M big = x >= Set(0.5);
    if (_mm256_movemask_pd(V(big)) == 0) return AsinHalf(x, x * x);
    const V u = Max((Set(1.0) - x) * Set(0.5), Set(0.0));
    const V y = AsinHalf(Sel(big, Sqrt(u), x), Sel(big, u, x * x));
    return Sel(big, Set(Pi / 2) - Set(2.0) * y, y);
}

/// Radial sphere kernels (slots in Need) at four effective depths z. The divider is the bottleneck
/// of a term: each quotient by l2 and by l2² − l1² is a product with one reciprocal, and those by
/// the point's r² and r³ products with the point's.
template <unsigned Need> TENSORIA_AVX2 inline void Radial(const Geo& g, V z, V* out)
{
    const V a = Set(g.a), a2 = Set(g.a2), a3 = Set(g.a3), r = Set(g.r), r2 = Set(g.r2);
    const V pi = Set(Pi), zero = Set(0.0);
    const V zz2 = z * z;
    const V l2deep = Set(0.5) * (Sqrt(Set(g.rpa2) + zz2) + Sqrt(Set(g.rma2) + zz2));
    V l2 = Sel(z < Set(1.1e-5), Set(g.r > g.a ? g.r : g.a), l2deep);
    l2 = Max(l2, Set(1e-16));
    const V rl2 = Set(1.0) / l2;
    // a/l2, the product corrected by its remainder: as the quotient, 1 where l2 = a (the surface
    // inside the contact, where the arc sine is steep).
    const V x0 = a * rl2;
    const V x = Min1(Fma(_mm256_fnmadd_pd(x0, l2, a), rl2, x0));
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
    const V s = S2 * rl2;  // √(l2² − a²)/l2
    if constexpr ((Need & Bit(Z0)) != 0) {
        const V S2e = std::fabs(g.a - g.r) < 0.0001 ? Sel(z < Set(0.0005), zero, S2) : S2;
        out[Z0] = Set(Pi / 2) *
                  ((Set(2.0) * a2 + Set(2.0) * zz2 - r2) * A - (Set(2.0) * a2 - Set(3.0) * l12) * Set(1.0 / g.a) * S2e);
    }
    const V Qr = Q * Set(1.0 / (3.0 * g.r2));  // Q/(3r²)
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

}  // namespace Multilayer::kernel::avx

#define TENSORIA_FMA __attribute__((target("avx2,fma")))
#define TENSORIA_FMA_INLINE __attribute__((target("avx2,fma"), always_inline))

/// Double-double form of the sphere kernels, four lanes at a time: each value is an unevaluated
/// sum h + l of two doubles (about 32 digits). It replaces extended precision for the deep image
/// levels, whose amplitudes cancel by many decades. The sums
/// and products are the error-free transformations (TwoSum, FMA TwoProd), with errors some 1e-31
/// of the operands; the arc sine series carries its tail in double, so the kernels are within a
/// few 1e-21 of their largest intermediate term (extended precision: some 1e-19).
namespace Multilayer::kernel::dd {

using avx::M;
using avx::V;

struct D {
    V h, l;
};

TENSORIA_FMA_INLINE inline V Set(double x) { return _mm256_set1_pd(x); }
TENSORIA_FMA_INLINE inline D Dd(double h, double l = 0.0) { return {Set(h), Set(l)}; }
TENSORIA_FMA_INLINE inline D Sel(M m, D a, D b) { return {m ? a.h : b.h, m ? a.l : b.l}; }
TENSORIA_FMA_INLINE inline D FastTwoSum(V a, V b)
{
    const V s = a + b;
    return {s, b - (s - a)};
}
TENSORIA_FMA_INLINE inline D TwoSum(V a, V b)
{
    const V s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
TENSORIA_FMA_INLINE inline D TwoProd(V a, V b)
{
    const V p = a * b;
    return {p, _mm256_fmsub_pd(a, b, p)};
}
// The operations below leave their pair unnormalised (|l| may exceed half a unit of h,
// by at most the cancellation of the operation times 1e-16), which costs the following operations
// digits only in proportion to |l/h|: some 1e-16 of 1e-12 here. Accumulators use Sum.
TENSORIA_FMA_INLINE inline D Add(D a, D b)
{
    const D s = TwoSum(a.h, b.h);
    return {s.h, s.l + (a.l + b.l)};
}
TENSORIA_FMA_INLINE inline D Add(D a, V b)
{
    const D s = TwoSum(a.h, b);
    return {s.h, s.l + a.l};
}
TENSORIA_FMA_INLINE inline D Sub(D a, D b)
{
    const V s = a.h - b.h, bb = s - a.h;
    return {s, ((a.h - (s - bb)) - (b.h + bb)) + (a.l - b.l)};
}
TENSORIA_FMA_INLINE inline D Neg(D a) { return {Set(0.0) - a.h, Set(0.0) - a.l}; }
/// a + b, normalised.
TENSORIA_FMA_INLINE inline D Sum(D a, D b)
{
    const D s = Add(a, b);
    return FastTwoSum(s.h, s.l);
}
TENSORIA_FMA_INLINE inline D Mul(D a, D b)
{
    const V p = a.h * b.h;
    return {p, _mm256_fmadd_pd(a.h, b.l, _mm256_fmadd_pd(a.l, b.h, _mm256_fmsub_pd(a.h, b.h, p)))};
}
TENSORIA_FMA_INLINE inline D Mul(D a, V b)
{
    const V p = a.h * b;
    return {p, _mm256_fmadd_pd(a.l, b, _mm256_fmsub_pd(a.h, b, p))};
}
/// a·b for b a power of two (exact).
TENSORIA_FMA_INLINE inline D Scale(D a, double b) { return {a.h * Set(b), a.l * Set(b)}; }
TENSORIA_FMA_INLINE inline D Sq(D a)
{
    const V p = a.h * a.h;
    return {p, _mm256_fmadd_pd(a.h + a.h, a.l, _mm256_fmsub_pd(a.h, a.h, p))};
}
/// a/b from one division: q1 = a·(1/b) within a few units, the remainder a − q1·b in double-double
/// and its quotient from the same reciprocal (an error of 1e-16 of a correction 1e-16 of q1).
TENSORIA_FMA_INLINE inline D Div(D a, D b)
{
    const V y = Set(1.0) / b.h, q1 = a.h * y;
    const D r = Sub(a, Mul(b, q1));
    return {q1, (r.h + r.l) * y};
}
TENSORIA_FMA_INLINE inline D Div(D a, V b)
{
    const V y = Set(1.0) / b, q1 = a.h * y;
    const D r = Sub(a, TwoProd(q1, b));
    return {q1, (r.h + r.l) * y};
}
/// The sum of the four lanes, added in a fixed order in double-double, rounded to double.
TENSORIA_FMA_INLINE inline double Total(const D& s)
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
/// √a for a > 0: one Newton step from the double root.
TENSORIA_FMA_INLINE inline D Sqrt(D a)
{
    const V s = _mm256_sqrt_pd(a.h);
    return {s, (_mm256_fnmadd_pd(s, s, a.h) + a.l) / (s + s)};
}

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

/// asin y for 0 ≤ y ≤ 0.3045; relative error within a few 1e-21: the tail in double weighs at most
/// s³·c3 ≈ 4e-5 of y, with its fit error 8e-4·9e-19.
TENSORIA_FMA_INLINE inline D AsinSeries(D y)
{
    const D s = Sq(y);
    // Estrin's scheme over s, s², s⁴, s⁸ (all coefficients positive).
    V p[kAsinTerms];
    for (int k = 0; k < kAsinTerms; ++k) p[k] = Set(kAsinTail.c[k]);
    V w = s.h;
#pragma GCC unroll 8
    for (int n = kAsinTerms; n > 1; n = (n + 1) / 2, w = w * w) {
#pragma GCC unroll 16
        for (int k = 0; 2 * k < n; ++k) p[k] = 2 * k + 1 < n ? _mm256_fmadd_pd(p[2 * k + 1], w, p[2 * k]) : p[2 * k];
    }
    const V t = p[0];
    const D v = Add(Dd(3.0 / 40.0, kC2Lo), Mul(s, t));
    const D u = Add(Dd(1.0 / 6.0, kSixthLo), Mul(s, v));
    return Add(y, Mul(Mul(y, s), u));
}

/// What the kernels take from the point in double-double: 1/a and 1/(3r²).
struct Point {
    D ia, i3r2;
    TENSORIA_FMA_INLINE explicit Point(const Geo& g)
        : ia(Div(Dd(1.0), Set(g.a))), i3r2(Div(Div(Dd(1.0), Set(3.0)), Set(g.r2)))
    {}
};

/// The sphere kernels of the slots in Need at four effective depths z; returns the lanes (bit q
/// for lane q) this form does not cover: depths below 0.0005 and, for K3, a² − l1² below 0.0005 or
/// l2² − l1² below 1e-14, where the kernels switch branches. Their
/// values are to be taken from the extended kernels.
template <unsigned Need> TENSORIA_FMA_INLINE inline int Radial(const Geo& g, const Point& pt, D z, D* out)
{
    constexpr bool kS1 = (Need & (Bit(L1) | Bit(ZZ) | Bit(L2) | Bit(U2) | Bit(K3))) != 0;
    constexpr bool kQ = (Need & (Bit(L1) | Bit(L2) | Bit(U2) | Bit(K3))) != 0;
    const V tiny = Set(1e-14);
    const D pi = Dd(3.141592653589793116, 1.2246467991473532e-16);
    const D z2 = Sq(z);
    const D l2 = Scale(Add(Sqrt(Add(z2, Set(g.rpa2))), Sqrt(Add(z2, Set(g.rma2)))), 0.5);
    const D il2 = Div(Dd(1.0), l2);
    const D x = Mul(il2, Set(g.a));
    D l1 = Mul(x, Set(g.r));
    l1 = Sel(l1.h < Set(1e-16), Dd(1e-16), l1);
    const D l12 = Sq(l1);
    const D d2 = Add(Sq(l2), Set(-g.a2));
    const M hasS2 = d2.h > tiny;
    const D S2 = Sel(hasS2, Sqrt(Sel(hasS2, d2, Dd(1.0))), Dd(0.0));
    const D c = Mul(S2, il2);  // S2/l2
    M bad = z.h < Set(0.0005);
    D A;
    if (_mm256_movemask_pd(__builtin_bit_cast(V, M(x.h > Set(kAsinDirect)))) == 0) {
        A = AsinSeries(x);
    } else if (_mm256_movemask_pd(__builtin_bit_cast(V, M(x.h > Set(kAsinHalved)))) == 0) {
        // sin(A/2) = x/√(2(1 + cos A)), cos A = √(1 − x²) from x itself (S2/l2 takes a² as given)
        const D cosA = Sqrt(Add(Neg(Sq(x)), Set(1.0)));
        A = Scale(AsinSeries(Div(x, Sqrt(Scale(Add(cosA, Set(1.0)), 2.0)))), 2.0);
    } else {
        // cos A = √((1 − x)(1 + x)), 0 where the rounding of l2 leaves x at 1 or above; sin(A/4) from
        // sin(A/2) and cos(A/2) = √((1 + cos A)/2); near 1, asin(cos A) from sin = cos A/√(2(1 + x)).
        const D c2 = Mul(Add(Neg(x), Set(1.0)), Add(x, Set(1.0)));
        const M pos = c2.h > Set(0.0);
        const D cosA = Sel(pos, Sqrt(Sel(pos, c2, Dd(1.0))), Dd(0.0));
        const D half = Div(x, Sqrt(Scale(Add(cosA, Set(1.0)), 2.0)));
        const D cosHalf = Sqrt(Scale(Add(cosA, Set(1.0)), 0.5));
        const D quarter = Div(half, Sqrt(Scale(Add(cosHalf, Set(1.0)), 2.0)));
        const D rest = Div(cosA, Sqrt(Scale(Add(x, Set(1.0)), 2.0)));
        const M top = x.h > Set(kAsinQuartered), mid = (x.h > Set(kAsinHalved)) & ~top,
                low = (x.h > Set(kAsinDirect)) & ~(top | mid);
        const D s = AsinSeries(Sel(top, rest, Sel(mid, quarter, Sel(low, half, x))));
        const D halfPi = Dd(1.5707963267948966, 6.123233995736766e-17);
        A = Sel(top, Sub(halfPi, Scale(s, 2.0)), Sel(mid, Scale(s, 4.0), Sel(low, Scale(s, 2.0), s)));
    }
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
            const D Q3 = Mul(Q, pt.i3r2);  // Q/(3r²)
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
                // The branch with √(a² − l1²) and separate lengths; the others are left to the
                // extended kernels. Phidl3/t3 = −2π(−4Q/(3r³) + x·l1·S1/(l2² − l1²)) and
                // Psidl3/t3 = 2π·r³·x³·(S2/l2)³/(l2² − l1²).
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
    return _mm256_movemask_pd(__builtin_bit_cast(V, bad));
}

}  // namespace Multilayer::kernel::dd
