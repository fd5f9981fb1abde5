#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "Crack.h"

using Crack::Field;
using Crack::Load;

namespace {

constexpr double kA = 10.0;  // crack radius, µm

struct Mat {
    double E1, n1, E2, n2;  // film, substrate (GPa, –)
};

void Prepare(double p, double pt, const Mat& m, double Ei = 1141, double ni = 0.07)
{
    Crack::SetConstantsPCrack(p, pt, m.E1, m.E2, Ei, m.n1, m.n2, ni, kA);
}

double Value(std::uint8_t sel, double r, double z, double f, bool sub = false)
{
    double v = 0;
    Crack::GetValuePCrack(sel, r, z, f, sub, v);
    return v;
}

Field At(Load L, double x, double y, double z) { return Crack::LoadField(L, std::hypot(x, y), z, std::atan2(y, x)); }

void Split(const Field& f, double u[3], double s[3][3])
{
    u[0] = f.ux, u[1] = f.uy, u[2] = f.uz;
    s[0][0] = f.s.xx, s[1][1] = f.s.yy, s[2][2] = f.s.zz;
    s[0][1] = s[1][0] = f.s.xy, s[0][2] = s[2][0] = f.s.xz, s[1][2] = s[2][1] = f.s.yz;
}

// Largest Hooke and equilibrium residuals at a point relative to the largest stress component:
// strains from central differences of the displacements, stress by Hooke's law, compared with the
// field's stress; divergence of the stress by central differences.
void Residuals(Load L, const Mat& m, double x, double y, double z, double& hooke, double& equil)
{
    const double h = 1e-4;
    double du[3][3], ds[3][3][3];  // du[j][i] = ∂u_i/∂x_j
    for (int j = 0; j < 3; ++j) {
        double P[3] = {x, y, z}, M[3] = {x, y, z};
        P[j] += h, M[j] -= h;
        double up[3], um[3], sp[3][3], sm[3][3];
        Split(At(L, P[0], P[1], P[2]), up, sp);
        Split(At(L, M[0], M[1], M[2]), um, sm);
        for (int i = 0; i < 3; ++i) {
            du[j][i] = (up[i] - um[i]) / (2 * h);
            for (int k = 0; k < 3; ++k) ds[j][i][k] = (sp[i][k] - sm[i][k]) / (2 * h);
        }
    }
    double u[3], s[3][3];
    Split(At(L, x, y, z), u, s);
    const double E = z < 0 ? m.E1 : m.E2, nu = z < 0 ? m.n1 : m.n2;
    const double G = E / (2 * (1 + nu)), lam = 2 * G * nu / (1 - 2 * nu);
    const double tr = du[0][0] + du[1][1] + du[2][2];
    double scale = 0;
    for (auto& row : s)
        for (double v : row) scale = std::max(scale, std::abs(v));
    hooke = equil = 0;
    for (int i = 0; i < 3; ++i) {
        double div = 0;
        for (int j = 0; j < 3; ++j) {
            const double sh = lam * tr * (i == j) + G * (du[j][i] + du[i][j]);
            hooke = std::max(hooke, std::abs(sh - s[i][j]) / scale);
            div += ds[j][i][j];
        }
        equil = std::max(equil, std::abs(div) / scale);
    }
}

const Mat kSteel{200, 0.3, 200, 0.3};
const Mat kMixed[] = {
    {200, 0.3, 200, 0.3},   // one material
    {100, 0.3, 300, 0.3},   // moduli differ
    {200, 0.2, 200, 0.4},   // Poisson ratios differ
    {70, 0.22, 410, 0.28},  // both differ (hard film on a soft substrate reversed)
};

}  // namespace

// Sneddon (1946), penny-shaped crack opened by a remote tension p: σzz on the crack plane outside
// the crack exceeds p by (2p/π)[a/√(r²−a²) − arcsin(a/r)]; for a = 10 µm this is 0.332599·p at
// r = 12 µm and 1.18572·p at r = 10.5 µm (4 significant digits asked).
TEST(Crack, SneddonNormalStressOutsideTheCrack)
{
    const double p = 1.7;
    Prepare(p, 0, kSteel);
    const struct {
        double r, ref;
    } cases[] = {
        {12, 0.332599}, {10.5, 1.18572}, {15, 2 / std::numbers::pi * (10 / std::sqrt(125.0) - std::asin(10 / 15.0))}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Crack::LoadField(Load::Normal, c.r, 1e-9, 0.3).s.zz / p, c.ref, 5e-6) << c.r;
        // through the dispatch (z = 0 is evaluated at 1e-4 µm): the remote tension is included
        EXPECT_NEAR(Value(3, c.r, 0, 0.3) / p - 1, c.ref, 1e-4 * c.ref) << c.r;
    }
}

// Face displacements per face: Sneddon's opening 4(1−ν²)p√(a²−r²)/(πE) under normal tension and
// the Kassir–Sih (Segedin) sliding 8(1−ν²)τ√(a²−r²)/(π(2−ν)E) under remote shear τ. The film face
// (z < 0) moves to −z and −x, the substrate face to +z and +x. Relative tolerance 1e-4
// (faces sampled at |z| = 1e-4 µm). pt ≠ 1 so that a field not linear in pt shows.
TEST(Crack, FaceDisplacementsSneddonAndKassirSih)
{
    const double p = 0.8, pt = 0.35, E = 200, nu = 0.3;
    for (double r : {0.0, 4.0, 9.0}) {
        const double root = std::sqrt(kA * kA - r * r);
        const double open = 4 * (1 - nu * nu) * p * root / (std::numbers::pi * E);
        const double slide = 8 * (1 - nu * nu) * pt * root / (std::numbers::pi * (2 - nu) * E);
        Prepare(p, 0, kSteel);
        EXPECT_NEAR(Value(9, r, 1e-4, 0.7), open, 1e-4 * open) << r;
        EXPECT_NEAR(Value(9, r, -1e-4, 0.7), -open, 1e-4 * open) << r;
        Prepare(0, pt, kSteel);
        EXPECT_NEAR(Crack::LoadField(Load::Shear, r, 1e-6, 0).ux, slide, 1e-5 * slide) << r;
        EXPECT_NEAR(Crack::LoadField(Load::Shear, r, -1e-6, 0).ux, -slide, 1e-5 * slide) << r;
        EXPECT_NEAR(Value(7, r, 1e-4, 0), slide, 1e-4 * slide) << r;
    }
}

// Under the remote load the crack faces carry no traction, for any pair of materials; far from
// the crack only the remote stress σzz = p, τxz = pt is left (the crack's field decays as (a/R)³).
TEST(Crack, TractionFreeFacesAndRemoteStress)
{
    const double p = 1.3, pt = 0.45;
    for (const Mat& m : kMixed) {
        Prepare(p, pt, m);
        for (double r : {0.5, 5.0, 9.5})
            for (double z : {-1e-4, 1e-4})
                for (std::uint8_t sel : {3, 5, 6})
                    EXPECT_NEAR(Value(sel, r, z, 0.6), 0, 2e-4) << "sel " << int(sel) << " r " << r << " z " << z;
        const double R = 5000;
        const double want[6] = {0, 0, p, 0, pt, 0};
        for (double zr : {-0.6, 0.3})
            for (std::uint8_t sel = 1; sel <= 6; ++sel)
                EXPECT_NEAR(Value(sel, R * std::sqrt(1 - zr * zr), R * zr, 1.1), want[sel - 1], 1e-6) << int(sel);
    }
}

// Every field is elastic on both sides, for one material and for two: strains from the
// displacements reproduce the stresses through Hooke's law, and the stresses are in equilibrium.
TEST(Crack, HookeAndEquilibriumByFiniteDifferences)
{
    const double pts[][3] = {{5, 3, 2},   {5, 3, -2}, {12, 4, 1},   {12, 4, -1},
                             {3, -7, -6}, {20, 5, 8}, {2, 1, -0.5}, {0.3, 0.1, 1.5}};
    for (const Mat& m : kMixed) {
        Prepare(1, 1, m);
        for (Load L : {Load::Normal, Load::Shear})
            for (const auto& p : pts) {
                double hk, eq;
                Residuals(L, m, p[0], p[1], p[2], hk, eq);
                EXPECT_LT(hk, 1e-6) << "load " << int(L) << " E1 " << m.E1 << " at " << p[0] << "," << p[1] << ","
                                    << p[2];
                EXPECT_LT(eq, 1e-6) << "load " << int(L) << " E1 " << m.E1 << " at " << p[0] << "," << p[1] << ","
                                    << p[2];
            }
    }
}

// Across the bonded interface outside the crack the tractions σzz, τxz, τyz are continuous.
// Under normal load for any pair of materials; under shear for equal Poisson ratios.
TEST(Crack, InterfaceTractionsContinuousOutsideTheCrack)
{
    const struct {
        Mat m;
        Load L;
    } cases[] = {
        {kMixed[1], Load::Normal}, {kMixed[2], Load::Normal}, {kMixed[3], Load::Normal}, {kMixed[1], Load::Shear}};
    for (const auto& c : cases) {
        Prepare(1, 1, c.m);
        for (double r : {10.5, 13.0, 25.0}) {
            const Field lo = Crack::LoadField(c.L, r, -1e-7, 0.4), hi = Crack::LoadField(c.L, r, 1e-7, 0.4);
            EXPECT_NEAR(lo.s.zz, hi.s.zz, 1e-5) << r;
            EXPECT_NEAR(lo.s.xz, hi.s.xz, 1e-5) << r;
            EXPECT_NEAR(lo.s.yz, hi.s.yz, 1e-5) << r;
        }
    }
}

// Symmetries of one material: under normal load the stresses and ux, uy are even in z and uz is
// odd; the field is axially symmetric. Under shear load (x direction) the axis carries only τxz
// and ux, and the values close to the axis continue to the axis.
TEST(Crack, Symmetries)
{
    Prepare(1, 0, kSteel);
    for (std::uint8_t sel = 1; sel <= 9; ++sel) {
        const double up = Value(sel, 6, 2.5, 0.8), dn = Value(sel, 6, -2.5, 0.8);
        EXPECT_NEAR(up, sel == 9 || sel == 5 || sel == 6 ? -dn : dn, 1e-12) << int(sel);
    }
    const double f = 0.7;
    EXPECT_NEAR(Value(8, 6, 2, f) / Value(7, 6, 2, f), std::tan(f), 1e-9);
    EXPECT_NEAR(Value(6, 6, 2, f) / Value(5, 6, 2, f), std::tan(f), 1e-9);
    EXPECT_NEAR(Value(3, 6, 2, f), Value(3, 6, 2, 2.1), 1e-12);

    Prepare(0, 1, kSteel);
    for (double z : {-3.0, 0.5, 4.0}) {
        for (std::uint8_t sel : {1, 2, 3, 4, 6, 9}) EXPECT_NEAR(Value(sel, 0, z, 0.4), 0, 1e-12) << int(sel);
        EXPECT_NEAR(Value(5, 0, z, 0.4), Value(5, 1e-5, z, 0.4), 1e-8);
        EXPECT_NEAR(Value(1, 1e-5, z, 0), 0, 1e-5);
        EXPECT_TRUE(std::isfinite(Value(13, 0, z, 0)));
    }
}

// The field is linear in the shear load (also for a negative one); a load below 1e-8 is none.
TEST(Crack, ShearFieldLinearInLoad)
{
    const Mat m = kMixed[3];
    Prepare(0, 1, m);
    const Field one = Crack::TotalField(7, -2, 0.5);
    for (double pt : {3.0, -2.0}) {
        Prepare(0, pt, m);
        const Field f = Crack::TotalField(7, -2, 0.5);
        EXPECT_NEAR(f.ux, pt * one.ux, 1e-12);
        EXPECT_NEAR(f.uz, pt * one.uz, 1e-12);
        EXPECT_NEAR(f.s.xx, pt * one.s.xx, 1e-12);
        EXPECT_NEAR(f.s.xz, pt * one.s.xz, 1e-12);
        EXPECT_NEAR(f.s.xy, pt * one.s.xy, 1e-12);
    }
    Prepare(1, 5e-9, m);
    const double tiny = Value(5, 7, -2, 0.5);
    Prepare(1, 0, m);
    EXPECT_EQ(tiny, Value(5, 7, -2, 0.5));
}

TEST(Crack, IndenterConstantsChangeNothing)
{
    const Mat m = kMixed[3];
    double a[25], b[25];
    Prepare(1.1, 0.4, m, 1141, 0.07);
    for (int s = 1; s <= 25; ++s) a[s - 1] = Value(std::uint8_t(s), 6, -3, 0.9);
    Prepare(1.1, 0.4, m, 3.5, 0.45);
    for (int s = 1; s <= 25; ++s) b[s - 1] = Value(std::uint8_t(s), 6, -3, 0.9);
    for (int s = 0; s < 25; ++s) EXPECT_EQ(a[s], b[s]) << s + 1;
}

// Dispatch: unknown selectors leave the value alone; the deviatoric option removes the hydrostatic
// stress from normal and principal stresses only; derived values use the material of the side.
TEST(Crack, ValueDispatch)
{
    const Mat m = kMixed[3];
    Prepare(1.2, 0.5, m);
    for (std::uint8_t sel : {0, 26, 255})
        for (bool sub : {false, true}) {
            double v = 42.5;
            Crack::GetValuePCrack(sel, 5, 2, 0.3, sub, v);
            EXPECT_EQ(v, 42.5);
        }
    const double r = 6, z = -2.5, f = 0.4;
    EXPECT_NEAR(Value(1, r, z, f, true) + Value(2, r, z, f, true) + Value(3, r, z, f, true), 0, 1e-12);
    for (std::uint8_t sel : {4, 5, 6, 7, 9, 13, 14, 15, 16, 17, 20, 25})
        EXPECT_EQ(Value(sel, r, z, f, true), Value(sel, r, z, f)) << int(sel);
    EXPECT_NEAR(Value(10, r, z, f, true), Value(10, r, z, f) - Value(14, r, z, f), 1e-12);

    const double s1 = Value(10, r, z, f), s2 = Value(11, r, z, f), s3 = Value(12, r, z, f);
    EXPECT_GE(s1, s2);
    EXPECT_GE(s2, s3);
    EXPECT_NEAR(Value(17, r, z, f), s1 - s3, 1e-12);
    EXPECT_NEAR(Value(15, r, z, f), (s1 - s3) / 2, 1e-12);
    // Hooke's law of the film (z < 0) and of the substrate (z > 0).
    for (double zz : {z, -z}) {
        const double E = zz < 0 ? m.E1 : m.E2, nu = zz < 0 ? m.n1 : m.n2;
        const double sxx = Value(1, r, zz, f), syy = Value(2, r, zz, f), szz = Value(3, r, zz, f);
        EXPECT_NEAR(Value(20, r, zz, f), (szz - nu * (sxx + syy)) / E, 1e-14);
        EXPECT_NEAR(Value(22, r, zz, f), (1 + nu) / E * Value(5, r, zz, f), 1e-14);
    }
    // a point on the interface plane is evaluated just inside the substrate
    for (double zz : {0.0, -5e-5}) EXPECT_EQ(Value(3, 4, zz, f), Value(3, 4, 1e-4, f));
}

// After the set-up, points may be evaluated from several threads at once.
TEST(Crack, ConcurrentEvaluationMatchesSerial)
{
    Prepare(1, 0.6, kMixed[3]);
    const int n = 400;
    std::vector<double> serial(n), parallel(n);
    auto point = [](int i, double& v) {
        v = 0;
        Crack::GetValuePCrack(std::uint8_t(1 + i % 25), 0.05 * i, (i % 2 ? -1 : 1) * (0.5 + 0.01 * i), 0.01 * i,
                              i % 3 == 0, v);
    };
    for (int i = 0; i < n; ++i) point(i, serial[i]);
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t)
        pool.emplace_back([&, t] {
            for (int i = t; i < n; i += 4) point(i, parallel[i]);
        });
    for (auto& th : pool) th.join();
    for (int i = 0; i < n; ++i) EXPECT_EQ(serial[i], parallel[i]) << i;
}

// Constants for which the field is undefined are refused; values are then NaN, not numbers.
TEST(Crack, InvalidConstantsAreRefused)
{
    const struct {
        double Ef, Es, nf, ns, a;
    } bad[] = {{0, 200, 0.3, 0.3, 10}, {200, 200, 0.5, 0.3, 10}, {200, 200, 0.3, -1, 10}, {200, 200, 0.3, 0.3, 0}};
    for (const auto& b : bad) {
        EXPECT_FALSE(Crack::SetConstantsPCrack(1, 1, b.Ef, b.Es, 1141, b.nf, b.ns, 0.07, b.a));
        EXPECT_TRUE(std::isnan(Value(3, 5, 1, 0)));
        double v = 7;
        Crack::GetValuePCrack(30, 5, 1, 0, false, v);
        EXPECT_EQ(v, 7);
    }
    EXPECT_TRUE(Crack::SetConstantsPCrack(1, 1, 200, 200, 1141, 0.3, 0.3, 0.07, 10));
    EXPECT_FALSE(std::isnan(Value(3, 5, 1, 0)));
}

// Set-ups as values: two cracks alive at once, evaluated from several threads, each equal bit for
// bit to its serial pass; one built from a model snapshot equals the named set-up of that model;
// invalid constants are a status and a default set-up is invalid.
TEST(Crack, SetupsAsValues)
{
    const Crack::Setup a(1, 0.6, 100, 300, 1141, 0.25, 0.3, 0.07, 5);
    Parameter::Model m;
    m.Par.Fn = 0.8;
    m.Par.Ft = 0.1;
    m.Par.ak = 12;
    m.Mat.resize(2);
    m.Mat[0].E = 210, m.Mat[0].n = 0.3;
    m.Mat[1].E = 70, m.Mat[1].n = 0.22;
    m.Ind.E = 1141, m.Ind.n = 0.07;
    const Crack::Setup b = Crack::Setup::FromModel(m);
    ASSERT_TRUE(a.status().ok());
    ASSERT_TRUE(b.status().ok());
    const int n = 300;
    auto point = [](const Crack::Setup& s, int i) {
        double v = 0;
        s.Value(std::uint8_t(1 + i % 25), 0.05 * i, (i % 2 ? -1 : 1) * (0.5 + 0.01 * i), 0.01 * i, i % 3 == 0, v);
        return v;
    };
    std::vector<double> serial[2], parallel[2];
    for (int k = 0; k < 2; ++k) {
        serial[k].resize(n);
        parallel[k].resize(n);
        for (int i = 0; i < n; ++i) serial[k][i] = point(k ? b : a, i);
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t)
        pool.emplace_back([&, t] {
            for (int i = t; i < n; i += 4) {
                parallel[0][i] = point(a, i);
                parallel[1][i] = point(b, i);
            }
        });
    for (auto& th : pool) th.join();
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < n; ++i) EXPECT_EQ(serial[k][i], parallel[k][i]) << k << " " << i;

    Crack::SetConstantsPCrack(0.8, 0.1, 70, 210, 1141, 0.22, 0.3, 0.07, 12);
    for (int i = 0; i < n; i += 3) {
        double v = 0;
        Crack::GetValuePCrack(std::uint8_t(1 + i % 25), 0.05 * i, (i % 2 ? -1 : 1) * (0.5 + 0.01 * i), 0.01 * i,
                              i % 3 == 0, v);
        EXPECT_EQ(v, serial[1][i]) << i;
    }

    EXPECT_EQ(Crack::Setup(1, 0, 200, 200, 1141, 0.5, 0.3, 0.07, 10).status().code, Tensoria::StatusCode::BadInput);
    const Crack::Setup none;
    EXPECT_FALSE(none.status().ok());
    double v = 0;
    none.Value(3, 5, 1, 0, false, v);
    EXPECT_TRUE(std::isnan(v));
}

// A crack of any radius is the crack of 1 µm scaled: stresses depend on r/a and z/a only and
// displacements scale with a, also on the crack plane (evaluated 1e-4·a inside the substrate for
// a crack below 1 µm) and next to the crack edge.
TEST(Crack, AnyRadiusScalesLikeOneMicrometre)
{
    const Mat m = kMixed[3];
    for (double pt : {0.0, 0.5}) {
        const Crack::Setup ref(1, pt, m.E1, m.E2, 1141, m.n1, m.n2, 0.07, 1.0);
        for (double a : {1e-6, 1e-3, 1e3, 1e6}) {
            const Crack::Setup s(1, pt, m.E1, m.E2, 1141, m.n1, m.n2, 0.07, a);
            for (double r : {0.0, 1e-3, 0.5, 0.999, 1.001, 2.0, 10.0})
                for (double z : {-2.0, -0.01, 0.0, 0.01, 0.3, 2.0}) {
                    if (z == 0 && a > 1) continue;  // the plane offset stays 1e-4 µm for large cracks
                    for (std::uint8_t sel = 1; sel <= 25; ++sel) {
                        const bool length = (sel >= 7 && sel <= 9) || sel == 16;
                        double got = 0, want = 0;
                        s.Value(sel, r * a, z * a, 0.4, false, got);
                        ref.Value(sel, r, z, 0.4, false, want);
                        if (length) want *= a;
                        EXPECT_NEAR(got, want, 1e-9 * std::fabs(want) + 1e-12 * (length ? a : 1.0))
                            << "pt " << pt << " a " << a << " sel " << int(sel) << " r/a " << r << " z/a " << z;
                    }
                }
        }
    }
}
