// The sphere kernels of the layered field form a family: each kernel of angular order n + 1 is
// (∂/∂r − n/r) of its order-n sibling and Phidzdl is ∂Phidz0/∂r (the Hertz potentials of
// Hamilton and Goodman). Checked by central differences, tolerance 1e-6 of the kernel scale a.
#include "MultilayerFieldKernels.h"
#include "MultilayerFieldKernelsAvx.h"
#include "MultilayerFieldKernelsAvx512.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace multilayer_field_kernels_test {

using namespace Multilayer;
using namespace Multilayer::kernel;

namespace {

double Kernel(Slot s, double r, double z, double a = 10.0)
{
    SeriesContext c;
    c.r = r, c.r2 = r * r, c.ak0 = a, c.ak2 = a * a, c.ak3 = a * a * a;
    double out[NSlots] = {};
    Radial<(1u << NSlots) - 1, false, double>(Geo(c), z, out);
    return out[s];
}

// (∂/∂r − n/r) f at (r, z) by central differences.
double Raise(Slot s, int n, double r, double z)
{
    const double h = 1e-5;
    return (Kernel(s, r + h, z) - Kernel(s, r - h, z)) / (2 * h) - n / r * Kernel(s, r, z);
}

}  // namespace

TEST(MultilayerFieldKernels, OrdersAreRadialDerivativesOfEachOther)
{
    const double a = 10.0;
    for (const auto& p : {std::pair{6.0, 7.0}, {3.0, 2.0}, {12.0, 5.0}, {8.0, 20.0}, {0.5, 40.0}}) {
        const double r = p.first, z = p.second;
        SCOPED_TRACE(testing::Message() << r << ", " << z);
        const double tol = 1e-6 * a;
        EXPECT_NEAR(Kernel(ZL, r, z), Raise(Z0, 0, r, z), tol);
        EXPECT_NEAR(Kernel(L2, r, z), Raise(L1, 1, r, z), tol);
        // U2 = z·Phidl2 − Psidl2 and K3 = z·Phidl3 − Psidl3: the raise commutes with the factor z.
        EXPECT_NEAR(Kernel(K3, r, z), Raise(U2, 2, r, z), tol);
    }
}

namespace {

constexpr unsigned kAllSlots = (1u << NSlots) - 1;

// The double-double kernels at four depths: each lane's h + l in long double, and the lanes left to
// the extended kernels.
TENSORIA_FMA int DoubleDouble(const Geo& g, const double (&zh)[4], long double (*out)[4])
{
    using namespace kernel::dd;
    const kernel::dd::Point pc(g);
    const D z{_mm256_loadu_pd(zh), Set(0.0)};
    D K[NSlots];
    const int wide = kernel::dd::Radial<kAllSlots>(g, pc, z, K);
    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3}) {
        double h[4], l[4];
        _mm256_storeu_pd(h, K[s].h);
        _mm256_storeu_pd(l, K[s].l);
        for (int q = 0; q < 4; ++q) out[s][q] = (long double)h[q] + l[q];
    }
    return wide;
}

// The largest intermediate terms of each kernel at depth z, in extended precision.
void Scales(const Geo& g, long double z, long double (&scale)[NSlots])
{
    using W = long double;
    const W pi = std::numbers::pi_v<long double>, a = g.a, r = g.r;
    W l1, l2;
    kernel::Lengths<W>(g, z, l1, l2);
    const W x = a / l2, A = std::asin(std::min(x, W(1)));
    const W da = std::max(a * a - l1 * l1, W(0)), dl = l2 * l2 - l1 * l1;
    const W S1 = std::sqrt(da), S2 = std::sqrt(std::max(l2 * l2 - a * a, W(0)));
    const W l14 = l1 * l1 * l1 * l1, rr = r * r;
    const W Q = l14 * (3 * a * a + l1 * l1) / (2 * a * a * a + (2 * a * a + l1 * l1) * S1);
    const W sep = dl < W(1e-14) ? W(0) : 1 / dl;
    const W v[NSlots] = {
        (pi / 2) * (2 * a * a + 2 * z * z + rr) * A,
        pi * r * (z * A + a),
        2 * pi * (z * A + S1),
        2 * pi * std::fabs(Q) / (3 * rr),
        pi * r * (A + x * S2 / l2),
        pi * rr * (A + z * a / (rr + 1)),
        2 * pi * z * (4 * std::fabs(Q) / (3 * rr * r) + x * l1 * S1 * sep) +
            2 * pi * rr * r * std::pow(x * S2 / l2, 3) * sep,
    };
    std::copy(std::begin(v), std::end(v), scale);
}

// The four-wide double kernels at four depths.
TENSORIA_AVX2 void FourWide(const Geo& g, const double (&z)[4], double (*out)[4])
{
    kernel::avx::V K[NSlots];
    kernel::avx::Radial<kAllSlots>(g, _mm256_loadu_pd(z), K);
    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3}) _mm256_storeu_pd(out[s], K[s]);
}

// The eight-wide double kernels at eight depths.
TENSORIA_AVX512 void EightWide(const Geo& g, const double (&z)[8], double (*out)[8])
{
    kernel::avx512::V K[NSlots];
    kernel::avx512::Radial<kAllSlots>(g, _mm512_loadu_pd(z), K);
    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3}) _mm512_storeu_pd(out[s], K[s]);
}

// The double-double kernels at four and at eight depths h + l, as stored (high and low parts), and
// the lanes left to the extended kernels.
TENSORIA_FMA int DoubleDoubleFour(const Geo& g, const double* zh, const double* zl, double (*h)[8], double (*l)[8])
{
    using namespace kernel::dd;
    const kernel::dd::Point pc(g);
    D K[NSlots];
    const int wide = kernel::dd::Radial<kAllSlots>(g, pc, D{_mm256_loadu_pd(zh), _mm256_loadu_pd(zl)}, K);
    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3}) _mm256_storeu_pd(h[s], K[s].h), _mm256_storeu_pd(l[s], K[s].l);
    return wide;
}
TENSORIA_AVX512 int DoubleDoubleEight(const Geo& g, const double* zh, const double* zl, double (*h)[8],
                                      double (*l)[8])
{
    const kernel::dd::Point pc(g);
    kernel::dd8::D K[NSlots];
    const kernel::dd8::D z{_mm512_loadu_pd(zh), _mm512_loadu_pd(zl)};
    const int wide = kernel::dd8::Radial<kAllSlots>(g, pc, kernel::dd8::Point(pc), z, K);
    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3}) _mm512_storeu_pd(h[s], K[s].h), _mm512_storeu_pd(l[s], K[s].l);
    return wide;
}

}  // namespace

// The eight-wide kernels are the four-wide ones bit for bit in every lane, so that a field sums the
// same on processors with and without AVX-512: depths on every branch (at the surface, inside and
// outside the contact radius, deep), mixed in one block or not, at radii on the axis, inside, at
// and beyond the contact edge.
TEST(MultilayerFieldKernels, EightWideKernelsAreTheFourWideBitForBit)
{
    if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX-512";
    const double zs[6][4] = {{35.0, 60.0, 140.0, 900.0}, {18.0, 19.5, 24.0, 45.0}, {6.0, 9.0, 2.0, 0.3},
                             {4.0, 30.0, 0.5, 250.0},    {0.0, 1e-6, 3.0, 0.2},    {3e-4, 1e-5, 2e-5, 0.02}};
    for (const double a : {10.0, 2.5, 49.0, 19.2126})
        for (const double r : {1e-5, 1e-3, 3.0, 10.0, 10.00005, 27.0}) {
            SeriesContext c;
            c.r = r, c.r2 = r * r, c.ak0 = a, c.ak2 = a * a, c.ak3 = a * a * a;
            const Geo g(c);
            for (int i = 0; i < 6; ++i)
                for (int j = 0; j < 6; ++j) {
                    double z8[8], K8[NSlots][8], lo[NSlots][4], hi[NSlots][4];
                    std::copy(std::begin(zs[i]), std::end(zs[i]), z8);
                    std::copy(std::begin(zs[j]), std::end(zs[j]), z8 + 4);
                    EightWide(g, z8, K8);
                    FourWide(g, zs[i], lo);
                    FourWide(g, zs[j], hi);
                    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3})
                        for (int q = 0; q < 8; ++q) {
                            const double four = q < 4 ? lo[s][q] : hi[s][q - 4];
                            EXPECT_EQ(std::memcmp(&K8[s][q], &four, sizeof(double)), 0)
                                << "slot " << s << " at a " << a << ", r " << r << ", z " << z8[q] << ": "
                                << K8[s][q] << " against " << four;
                        }
                }
        }
}

// The eight-wide double-double kernels give each lane and the lanes left to the extended kernels as
// the four-wide ones do, bit for bit, for blocks of one kind of arc sine and mixed (direct series, one
// and two halvings of the angle, the complementary angle), surface depths and low parts of the depth.
TEST(MultilayerFieldKernels, EightWideDoubleDoubleKernelsAreTheFourWideBitForBit)
{
    if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX-512";
    const double zs[5][4] = {{35.0, 60.0, 140.0, 900.0},
                             {13.0, 18.0, 24.0, 45.0},
                             {6.0, 9.0, 16.5, 0.0003},
                             {2.0, 4.0, 0.5, 1.0},
                             {3.0, 5.0, 7.0, 12.0}};
    for (const double a : {10.0, 2.5, 19.2126})
        for (const double r : {1e-5, 3.0, 10.0, 27.0}) {
            SeriesContext c;
            c.r = r, c.r2 = r * r, c.ak0 = a, c.ak2 = a * a, c.ak3 = a * a * a;
            const Geo g(c);
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    double zh[8], zl[8];
                    for (int q = 0; q < 8; ++q) {
                        zh[q] = q < 4 ? zs[i][q] : zs[j][q - 4];
                        zl[q] = zh[q] * (q % 2 == 0 ? 3e-17 : -1e-17);
                    }
                    double h4[NSlots][8], l4[NSlots][8], h8[NSlots][8], l8[NSlots][8];
                    double hh[NSlots][8], lh[NSlots][8];
                    const int wide4 = DoubleDoubleFour(g, zh, zl, h4, l4) | (DoubleDoubleFour(g, zh + 4, zl + 4, hh, lh) << 4);
                    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3})
                        for (int q = 4; q < 8; ++q) h4[s][q] = hh[s][q - 4], l4[s][q] = lh[s][q - 4];
                    const int wide8 = DoubleDoubleEight(g, zh, zl, h8, l8);
                    EXPECT_EQ(wide8, wide4) << a << ", " << r << ", rows " << i << " " << j;
                    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3})
                        for (int q = 0; q < 8; ++q) {
                            if ((wide4 >> q) & 1) continue;
                            EXPECT_EQ(std::memcmp(&h8[s][q], &h4[s][q], sizeof(double)), 0)
                                << "slot " << s << " at a " << a << ", r " << r << ", z " << zh[q];
                            EXPECT_EQ(std::memcmp(&l8[s][q], &l4[s][q], sizeof(double)), 0)
                                << "slot " << s << " at a " << a << ", r " << r << ", z " << zh[q];
                        }
                }
        }
}

// The kernels in double-double (deep image levels) against the same formulas in extended
// precision, over depths where the arc sine series is used directly (a/l2 ≤ 0.3), after one halving
// of the angle (≤ 0.58), after two (≤ 0.9) and from the complementary angle (up to 1), mixed in
// one block of four or not; depths below 0.0005 are left to the extended kernels. Close to the
// surface (the fourth row) the extended values themselves lose digits where a/l2 nears 1 and where
// a² − l1² or l2² − a² cancel (some 1e-17 of the largest term): there the bound is 2e-16, which a
// wrong branch or formula would still exceed by many decades. The difference is
// measured against the largest intermediate term of each kernel (z·a-sized for uz, where the kernel
// itself is a³/z-sized): extended precision resolves that to a few 1e-19 (its roundings through the
// lengths, the root and the arc sine); the double-double values carry some 1e-30.
TEST(MultilayerFieldKernels, DoubleDoubleKernelsMatchExtendedPrecision)
{
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA";
    using W = long double;
    constexpr int kShallowRow = 3;
    const double zs[5][4] = {{35.0, 60.0, 140.0, 900.0},
                             {13.0, 18.0, 24.0, 45.0},
                             {6.0, 9.0, 16.5, 0.0003},
                             {2.0, 4.0, 0.5, 1.0},
                             {3.0, 5.0, 7.0, 12.0}};
    double worst = 0;
    int covered = 0;
    for (const double a : {10.0, 2.5})
        for (const double r : {1e-5, 3.0, 10.0, 27.0})
            for (int row = 0; row < 5; ++row) {
                const auto& zrow = zs[row];
                SeriesContext c;
                c.r = r, c.r2 = r * r, c.ak0 = a, c.ak2 = a * a, c.ak3 = a * a * a;
                const Geo g(c);
                long double dd[NSlots][4];
                const int wide = DoubleDouble(g, zrow, dd);
                for (int q = 0; q < 4; ++q) {
                    const W z = zrow[q];
                    W l1, l2;
                    kernel::Lengths<W>(g, z, l1, l2);
                    const W da = W(a) * a - l1 * l1, dl = l2 * l2 - l1 * l1;
                    EXPECT_EQ((wide >> q) & 1, z < W(0.0005) || da <= W(0.0005) || dl < W(1e-14))
                        << a << ", " << r << ", " << z;
                    if ((wide >> q) & 1) continue;
                    ++covered;
                    W K[NSlots];
                    kernel::Radial<kAllSlots, false, W>(g, z, K);
                    W scale[NSlots];
                    Scales(g, z, scale);
                    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3}) {
                        const double rel = double(std::fabs(dd[s][q] - K[s]) / scale[s]);
                        if (row != kShallowRow) worst = std::max(worst, rel);
                        EXPECT_LT(rel, row == kShallowRow ? 2e-16 : 1e-18)
                            << "slot " << s << " at a " << a << ", r " << r << ", z " << z;
                    }
                }
            }
    EXPECT_GT(covered, 60);
    std::printf("largest difference from extended precision: %.2g of the largest intermediate term\n", worst);
}

// The four-wide kernels in double (the terms summed in double) against the same formulas in
// extended precision: deep images (a/l2 below 1/2, where the arc sine is a polynomial in (a/l2)²)
// and shallow ones (the same polynomial in (1 − a/l2)/2), in blocks of one kind and mixed, and the
// surface inside the contact (a/l2 = 1, where the arc sine is steep). Within 2e-15 of the largest
// intermediate term; where the formulas cancel (near the surface, outside the contact: scalar double
// loses up to 1e-13 there), within 32 times what scalar double loses, the two rounding l1
// differently (r·(a/l2) against a·r/l2). A quotient a/l2 one unit short of 1 at the surface inside
// the contact costs 1e-8 there. And each lane depends on its own depth alone, bit for bit, whatever
// its neighbours: a sum must not change with the way its terms fall into blocks.
TEST(MultilayerFieldKernels, FourWideKernelsMatchExtendedPrecision)
{
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA";
    const double zs[5][4] = {{35.0, 60.0, 140.0, 900.0},
                             {18.0, 19.5, 24.0, 45.0},
                             {6.0, 9.0, 2.0, 0.3},
                             {4.0, 30.0, 0.5, 250.0},
                             {0.0, 1e-6, 3.0, 0.2}};
    double worst = 0;
    // Contact radii whose reciprocal, multiplied back, falls short of 1 (49, 19.2126) and others.
    for (const double a : {10.0, 2.5, 49.0, 19.2126})
        for (const double r : {1e-3, 3.0, 10.0, 27.0}) {
            SeriesContext c;
            c.r = r, c.r2 = r * r, c.ak0 = a, c.ak2 = a * a, c.ak3 = a * a * a;
            const Geo g(c);
            for (const auto& zrow : zs) {
                double K4[NSlots][4];
                FourWide(g, zrow, K4);
                for (int q = 0; q < 4; ++q) {
                    const double z = zrow[q];
                    long double K[NSlots], scale[NSlots];
                    double D[NSlots];
                    kernel::Radial<kAllSlots, false, long double>(g, z, K);
                    kernel::Radial<kAllSlots, false, double>(g, z, D);
                    Scales(g, z, scale);
                    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3}) {
                        // Kernels that vanish there (at the surface) are compared as they stand.
                        const long double unit = scale[s] > 0 ? scale[s] : 1.0L;
                        const double rel = double(std::fabs(K4[s][q] - K[s]) / unit);
                        const double ref = double(std::fabs(D[s] - K[s]) / unit);
                        if (ref < 2e-15) worst = std::max(worst, rel);
                        EXPECT_LT(rel, std::max(2e-15, 32 * ref))
                            << "slot " << s << " at a " << a << ", r " << r << ", z " << z;
                    }
                    // The same depth alone in its block.
                    const double alone[4] = {z, z, z, z};
                    double A4[NSlots][4];
                    FourWide(g, alone, A4);
                    for (Slot s : {Z0, L1, ZZ, L2, ZL, U2, K3})
                        EXPECT_EQ(A4[s][0], K4[s][q]) << "slot " << s << " at a " << a << ", r " << r << ", z " << z;
                }
            }
        }
    std::printf("four-wide kernels: largest difference %.2g of the largest intermediate term where the formulas "
                "do not cancel\n",
                worst);
}

}  // namespace multilayer_field_kernels_test
