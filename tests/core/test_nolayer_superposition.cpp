// The closed-form half-space fields against superposition of the point-force solutions of
// Boussinesq and Cerruti (Johnson, Contact Mechanics §3.2) over each tip's contact traction.

#include "NoLayer.h"
#include "core/support/HalfSpaceReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using HalfSpaceReference::Field;
using HalfSpaceReference::pi;

constexpr double kE = 210.0, kNu = 0.3;  // half-space, GPa
constexpr double kF = 100.0, kA = 2.0;   // mN, µm (pressure mode: contact radius given)
constexpr double kWinkel = 70.0;         // cone half-angle, degrees

/// The load case (normal force F, mN, on a contact of radius a, µm) as the program-wide set-up.
const NoLayer::Setup& LoadCase(double Ft, double my, double F = kF, double a = kA)
{
    Parameter::IntStress.clear();
    Parameter::MaxIntStressDepth = 0;
    Parameter::Paramtyp p;
    p.radius = 10.0;
    p.winkel = kWinkel;
    p.Fn = F;
    p.Ft = Ft;
    p.my = my;
    p.ak = a;
    NoLayer::SetConstantsNL(p, kE, 1e9, kNu, 0.07);
    return NoLayer::CurrentSetupNL();
}

struct Point {
    double r, z, f;
};
const Point kPoints[] = {{0.25 * kA, 0.3 * kA, 0.7}, {0.8 * kA, 0.3 * kA, 2.4}, {1.5 * kA, 0.3 * kA, 4.0},
                         {0.25 * kA, 1.2 * kA, 5.5}, {0.8 * kA, 1.2 * kA, 1.1}, {1.5 * kA, 1.2 * kA, 3.3}};

/// Compares selectors 1..9 at every point; stresses to 1e-5 relative plus 1e-8·stressScale,
/// displacements to 1e-5 relative plus 1e-8·dispScale (five significant digits at least).
void ExpectField(std::uint8_t tip, const std::function<Field(double, double, double)>& reference, double stressScale,
                 double dispScale)
{
    for (const Point& p : kPoints) {
        const Field ref = reference(p.r * std::cos(p.f), p.r * std::sin(p.f), p.z);
        for (int sel = 1; sel <= 9; ++sel) {
            const double v = NoLayer::GetValueNL(tip, static_cast<std::uint8_t>(sel), p.r, p.z, p.f, false);
            const double scale = sel <= 6 ? stressScale : dispScale;
            EXPECT_NEAR(v, ref[sel], 1e-5 * std::fabs(ref[sel]) + 1e-8 * scale)
                << "tip " << int(tip) << " selector " << sel << " at r=" << p.r << " z=" << p.z << " f=" << p.f;
        }
    }
}

Field BoussinesqKernel(double x, double y, double z) { return HalfSpaceReference::Boussinesq(x, y, z, kE, kNu); }
Field CerrutiKernel(double x, double y, double z) { return HalfSpaceReference::Cerruti(x, y, z, kE, kNu); }

}  // namespace

// The reference itself: stresses equal Hooke's law applied to central differences of the
// displacements, and the divergence of the stress vanishes (both to 1e-6 relative).
TEST(NoLayerReference, PointForceSolutionsAreConsistent)
{
    const double G = kE / (2 * (1 + kNu)), lambda = 2 * G * kNu / (1 - 2 * kNu), h = 1e-4;
    for (auto kernel : {&BoussinesqKernel, &CerrutiKernel}) {
        const double points[2][3] = {{0.3, -0.7, 0.5}, {-1.1, 0.4, 1.3}};
        for (const auto& q : points) {
            const double x = q[0], y = q[1], z = q[2];
            double g[3][3];  // g[i][j] = d u_i / d x_j
            Field fp[3], fm[3];
            for (int j = 0; j < 3; ++j) {
                const double d[3] = {j == 0 ? h : 0, j == 1 ? h : 0, j == 2 ? h : 0};
                fp[j] = kernel(x + d[0], y + d[1], z + d[2]);
                fm[j] = kernel(x - d[0], y - d[1], z - d[2]);
                g[0][j] = (fp[j].ux - fm[j].ux) / (2 * h);
                g[1][j] = (fp[j].uy - fm[j].uy) / (2 * h);
                g[2][j] = (fp[j].uz - fm[j].uz) / (2 * h);
            }
            const Field f = kernel(x, y, z);
            const double tr = g[0][0] + g[1][1] + g[2][2];
            const double scale = std::fabs(f.sxx) + std::fabs(f.syy) + std::fabs(f.szz) + std::fabs(f.sxz);
            EXPECT_NEAR(f.sxx, lambda * tr + 2 * G * g[0][0], 1e-6 * scale);
            EXPECT_NEAR(f.syy, lambda * tr + 2 * G * g[1][1], 1e-6 * scale);
            EXPECT_NEAR(f.szz, lambda * tr + 2 * G * g[2][2], 1e-6 * scale);
            EXPECT_NEAR(f.sxy, G * (g[0][1] + g[1][0]), 1e-6 * scale);
            EXPECT_NEAR(f.sxz, G * (g[0][2] + g[2][0]), 1e-6 * scale);
            EXPECT_NEAR(f.syz, G * (g[1][2] + g[2][1]), 1e-6 * scale);
            const double div[3] = {(fp[0].sxx - fm[0].sxx + fp[1].sxy - fm[1].sxy + fp[2].sxz - fm[2].sxz) / (2 * h),
                                   (fp[0].sxy - fm[0].sxy + fp[1].syy - fm[1].syy + fp[2].syz - fm[2].syz) / (2 * h),
                                   (fp[0].sxz - fm[0].sxz + fp[1].syz - fm[1].syz + fp[2].szz - fm[2].szz) / (2 * h)};
            for (double d : div) EXPECT_NEAR(d, 0.0, 1e-6 * scale);
        }
    }
}

TEST(NoLayerSuperposition, HertzSphere)
{
    LoadCase(0, 0);
    const double p0 = 3 * kF / (2 * pi * kA * kA);  // Hertz: p = p0·√(1 − ρ²/a²)
    auto ref = [&](double x, double y, double z) {
        return HalfSpaceReference::Superpose(
            x, y, z, [](double t) { return kA * std::sin(t); },
            [&](double t) { return p0 * kA * kA * std::sin(t) * std::cos(t) * std::cos(t); },
            {0, pi / 8, pi / 4, 3 * pi / 8, pi / 2}, BoussinesqKernel);
    };
    ExpectField(1, ref, p0, kF / (kE * kA));
}

TEST(NoLayerSuperposition, RigidFlatPunch)
{
    LoadCase(0, 0);
    // Sneddon / Johnson (3.34): p = F/(2πa·√(a² − ρ²)); with ρ = a·sin t, p·ρ·dρ = F/(2π)·sin t·dt.
    auto ref = [&](double x, double y, double z) {
        return HalfSpaceReference::Superpose(
            x, y, z, [](double t) { return kA * std::sin(t); }, [](double t) { return kF / (2 * pi) * std::sin(t); },
            {0, pi / 8, pi / 4, 3 * pi / 8, pi / 2}, BoussinesqKernel);
    };
    ExpectField(2, ref, kF / (pi * kA * kA), kF / (kE * kA));
}

TEST(NoLayerSuperposition, SneddonCone)
{
    LoadCase(0, 0);
    // Sneddon cone: p = E/(2(1−ν²))·tanβ·arcosh(a/ρ), β the flank angle against the surface;
    // with ρ = a/cosh u, p·ρ·|dρ| = K·u·a²·sech²u·tanh u·du.
    const double K = kE / (2 * (1 - kNu * kNu)) * std::tan((90 - kWinkel) * pi / 180);
    auto ref = [&](double x, double y, double z) {
        return HalfSpaceReference::Superpose(
            x, y, z, [](double u) { return kA / std::cosh(u); },
            [&](double u) {
                const double sech = 1 / std::cosh(u);
                return K * u * kA * kA * sech * sech * std::tanh(u);
            },
            {0, 0.25, 0.5, 1, 2, 4, 8, 20}, BoussinesqKernel);
    };
    ExpectField(3, ref, K, K * kA / kE);
}

TEST(NoLayerSuperposition, PointForceIsBoussinesq)
{
    LoadCase(0, 0);
    auto ref = [](double x, double y, double z) {
        Field f;
        f.Add(BoussinesqKernel(x, y, z), kF);
        return f;
    };
    ExpectField(4, ref, kF / (kA * kA), kF / (kE * kA));
}

TEST(NoLayerSuperposition, SlidingSphereAddsCerrutiOfFrictionTraction)
{
    const double mu = 0.4;
    LoadCase(mu * kF, mu);
    const double p0 = 3 * kF / (2 * pi * kA * kA);
    auto ref = [&](double x, double y, double z) {
        auto rho = [](double t) { return kA * std::sin(t); };
        auto dF = [&](double t) { return p0 * kA * kA * std::sin(t) * std::cos(t) * std::cos(t); };
        const std::vector<double> panels{0, pi / 8, pi / 4, 3 * pi / 8, pi / 2};
        Field f = HalfSpaceReference::Superpose(x, y, z, rho, dF, panels, BoussinesqKernel);
        f.Add(HalfSpaceReference::Superpose(x, y, z, rho, dF, panels, CerrutiKernel), mu);
        return f;
    };
    ExpectField(1, ref, p0, kF / (kE * kA));
}

// Far from the contact the closed forms' terms cancel (the field was 1e-4 of itself off at 1e4 a,
// the axis uz 4e9 times its size at 1e5 a); from 10a on the field is the traction's multipole
// expansion, checked just past that switch (10.5a) and at 300a … 1e9 a.
// Every component against the point-force solutions superposed over the traction (24-point Gauss
// in the radius, 256 azimuths: 1e-14 of the field), within 1e-10 of the field's size at the point
// (its largest stress, its largest displacement), and against the point force of the load's total
// within (a/R)² of it: on the axis (r = a/10, which every tip's guards leave in place), at r = z and
// on the surface, for the sphere's pressure, its sliding traction, the punch and the cone; no
// cut-off takes a small component there (a contact of 1 nm under 100 N).
TEST(NoLayerSuperposition, FarFromTheContactEveryComponentKeepsItsDigits)
{
    const double a = 1e-3, F = 1e5, mu = 0.4;  // µm, mN
    struct Load {
        const char* name;
        std::uint8_t tip;
        double my;
    };
    const Load loads[] = {{"sphere", 1, 0}, {"sliding sphere", 1, mu}, {"punch", 2, 0}, {"cone", 3, 0}};
    for (const Load& load : loads) {
        const NoLayer::Setup s = LoadCase(load.my * F, load.my, F, a);
        // The traction over the disc, ρ = a·sin t: its share of the force per dt (mN), and its total.
        const double K = kE * std::tan(s.Constants().al) / (2 * (1 - kNu * kNu));  // cone: K·arcosh(a/ρ)
        const double total = load.tip == 3 ? pi * K * a * a : F;
        auto dF = [&](double t) {
            const double st = std::sin(t), ct = std::cos(t);
            if (load.tip == 1) return 3 * F / (2 * pi) * st * ct * ct;
            if (load.tip == 2) return F / (2 * pi) * st;
            return K * a * a * std::acosh(1 / st) * st * ct;
        };
        auto rho = [&](double t) { return a * std::sin(t); };
        std::vector<double> panels{0};
        if (load.tip == 3)  // arcosh(1/sin t) grows as −ln t at the centre
            for (double b = 1e-12; b < 0.5; b *= 4) panels.push_back(b);
        for (double b : {pi / 8, pi / 4, 3 * pi / 8, pi / 2}) panels.push_back(b);
        for (double d : {10.5, 300.0, 1e3, 1e4, 1e5, 1e9}) {
            double worst = 0;
            for (double angle : {0.0, pi / 4, pi / 2}) {
                const double R = d * a, r = std::max(R * std::sin(angle), a / 10),
                             z = angle == pi / 2 ? 0 : R * std::cos(angle);
                const double f = 0.7, x = r * std::cos(f), y = r * std::sin(f);
                Field ref = HalfSpaceReference::Superpose(x, y, z, rho, dF, panels, BoussinesqKernel);
                Field pf;
                pf.Add(BoussinesqKernel(x, y, z), total);
                if (load.my > 0) {
                    ref.Add(HalfSpaceReference::Superpose(x, y, z, rho, dF, panels, CerrutiKernel), load.my);
                    pf.Add(CerrutiKernel(x, y, z), load.my * total);
                }
                double size[2] = {0, 0};
                for (int sel = 1; sel <= 9; ++sel) size[sel > 6] = std::max(size[sel > 6], std::fabs(ref[sel]));
                for (int sel = 1; sel <= 9; ++sel) {
                    const double v = s.Value(load.tip, static_cast<std::uint8_t>(sel), r, z, f, false);
                    const double e = std::fabs(v - ref[sel]);
                    worst = std::max(worst, e / size[sel > 6]);
                    EXPECT_LE(e, 1e-10 * size[sel > 6]) << load.name << " at " << d << "a, angle " << angle
                                                        << ", selector " << sel << ": " << v << " against " << ref[sel];
                    EXPECT_LE(std::fabs(v - pf[sel]), (2 / (d * d) + 1e-10) * size[sel > 6])
                        << load.name << " at " << d << "a, angle " << angle << ", selector " << sel << ": point force "
                        << pf[sel];
                }
            }
            std::printf("%-15s %6.0e a: worst %.2e of the field's size\n", load.name, d, worst);
        }
    }
}

// On and near the axis the sliding traction's closed forms divide differences of size 1 by r³;
// the program takes axis points at r = a/2000, where they lost up to 1e-4 of the field's size.
// Normal and tangential parts separately against the point-force solutions superposed over the
// traction, within 1e-9 of each part's size at the point (its largest stress, its largest
// displacement; the pressure's part within 1e-8, 5e-9 off at 9a on the axis): on the axis, at r = a/100 and a/10, from half a contact radius to just past the
// far field's switch at ten.
TEST(NoLayerSuperposition, SlidingSphereNearTheAxisKeepsItsDigits)
{
    const double mu = 0.4;
    const NoLayer::Setup s = LoadCase(mu * kF, mu);
    const double p0 = 3 * kF / (2 * pi * kA * kA);
    auto rho = [](double t) { return kA * std::sin(t); };
    auto dF = [&](double t) { return p0 * kA * kA * std::sin(t) * std::cos(t) * std::cos(t); };
    // Panels down to ρ = a/80 for the shallow points.
    const std::vector<double> panels{0, 0.0125, 0.025, 0.05, 0.1, 0.2, pi / 8, pi / 4, 3 * pi / 8, pi / 2};
    for (double d : {0.05, 0.2, 0.5, 1.0, 2.0, 5.0, 9.0, 10.5}) {
        double worst[2] = {0, 0};  // normal, tangential
        for (double r : {0.0, kA / 100, kA / 10}) {
            const double z = d * kA, f = 0.7, at = std::max(r, kA / 2000);  // the program's axis floor
            const double x = at * std::cos(f), y = at * std::sin(f);
            Field ref[2] = {HalfSpaceReference::Superpose(x, y, z, rho, dF, panels, BoussinesqKernel), {}};
            ref[1].Add(HalfSpaceReference::Superpose(x, y, z, rho, dF, panels, CerrutiKernel), mu);
            double v[2][9];
            s.Parts(1, r, z, f, true, v[0], v[1]);
            for (int part = 0; part < 2; ++part) {
                double size[2] = {0, 0};
                for (int sel = 1; sel <= 9; ++sel)
                    size[sel > 6] = std::max(size[sel > 6], std::fabs(ref[part][sel]));
                for (int sel = 1; sel <= 9; ++sel) {
                    // The displacement routines show less than 1e-9 µm as 0.
                    const bool cut = sel > 6 && v[part][sel - 1] == 0 && std::fabs(ref[part][sel]) < 1e-9;
                    const double e = cut ? 0.0 : std::fabs(v[part][sel - 1] - ref[part][sel]) / size[sel > 6];
                    worst[part] = std::max(worst[part], e);
                    EXPECT_LE(e, part ? 1e-9 : 1e-8) << (part ? "tangential" : "normal") << " part at r=" << r << " z=" << z
                                       << ", selector " << sel << ": " << v[part][sel - 1] << " against "
                                       << ref[part][sel];
                }
            }
        }
        std::printf("depth %5.2fa: worst %.2e (normal), %.2e (tangential) of the part's size\n", d, worst[0],
                    worst[1]);
    }
}
