// Point evaluation of the layered field: re-entrancy, agreement of the fused and single sums and of
// the two kernel drivers, the tangential load, the derived quantities and the intrinsic stress.
#include "MultilayerFieldSeries.h"
#include "SeriesOrder.h"
#include "StressTensor.h"
#include "test_multilayer_field_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace multilayer_field_eval_test {

using namespace fieldtest;
using namespace Multilayer;

namespace {

Model ThreeCoatings(int order, double Ft)
{
    Model m;
    m.layers = {{300, 0.25, 4}, {260, 0.27, 3}, {230, 0.28, 4}, {200, 0.3, 0}};
    m.order = order;
    m.Ft = Ft;
    return m;
}

Model OneCoating(double Ft, std::uint8_t tip = 1)
{
    Model m;
    m.layers = {{400, 0.25, 10}, {200, 0.3, 0}};
    m.Ft = Ft;
    m.spitze = tip;
    return m;
}

constexpr double kPi = 3.141592653589793;

// Points inside every layer of the models above (µm): r, z, azimuth.
const double kPoints[][3] = {{3, 1, 0.3}, {7, 5, 1.1}, {12, 9, -2.0}, {5, 14, 2.9}, {0.5, 30, 0.7}};

}  // namespace

// A map evaluated on four threads equals the serial map bit for bit (three coatings, friction).
TEST(MultilayerFieldEval, ThreadedGridEqualsSerialBitForBit)
{
    ThreeCoatings(4, 300).setUp();
    const int n = 24;
    auto point = [&](int k, double& v) {
        const int ix = k % n, iz = k / n;
        GetValueMulti(13, 0.8 * ix, 0.6 * iz, 0.35, false, v);  // thread's own context
    };
    std::vector<double> serial(n * n), threaded(n * n);
    for (int k = 0; k < n * n; ++k) point(k, serial[k]);
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t)
        pool.emplace_back([&, t] {
            for (int k = t; k < n * n; k += 4) point(k, threaded[k]);
        });
    for (auto& th : pool) th.join();
    EXPECT_EQ(0, std::memcmp(serial.data(), threaded.data(), serial.size() * sizeof(double)));
}

// A point at the radius and depth of the point before it (another azimuth: a mirror column, the other
// side of the axis) takes the sums of that point: its values equal those of a thread that evaluates
// it first, bit for bit, for stresses and displacements, normal and tangential, and on the axis.
TEST(MultilayerFieldEval, PointAtTheSameRadiusAndDepthEqualsAFreshOne)
{
    for (const int coatings : {2, 3}) {
        // At the default orders, whose rows are long enough for their sums to be kept.
        Model m = ThreeCoatings(DefaultSeriesOrder(coatings), 300);
        if (coatings == 2) m.layers.erase(m.layers.begin());
        m.setUp();
        // r, z, and the azimuths evaluated one after the other.
        const double points[][4] = {{3, 1, 0.3, 0.3 - kPi}, {7, 5, 0, kPi}, {12, 9, -2.0, 1.1}, {0, 2, 0, kPi}};
        for (const auto& p : points)
            for (const std::uint8_t sel : {1, 4, 5, 7, 9, 13, 16}) {  // normal, shear, displacements, derived
                SCOPED_TRACE(testing::Message() << coatings << " coatings, r " << p[0] << ", selector " << int(sel));
                double fresh = 0, first = 0, second = 0;
                std::thread([&] { GetValueMulti(sel, p[0], p[1], p[3], false, fresh); }).join();
                std::thread([&] {
                    // Points just beside it first: they must not lend it their sums.
                    GetValueMulti(sel, p[0], p[1] + 0.5, p[3], false, first);
                    GetValueMulti(sel, p[0] + 0.01, p[1], p[3], false, first);
                    GetValueMulti(sel, p[0], p[1], p[2], false, first);
                    GetValueMulti(sel, p[0], p[1], p[3], false, second);
                }).join();
                EXPECT_EQ(std::memcmp(&fresh, &second, sizeof(double)), 0) << fresh << " " << second;
            }
    }
}

// The fused six-component passes and the two-part passes equal the single sums (same terms, weights
// gathered differently);
// the four-wide driver agrees with the scalar one.
TEST(MultilayerFieldEval, FusedPassesEqualSingleSums)
{
    for (const Model& m : {OneCoating(300), OneCoating(0, 2), ThreeCoatings(5, 300)}) {
        m.setUp();
        for (const auto& p : kPoints) {
            SCOPED_TRACE(testing::Message() << m.coatings() << " tip " << int(m.spitze) << " z " << p[1]);
            SeriesContext c;
            SetPoint(c, p[0], p[1], p[2]);
            GetAllStresses(c);
            GetAllStresses_t(c);
            const double tol = 1e-9 * m.p0();
            EXPECT_NEAR(c.ss1r, Sigma1(c), tol);
            EXPECT_NEAR(c.ss2r, Sigma2(c, 1), tol);
            EXPECT_NEAR(c.hxy, Sigma2(c, 2) / 2, tol);
            EXPECT_NEAR(c.ssz, zz(c), tol);
            EXPECT_NEAR(c.hxz, tau(c, 1), tol);
            EXPECT_NEAR(c.hyz, tau(c, 2), tol);
            EXPECT_NEAR(c.ss1rt, Sigma1t(c), tol);
            EXPECT_NEAR(c.ss2rt, Sigma2t(c, 1), tol);
            EXPECT_NEAR(c.hxyt, Sigma2t(c, 2) / 2, tol);
            EXPECT_NEAR(c.sszt, zzt(c), tol);
            EXPECT_NEAR(c.hxzt, taut(c, 1), tol);
            EXPECT_NEAR(c.hyzt, taut(c, 2), tol);
            EXPECT_NEAR(zzAll(c), zz(c) + zzt(c), tol);
            EXPECT_NEAR(tauAll(c, 2), tau(c, 2) + taut(c, 2), tol);
            EXPECT_NEAR(uuAll(c, 1), uu(c, 1) + uut(c, 1), 1e-12);
            EXPECT_NEAR(wwAll(c), ww(c) + wwt(c), 1e-12);
            EXPECT_EQ(0.0, uu(c, 3));
            EXPECT_EQ(0.0, tau(c, 0));
            EXPECT_EQ(0.0, Sigma2t(c, -1));
            if (m.coatings() == 3) {
                series::AllowAvx2 = false;
                double scalar[6];
                TotalStress(c, scalar[0], scalar[1], scalar[2], scalar[3], scalar[4], scalar[5]);
                series::AllowAvx2 = true;
                double fast[6];
                TotalStress(c, fast[0], fast[1], fast[2], fast[3], fast[4], fast[5]);
                for (int k = 0; k < 6; ++k) EXPECT_NEAR(fast[k], scalar[k], 1e-9 * m.p0());
            }
        }
    }
}

// With AVX-512 the long image groups take their kernels eight at a time: the stresses and the
// displacements are those of the four-wide kernels bit for bit (two coatings, whose deep levels are
// summed in double-double, and three; with friction), so that a map is the same on every processor.
TEST(MultilayerFieldEval, EightWideSumsAreTheFourWideBitForBit)
{
    if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX-512";
    Model two;
    two.layers = {{600, 0.25, 4}, {400, 0.28, 3}, {210, 0.3, 0}};
    two.order = HighestSeriesOrder(2);
    two.Ft = 300;
    for (const Model& m : {two, ThreeCoatings(HighestSeriesOrder(3), 300)}) {
        m.setUp();
        for (const auto& p : kPoints) {
            SCOPED_TRACE(testing::Message() << m.coatings() << " coatings at r " << p[0] << " z " << p[1]);
            SeriesContext c;
            SetPoint(c, p[0], p[1], p[2]);
            std::array<double, 9> v[2];
            for (int wide = 0; wide < 2; ++wide) {
                series::AllowAvx512 = wide == 1;
                TotalStress(c, v[wide][0], v[wide][1], v[wide][2], v[wide][3], v[wide][4], v[wide][5]);
                const std::array<double, 3> u = Displacements(c);
                std::copy(u.begin(), u.end(), v[wide].begin() + 6);
            }
            series::AllowAvx512 = true;
            for (int k = 0; k < 9; ++k)
                EXPECT_EQ(std::memcmp(&v[0][k], &v[1][k], sizeof(double)), 0) << k << ": " << v[0][k] << " " << v[1][k];
        }
    }
}

// The contact search and the depths take uz from every series the field sums, as Value does (one
// coating: its own; three coatings: the series of other raises of A11): with the tangential part,
// and without it, that of the same contact without friction (the field is linear in the load).
TEST(MultilayerFieldEval, ContactDisplacementIsTheField)
{
    Model two;
    two.layers = {{400, 0.25, 5}, {100, 0.3, 5}, {210, 0.3, 0}};
    two.Ft = 300;
    for (const Model& sliding : {OneCoating(300), two, ThreeCoatings(7, 300)}) {
        Model normal = sliding;
        normal.Ft = 0;
        for (const auto& p : kPoints) {
            SCOPED_TRACE(testing::Message() << sliding.coatings() << " z " << p[1]);
            normal.setUp();
            const double uzNormal = Value(9, p[0], p[1], p[2]);
            sliding.setUp();
            const double uz = Value(9, p[0], p[1], p[2]);
            const double f = Current().ifak;
            SeriesContext c;
            SetPoint(c, p[0] / f, p[1] / f, p[2]);
            EXPECT_NEAR(SurfaceUz(c, true) * f, uz, 1e-12 * std::fabs(uz));
            EXPECT_NEAR(SurfaceUz(c, false) * f, uzNormal, 1e-12 * std::fabs(uzNormal));
        }
    }
}

// Under a sliding sphere the surface carries the shear traction −(Ft/Fn)·p(r) along x and no
// tangential normal stress (Hamilton 1983: the traction is μ times the Hertz pressure); tolerance
// 0.3% p0 (truncated series).
TEST(MultilayerFieldEval, SlidingSphereSurfaceTraction)
{
    const Model m = OneCoating(300);
    m.setUp();
    const auto ref = m.reference();
    const double mu = m.Ft / m.Fn, p0 = m.p0();
    for (double r : {0.0, 3.0, 6.0, 9.0, 12.0}) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(Value(5, r, 0.0, 0.0), -mu * ref.pressure(r), 3e-3 * p0);
        EXPECT_NEAR(Value(6, r, 0.0, 0.0), 0.0, 3e-3 * p0);
        EXPECT_NEAR(Value(3, r, 0.0, 0.0), -ref.pressure(r), 3e-3 * p0);
    }
}

// Tangential force handling: below 1e-8 N it is absent (the result equals the normal-load one
// exactly); without a normal force the tangential amplitude comes from Ft itself (before, Ft/Fn
// divided by zero) and equals the tangential part of a loaded contact of the same radius; the
// flat punch has no tangential part (one rule for every routine).
TEST(MultilayerFieldEval, TangentialLoadRules)
{
    const int sels[] = {1, 3, 5, 6, 7, 9, 13, 17, 25};
    auto values = [&](const Model& m, double r, double z, double phi) {
        m.setUp();
        std::vector<double> v;
        for (int s : sels) v.push_back(Value(s, r, z, phi));
        return v;
    };
    EXPECT_EQ(values(OneCoating(0), 4, 3, 0.5), values(OneCoating(5e-6), 4, 3, 0.5));  // 5e-9 N

    Model loaded = OneCoating(300), normal = OneCoating(0), sliding = OneCoating(300);
    sliding.Fn = 0;
    for (const auto& p : kPoints) {
        const auto total = values(loaded, p[0], p[1], p[2]), base = values(normal, p[0], p[1], p[2]);
        const auto alone = values(sliding, p[0], p[1], p[2]);
        for (int k = 0; k < 6; ++k) {  // the linear selectors 1..9
            ASSERT_TRUE(std::isfinite(alone[k]));
            EXPECT_NEAR(alone[k], total[k] - base[k], 1e-9 * (std::fabs(total[k]) + 1e-9)) << sels[k];
        }
    }
    EXPECT_EQ(values(OneCoating(300, 2), 4, 3, 0.5), values(OneCoating(0, 2), 4, 3, 0.5));
    EXPECT_EQ(values(OneCoating(300, 2), 9, 12, -1.0), values(OneCoating(0, 2), 9, 12, -1.0));
}

// Derived quantities from the total tensor: invariants and ordering of the principal stresses,
// Tresca = s1 − s3 = 2·τmax, von Mises from the principal differences, Hooke's strains with the
// layer's own constants (εxy = (1+ν)τxy/E); far away from the load everything is as small as the
// point-force field there (the characteristic cubic with forced discriminant gave 1.77e-3 GPa).
TEST(MultilayerFieldEval, DerivedQuantities)
{
    const Model m = ThreeCoatings(5, 300);
    m.setUp();
    for (const auto& p : kPoints) {
        SCOPED_TRACE(p[1]);
        const double sxx = Value(1, p[0], p[1], p[2]), syy = Value(2, p[0], p[1], p[2]),
                     szz = Value(3, p[0], p[1], p[2]);
        const double txy = Value(4, p[0], p[1], p[2]), txz = Value(5, p[0], p[1], p[2]),
                     tyz = Value(6, p[0], p[1], p[2]);
        const double s1 = Value(10, p[0], p[1], p[2]), s2 = Value(11, p[0], p[1], p[2]),
                     s3 = Value(12, p[0], p[1], p[2]);
        const double tol = 1e-9 * m.p0();
        EXPECT_GE(s1, s2);
        EXPECT_GE(s2, s3);
        EXPECT_NEAR(s1 + s2 + s3, sxx + syy + szz, tol);
        EXPECT_NEAR(s1 * s2 + s2 * s3 + s1 * s3, sxx * syy + syy * szz + sxx * szz - txy * txy - txz * txz - tyz * tyz,
                    1e-9 * m.p0() * m.p0());
        EXPECT_NEAR(Value(17, p[0], p[1], p[2]), s1 - s3, tol);
        EXPECT_NEAR(Value(15, p[0], p[1], p[2]), (s1 - s3) / 2, tol);
        EXPECT_NEAR(Value(13, p[0], p[1], p[2]),
                    std::sqrt(((s1 - s2) * (s1 - s2) + (s2 - s3) * (s2 - s3) + (s1 - s3) * (s1 - s3)) / 2), tol);
        EXPECT_NEAR(Value(14, p[0], p[1], p[2]), (sxx + syy + szz) / 3, tol);
        SeriesContext c;
        SetPoint(c, p[0], p[1], p[2]);
        const double E = Emod(c) * 1000, nu = nmod(c);
        EXPECT_NEAR(Value(18, p[0], p[1], p[2]), (sxx - nu * (syy + szz)) / E, 1e-9);
        EXPECT_NEAR(Value(21, p[0], p[1], p[2]), (1 + nu) * txy / E, 1e-9);
        const double umag =
            std::hypot(Value(7, p[0], p[1], p[2]), Value(8, p[0], p[1], p[2]), Value(9, p[0], p[1], p[2]));
        EXPECT_NEAR(Value(16, p[0], p[1], p[2]), umag, 1e-12);
    }
    for (int sel : {0, 26, 255}) EXPECT_EQ(0.0, Value(sel, 3, 1, 0.2, true));
    // Five centimetres away the stresses are those of a point force, 3F / (2π R²) ≈ 2e-7 GPa at most.
    for (int sel : {10, 11, 12, 13, 15, 17, 25}) EXPECT_LT(std::fabs(Value(sel, 3e4, 4e4, 0.2)), 1e-6 * m.p0()) << sel;
}

// Deviatoric option: normal and principal stresses lose the hydrostatic stress, shear stresses and
// the hydrostatic stress itself are unchanged.
TEST(MultilayerFieldEval, SubtractHydrostaticLeavesShearUnchanged)
{
    ThreeCoatings(5, 300).setUp();
    const double r = 5, z = 3, f = 0.8;
    const double h = Value(14, r, z, f);
    for (int sel : {1, 2, 3, 10, 11, 12}) EXPECT_NEAR(Value(sel, r, z, f, true), Value(sel, r, z, f) - h, 1e-12) << sel;
    for (int sel : {4, 5, 6, 13, 14, 17, 9}) EXPECT_EQ(Value(sel, r, z, f, true), Value(sel, r, z, f)) << sel;
}

// Intrinsic stress: linear through a coating, falling to 0 at the set depth in the substrate; a
// point exactly on an interface belongs to the layer below for the field and the intrinsic stress
// alike (its top value), so σxx, the strains and the layer constants agree there.
TEST(MultilayerFieldEval, IntrinsicStressFollowsTheFieldLayer)
{
    Model m;
    m.layers = {{400, 0.25, 2}, {200, 0.3, 0}};
    m.Fn = 0;  // intrinsic stress alone
    m.intStress.resize(2);
    m.intStress[1].XX[0] = -2, m.intStress[1].XX[1] = -1;  // coating: top, bottom
    m.intStress[0].XX[0] = 1;                              // substrate top
    m.intStress[0].YZ[2] = 5;                              // unused elements have no effect
    m.maxIntStressDepth = 10;
    m.setUp();
    // Values from the linear profiles: coating −2 + (z/2)·1, substrate 1·(10 − z)/(10 − 2).
    const double cases[][2] = {{0.5, -1.75}, {1.9, -1.05}, {2.0, 1.0}, {6, 0.5}, {10, 0}, {12, 0}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs[0]);
        EXPECT_NEAR(Value(1, 3, cs[0], 0.4), cs[1], 1e-12);
        EXPECT_EQ(0.0, Value(6, 3, cs[0], 0.4));
    }
    SeriesContext c;
    double v;
    GetValueMulti(c, 18, 3, 2.0, 0.4, false, v);
    EXPECT_EQ(2, c.layer);
    EXPECT_NEAR(v, 1.0 / 200, 1e-12);  // εxx = σxx/E of the substrate
}

// Units: a contact 20 times smaller with the same peak pressure (a below 0.9 µm selects the finer
// length unit) gives the same stresses and displacements 20 times smaller (linear elasticity), to
// the rounding of cancelling series: their amplitudes grow to 1e8 over the five round trips summed,
// so the rounding of the point's depth in either unit shows at 1e-8 of the sum; the in-plane
// stresses, 2·f(r) − f(2r) from two such series less the other components' share, carry up to ten
// times that.
TEST(MultilayerFieldEval, SmallContactScalesLikeTheLargeOne)
{
    Model big = OneCoating(300);
    Model small = big;
    small.a = big.a / 20, small.layers[0].t = big.layers[0].t / 20;
    small.Fn = big.Fn / 400, small.Ft = big.Ft / 400, small.radius = big.radius / 20;
    for (int sel : {1, 3, 5, 9, 13, 7}) {
        big.setUp();
        const double vb = Value(sel, 6, 7, 0.4);
        small.setUp();
        const double vs = Value(sel, 6.0 / 20, 7.0 / 20, 0.4);
        const bool displacement = sel >= 7 && sel <= 9;
        EXPECT_NEAR(vs, displacement ? vb / 20 : vb, (displacement ? 1e-8 : 2e-7) * std::fabs(vb)) << sel;
    }
}

// A sliding contact scaled down to the smallest forces (1e-6 mN normal, friction 0.3) keeps its
// friction: stresses equal to the large contact's, displacements scaled with the lengths. The
// tangential part once switched off below 1e-8 N, whatever the normal force.
TEST(MultilayerFieldEval, TinySlidingContactScalesLikeTheLargeOne)
{
    const Model big = OneCoating(300);
    big.setUp();
    const int sels[] = {1, 5, 7, 9, 13};  // σxx, τxz and ux change sign or size with the friction
    double vb[5];
    for (int k = 0; k < 5; ++k) vb[k] = Value(sels[k], 6, 7, 0.4);
    Model frictionless = big;
    frictionless.Ft = 0;
    frictionless.setUp();
    EXPECT_GT(std::fabs(Value(5, 6, 7, 0.4) - vb[1]), 0.1 * std::fabs(vb[1]));  // the friction matters here
    for (double scale : {1e-4, std::sqrt(1e-9)}) {
        Model small = big;
        small.a = big.a * scale, small.layers[0].t = big.layers[0].t * scale;
        small.Fn = big.Fn * scale * scale, small.Ft = big.Ft * scale * scale, small.radius = big.radius * scale;
        small.setUp();
        for (int k = 0; k < 5; ++k) {
            const double expected = sels[k] >= 7 && sels[k] <= 9 ? vb[k] * scale : vb[k];
            EXPECT_NEAR(Value(sels[k], 6 * scale, 7 * scale, 0.4), expected, 1e-6 * std::fabs(expected))
                << scale << ' ' << sels[k];
        }
    }
}

// The field is linear in the load: a contact of 5 nm under a force a billion times smaller gives
// stresses a billion times smaller, also far below it in the coating and the substrate (once flushed
// to exactly 0 there below some 1e-6 GPa, so that a strength of 0 seemed never exceeded).
TEST(MultilayerFieldEval, SmallLoadKeepsItsStressesFarFromTheContact)
{
    Model m = OneCoating(0);
    m.a = 0.005, m.Fn = 1, m.radius = 10;
    const double points[][2] = {{0.1, 2}, {0.5, 9.5}, {1, 15}, {0.2, 30}};  // r, z (µm)
    const int sels[] = {1, 3, 5, 13};
    m.setUp();
    double ref[4][4];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) ref[i][k] = Value(sels[k], points[i][0], points[i][1], 0.3);
    for (const double scale : {1e-3, 1e-9}) {
        Model small = m;
        small.Fn = m.Fn * scale;
        small.setUp();
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) {
                const double v = Value(sels[k], points[i][0], points[i][1], 0.3);
                EXPECT_NE(v, 0.0) << scale << " z " << points[i][1] << " selector " << sels[k];
                EXPECT_NEAR(v / scale, ref[i][k], 1e-9 * std::fabs(ref[i][k]))
                    << scale << " z " << points[i][1] << " selector " << sels[k];
            }
    }
}

// The contact search may refine the length unit after the set-up (all lengths × 1000, the force
// amplitude rescaled): the prepared depth offsets follow, and results in µm and GPa stay the same.
TEST(MultilayerFieldEval, LengthUnitRefinedAfterSetUp)
{
    ThreeCoatings(5, 300).setUp();
    const double r = 6, z = 7, f = 0.4;
    const int sels[] = {1, 3, 5, 9, 13};
    double before[5];
    for (int k = 0; k < 5; ++k) before[k] = Value(sels[k], r, z, f);
    ifak /= 1000, ifak2 = ifak * ifak;
    ak0 *= 1000, ak2 = ak0 * ak0, ak3 = ak2 * ak0, vorf /= 1000;
    for (int n = 1; n <= lay; ++n) h[n] *= 1000;
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(Value(sels[k], r, z, f), before[k], 1e-9 * std::fabs(before[k])) << sels[k];
}

// Two contrasting coatings, whose displacements sum deep levels of amplitudes cancelling by many
// decades (to 1e13): the double-double deep terms (AVX2) against the extended-precision ones of the
// scalar driver. Extended precision resolves these sums to some 4e-6 of uz (against a 128-bit
// evaluation of the same terms, which the double-double sums follow to a few 1e-9), and the shallow
// double levels of the two drivers differ by some 1e-6: a lane, slot or term lost would be far
// beyond 2e-5.
TEST(MultilayerFieldEval, DeepDisplacementLevelsAgreeAcrossPrecisions)
{
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA";
    for (const auto& layers : {std::vector<Mat>{{400, 0.25, 5}, {100, 0.3, 5}, {210, 0.3, 0}},
                               std::vector<Mat>{{200, 0.3, 3}, {600, 0.25, 3}, {300, 0.3, 0}}}) {
        Model m;
        m.layers = layers;
        m.Ft = 300;
        m.setUp();
        double worst = 0;
        for (const auto& p : {std::array{0.0, 0.0},
                              {4.0, 0.0},
                              {9.5, 0.0},
                              {14.0, 0.0},
                              {0.0, 3.0},
                              {6.0, 4.0},
                              {2.0, 8.0},
                              {11.0, 12.0},
                              {0.5, 20.0}}) {
            SeriesContext c;
            SetPoint(c, p[0], p[1], 0.4);
            series::AllowAvx2 = false;
            const double wide[2] = {wwAll(c), uuAll(c, 1)};
            series::AllowAvx2 = true;
            const double dd[2] = {wwAll(c), uuAll(c, 1)};
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE(testing::Message() << layers[1].E << " at r " << p[0] << " z " << p[1] << " u" << k);
                worst = std::max(worst, std::fabs(dd[k] - wide[k]) / std::fabs(wide[0]));
                EXPECT_NEAR(dd[k], wide[k], 2e-5 * std::fabs(wide[0]));
            }
        }
        std::printf("largest difference %.2g of uz\n", worst);
    }
}

// One coating whose amplitudes grow beyond what double resolves at the depth of its images: the
// levels within it are summed in double and the others in double-double (AVX2), against the scalar
// driver, which sums every level in extended precision. The double levels carry rounding of some
// 1e-8 of the field (their growth times depth² stays within 1e8); the extended sums of the stiffest
// stack carry some 1e-6 (the same differences with every level in double-double): a lane, slot,
// level or term lost would be far beyond 1e-5. The displacements are extrapolated to a zero raise of
// A11 as 2·f(r) − f(2r), which triples that rounding: bound 3e-5 of the centre's uz.
TEST(MultilayerFieldEval, OneCoatingWideLevelsAgreeAcrossPrecisions)
{
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA";
    struct Case {
        Mat coating;
        double Ft;
    };
    for (const Case& k : {Case{{400, 0.25, 10}, 300}, Case{{1000, 0.2, 20}, 0}, Case{{40, 0.3, 5}, 200}}) {
        Model m;
        m.layers = {k.coating, {200, 0.3, 0}};
        m.Ft = k.Ft;
        m.setUp();
        SeriesContext probe;
        SetPoint(probe, 0, 0, 0);
        ASSERT_TRUE(probe.wide) << k.coating.E;
        EXPECT_GE(probe.doubleLevels, 1);
        EXPECT_LT(probe.doubleLevels, probe.field->levels);
        const double uzScale = std::fabs(Value(9, 0, 0));
        for (const auto& p : {std::array{0.0, 0.0},
                              {6.0, 0.0},
                              {10.5, 0.0},
                              {3.0, 0.6 * k.coating.t},
                              {14.0, 1.2 * k.coating.t},
                              {2.0, 25.0}}) {
            for (const std::uint8_t sel : {1, 3, 4, 6, 7, 9, 13}) {
                SCOPED_TRACE(testing::Message()
                             << k.coating.E << " r " << p[0] << " z " << p[1] << " sel " << int(sel));
                series::AllowAvx2 = false;
                const double wide = Value(sel, p[0], p[1], 0.4);
                series::AllowAvx2 = true;
                const double dd = Value(sel, p[0], p[1], 0.4);
                EXPECT_NEAR(dd, wide, sel >= 7 && sel <= 9 ? uzScale * 3e-5 : m.p0() * 1e-5);
            }
        }
    }
}

}  // namespace multilayer_field_eval_test
