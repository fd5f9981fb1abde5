// The transform-domain field of a coated half-space against the independent transform solution of
// the tests (tests/layered/reference), the homogeneous closed forms and the Bessel functions of
// the standard library.
#include "AccuracyCheck.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Selectors.h"
#include "SeriesOrder.h"
#include "TransformBessel.h"
#include "TransformField.h"
#include "layered/multilayer_test_model.h"
#include "layered/reference/LayeredReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <thread>
#include <vector>

namespace transform_field_test {

using Multilayer::TransformField;

namespace {

using Layers = std::vector<TransformField::Layer>;

std::shared_ptr<const TransformField> Make(const Layers& l)
{
    auto f = TransformField::Build(l);
    EXPECT_TRUE(f);
    return f;
}

double Comp(const TransformField::Part& p, int q)
{
    const double v[9] = {p.sxx, p.syy, p.szz, p.sxy, p.sxz, p.syz, p.ux, p.uy, p.uz};
    return v[q];
}

/// The worst error of f's field against the reference at the points given (r, z in a): stresses of
/// `scale` (p0, or the punch's pm), displacements of uz at the centre of the surface; the traction's
/// field too below the surface for a sphere. Prints and returns it.
double WorstAgainstReference(const char* name, const TransformField& f, const LayeredReference::Solution& s,
                             double scale, const std::vector<std::pair<double, double>>& points, double tolerance)
{
    const double a = 10;  // µm: the reference's contact radius
    TransformField::Point centre;
    EXPECT_TRUE(f.At(0, 0, 0, 0, centre));
    const double uzScale = std::fabs(centre.normal.uz) * scale * a;
    double worst = 0;
    for (const auto& [r, z] : points) {
        const double phi = 0.4;
        const int layer = s.layerAt(z * a);
        TransformField::Point p;
        EXPECT_TRUE(f.At(r, z, phi, layer, p));
        const auto compare = [&](const TransformField::Part& got, const double(&want)[9], const char* load) {
            for (int q = 0; q < 9; ++q) {
                const double e = q < 6 ? std::fabs(scale * Comp(got, q) - want[q]) / scale
                                       : std::fabs(scale * a * Comp(got, q) - want[q]) / uzScale;
                worst = std::max(worst, e);
                EXPECT_LT(e, tolerance) << load << ": r " << r << " z " << z << " component " << q;
            }
        };
        const auto n = LayeredReference::toCartesian(s.atInLayer(std::max(r, 1e-7) * a, z * a, layer), phi);
        compare(p.normal, {n.sxx, n.syy, n.szz, n.sxy, n.sxz, n.syz, n.ux, n.uy, n.uz}, "pressure");
        if (z <= 0 || f.LoadOf() == TransformField::Load::Punch) continue;
        const auto t = s.tangentialAt(r * a, z * a, layer, phi);
        compare(p.tangential, {t.sxx, t.syy, t.szz, t.sxy, t.sxz, t.syz, t.ux, t.uy, t.uz}, "traction");
    }
    std::printf("%-40s worst %.2e (of the load's scale / of uz at the centre), %d nodes\n", name, worst, f.Nodes());
    return worst;
}

std::vector<TransformField::Layer> InContactRadii(const std::vector<LayeredReference::Layer>& ref, double a)
{
    Layers l;
    for (const auto& x : ref) l.push_back({x.E, x.nu, x.thickness / a});
    return l;
}

}  // namespace

// J0..J3 over the arguments a point meets (k·r up to a few thousand), across the switch from the
// power series to the asymptotic expansion at 14 and from the series of J2, J3 to the recurrence at 2.
TEST(TransformField, BesselFunctions)
{
    double worst = 0;
    for (double x = 0; x < 3000; x += x < 30 ? 0.0137 : 1.37) {
        double j[4];
        TransformField::Bessel0123(x, j);
        for (int n = 0; n < 4; ++n) worst = std::max(worst, std::fabs(j[n] - std::cyl_bessel_j(double(n), x)));
    }
    EXPECT_LT(worst, 1e-11);
}

// The lanes' form that the sums take, at arguments on both sides of every switch of the terms (2, 6,
// 10, 14, 20, 25, 40, 100) and far out: within 1e-11 of the standard library, and each lane the same
// whichever arguments its neighbours have.
TEST(TransformField, BesselFunctionsOfLanes)
{
    constexpr int L = Multilayer::kBesselLanes;
    double worst = 0;
    for (double x = 0; x < 20000; x += x < 30 ? 0.0137 : x < 400 ? 0.37 : 13.7) {
        double xs[L], j[4 * L];
        for (int l = 0; l < L; ++l) xs[l] = x * (1 + 0.03 * (l - 3));
        Multilayer::Bessel0123Lanes(xs, j);
        for (int l = 0; l < L; ++l) {
            double alone[L] = {}, ja[4 * L];
            alone[(l + 5) % L] = xs[l];
            Multilayer::Bessel0123Lanes(alone, ja);
            for (int n = 0; n < 4; ++n) {
                worst = std::max(worst, std::fabs(j[n * L + l] - std::cyl_bessel_j(double(n), xs[l])));
                ASSERT_EQ(ja[n * L + (l + 5) % L], j[n * L + l]) << "x " << xs[l] << " order " << n;
            }
        }
    }
    EXPECT_LT(worst, 1e-11);
}

// All layers of one material: the field is the half-space's closed form, in every layer (whose
// sums there are the full transforms, not a remainder) and on the surface, for the pressure and for
// the traction along x, and for a flat punch's pressure; near the axis and out to 100 contact radii.
TEST(TransformField, HomogeneousStackIsTheHalfSpace)
{
    const double E = 210, nu = 0.3;
    const Layers stack{{E, nu, 0.3}, {E, nu, 0.4}, {E, nu, 0.5}, {E, nu, 0}};
    for (const auto load : {TransformField::Load::Hertz, TransformField::Load::Punch}) {
        const bool punch = load == TransformField::Load::Punch;
        SCOPED_TRACE(punch ? "punch" : "sphere");
        const auto f = TransformField::Build(stack, load);
        ASSERT_TRUE(f);
        Parameter::Paramtyp par;
        // p0 = 1 TPa on a = 1 µm (the punch: its mean pressure)
        par.ak = 1, par.Fn = punch ? 1000 * std::numbers::pi : 1000 * 2 * std::numbers::pi / 3, par.radius = 1;
        const NoLayer::Setup normal(par, E, 1e6, nu, 0.3);
        if (!punch) par.Ft = par.Fn, par.my = 1;
        const NoLayer::Setup sliding(par, E, 1e6, nu, 0.3);
        const std::uint8_t tip = punch ? Tensoria::Punch : Tensoria::Sphere;
        double worstS = 0, worstU = 0;
        // (The closed form takes the axis a little off it; the reference test takes it.)
        for (double r : {0.01, 0.4, 0.95, 1.5, 3.0, 6.0, 12.0, 30.0, 71.5, 100.0})
            for (double z : {0.0, 0.1, 0.3, 0.55, 0.9, 1.2, 2.0, 4.0}) {
                if (punch && z == 0 && r > 0.5 && r < 1.5) continue;  // the edge's singularity
                const double phi = 0.7;
                TransformField::Point p;
                ASSERT_TRUE(f->At(r, z, phi, f->LayerAt(z), p));
                for (int q = 0; q < 9; ++q) {
                    const std::uint8_t sel = std::uint8_t(Tensoria::SigmaXX + q);
                    const double n = normal.Value(tip, sel, r, z, phi, false);
                    const double t = sliding.Value(tip, sel, r, z, phi, false) - n;
                    // Stresses (GPa) and displacements (µm) of p0 = 1000 GPa on a = 1 µm, per p0 and p0·a/GPa.
                    const double e = std::max(std::fabs(Comp(p.normal, q) - n * 1e-3), std::fabs(Comp(p.tangential, q) - t * 1e-3));
                    (q < 6 ? worstS : worstU) = std::max(q < 6 ? worstS : worstU, e);
                    EXPECT_LT(e, q < 6 ? 1e-7 : 1e-7 / E) << "r " << r << " z " << z << " component " << q;
                }
            }
        std::printf("homogeneous stack (%s): worst stress %.2e p0, displacement %.2e p0·a/E\n", punch ? "punch" : "sphere",
                    worstS, worstU);
    }
}

// Boussinesq's field of a point force P (compressive, along +z into the solid) on a half-space of
// modulus E and ratio nu at (r, z, φ): the far field of any load of that total (Johnson, eqs.
// 3.19-3.20); components as Comp orders them.
std::array<double, 9> Boussinesq(double P, double E, double nu, double r, double z, double phi)
{
    const double rho = std::hypot(r, z), G = E / (2 * (1 + nu)), pi = std::numbers::pi;
    const double open = (1 - z / rho) / (r * r);
    const double sr = P / (2 * pi) * ((1 - 2 * nu) * open - 3 * z * r * r / std::pow(rho, 5));
    const double st = -P / (2 * pi) * (1 - 2 * nu) * (open - z / std::pow(rho, 3));
    const double sz = -3 * P * z * z * z / (2 * pi * std::pow(rho, 5));
    const double trz = -3 * P * r * z * z / (2 * pi * std::pow(rho, 5));
    const double ur = P / (4 * pi * G) * (r * z / std::pow(rho, 3) - (1 - 2 * nu) / (rho + z) * r / rho);
    const double uz = P / (4 * pi * G) * (2 * (1 - nu) / rho + z * z / std::pow(rho, 3));
    const double c = std::cos(phi), s = std::sin(phi);
    return {sr * c * c + st * s * s, sr * s * s + st * c * c, sz, (sr - st) * s * c, trz * c, trz * s, ur * c, ur * s, uz};
}

// Far from the axis, out to 1e12 contact radii (where the first panel was once split in parts of
// a count that overflowed an int, and its work grew with the radius): a homogeneous stack's field
// below its top coating, where the sums are the full transforms, is Boussinesq's of the load's total
// to within the load's size, (a/r)² of it: each component within 1e-6 of the largest of its kind
// at the point, or within 1e-15 of p0 (and of p0·a/E) where the field itself has fallen below
// what the sums of terms of order 1 resolve.
TEST(TransformField, FarFromTheAxisAtAnyDistanceIsBoussinesqs)
{
    const double E = 210, nu = 0.3;
    const Layers stack{{E, nu, 0.3}, {E, nu, 0.4}, {E, nu, 0}};
    for (const auto load : {TransformField::Load::Hertz, TransformField::Load::Punch}) {
        const bool punch = load == TransformField::Load::Punch;
        SCOPED_TRACE(punch ? "punch" : "sphere");
        const auto f = TransformField::Build(stack, load);
        ASSERT_TRUE(f);
        // The total of p0 = 1 on a = 1 (the punch: of its mean pressure 1).
        const double P = punch ? std::numbers::pi : 2 * std::numbers::pi / 3;
        for (double r : {3e3, 1e4, 1e5, 1e7, 1e9, 1e12})
            for (double z : {0.5, 1.0}) {
                const double phi = 0.7;
                TransformField::Point p;
                ASSERT_TRUE(f->At(r, z, phi, f->LayerAt(z), p, false)) << "r " << r;
                const std::array<double, 9> exact = Boussinesq(P, E, nu, r, z, phi);
                double largest[2] = {0, 0};
                for (int q = 0; q < 9; ++q) largest[q < 6 ? 0 : 1] = std::max(largest[q < 6 ? 0 : 1], std::fabs(exact[q]));
                for (int q = 0; q < 9; ++q) {
                    const double floor = q < 6 ? 1e-15 : 1e-15 / E;
                    EXPECT_LE(std::fabs(Comp(p.normal, q) - exact[q]), std::max(1e-6 * largest[q < 6 ? 0 : 1], floor))
                        << "r " << r << " z " << z << " component " << q << ": " << Comp(p.normal, q) << " against "
                        << exact[q];
                }
            }
    }
}

// Coated stacks of one to three coatings against the transform reference: the pressure's field
// (stresses of p0, uz of its value at the centre) and the traction's below the surface.
TEST(TransformField, AgreesWithTheReference)
{
    struct Case {
        const char* name;
        std::vector<LayeredReference::Layer> layers;  // GPa, -, thickness in a
    };
    const std::vector<Case> cases = {
        {"600/0.25 0.5a on 200", {{600, 0.25, 0.5}, {200, 0.3, 0}}},
        {"1600 0.2a on 200", {{1600, 0.25, 0.2}, {200, 0.3, 0}}},
        {"700 0.2a/100 0.5a on 200", {{700, 0.25, 0.2}, {100, 0.3, 0.5}, {200, 0.3, 0}}},
        {"150/1000 0.3a each on 200", {{150, 0.3, 0.3}, {1000, 0.25, 0.3}, {200, 0.3, 0}}},
        {"70/210/500 0.2a/0.5a/0.5a on 200", {{70, 0.3, 0.2}, {210, 0.3, 0.5}, {500, 0.22, 0.5}, {200, 0.3, 0}}},
        {"1000/500/200 0.2a each on 100", {{1000, 0.25, 0.2}, {500, 0.25, 0.2}, {200, 0.3, 0.2}, {100, 0.3, 0}}},
        // A stiff coating on a soft substrate: the amplitudes change from a wavenumber some 1/(R·depth)
        // on, R the ratio of the shear moduli.
        {"442 2a on 1", {{442, 0.3, 2.0}, {1, 0.3, 0}}},
        {"10000 0.2a on 1", {{10000, 0.3, 0.2}, {1, 0.3, 0}}},
    };
    const double a = 10, p0 = 2;  // µm, GPa
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LayeredReference::Layer> ref;
        for (const auto& x : c.layers) ref.push_back({x.E, x.nu, x.thickness * a});
        const auto f = Make(InContactRadii(ref, a));
        const LayeredReference::Solution s(ref, LayeredReference::Load::Hertz, a, p0);
        std::vector<std::pair<double, double>> points;
        for (double r : {0.0, 0.5, 1.0, 1.3, 2.5})
            for (double z : {0.0, 0.1, 0.2, 0.45, 1.05, 3.0}) points.push_back({r, z});
        WorstAgainstReference(c.name, *f, s, p0, points, 1e-6);
    }
}

// Constants out of range and coatings thinner than a millionth of the contact radius are refused,
// not evaluated wrongly; a point is taken at any finite distance.
TEST(TransformField, RefusesWhatItCannotEvaluate)
{
    EXPECT_FALSE(TransformField::Build(Layers{{200, 0.3, 0}}));
    EXPECT_FALSE(TransformField::Build(Layers{{200, 0.5, 0.3}, {200, 0.3, 0}}));
    EXPECT_FALSE(TransformField::Build(Layers{{-1, 0.3, 0.3}, {200, 0.3, 0}}));
    EXPECT_FALSE(TransformField::Build(Layers{{200, 0.3, 1e-7}, {200, 0.3, 0}}));
    const auto f = TransformField::Build(Layers{{400, 0.25, 0.3}, {200, 0.3, 0}});
    ASSERT_TRUE(f);
    TransformField::Point p;
    EXPECT_TRUE(f->At(1e4, 0.5, 0, 1, p));
    EXPECT_FALSE(f->At(HUGE_VAL, 0.5, 0, 1, p));
    EXPECT_FALSE(f->At(std::nan(""), 0.5, 0, 1, p));
    EXPECT_FALSE(f->At(0.5, 0.5, 0, 0, p));  // below the layer asked for
}

// Far from the axis the field goes on as the reference's: along lines at the surface and at depth a
// out to 100 contact radii (where the evaluator once stopped at 71a and the series took over with a
// jump of 83 % in uz, or the wrong sign), on two stacks of contrasting Poisson's ratios; σzz on the
// free surface is 0. Along lines from the axis out to 100a, finely, no way of summing changes the
// field by a jump: the second difference of uz and σxx over steps of 0.2 % stays that of a smooth
// curve.
TEST(TransformField, FarFieldAlongALine)
{
    const double a = 10;
    const std::vector<std::vector<LayeredReference::Layer>> stacks = {
        {{600, 0.25, 2}, {150, 0.3, 10}, {200, 0.3, 0}},
        {{400, 0.01, 2}, {100, 0.49, 10}, {200, 0.49, 0}},
    };
    for (const auto& ref : stacks) {
        const auto f = Make(InContactRadii(ref, a));
        const LayeredReference::Solution s(ref, LayeredReference::Load::Hertz, a, 2.0);
        std::vector<std::pair<double, double>> line;
        for (double r = 5; r <= 100; r += 5) line.push_back({r, 0.0}), line.push_back({r, 1.0});
        line.push_back({71.1, 1.0});
        WorstAgainstReference(ref[0].nu < 0.1 ? "far field, 400/100 on 200" : "far field, 600/150 on 200", *f, s, 2.0, line,
                              1e-8);
        for (double r = 1.5; r <= 100; r += 0.5) {
            TransformField::Point p;
            ASSERT_TRUE(f->At(r, 0, 0.3, 0, p));
            EXPECT_LT(std::fabs(p.normal.szz), 1e-12) << "r " << r;
        }
        // Second differences of uz and σxx over a window of ±0.2 %, the windows tiling the line.
        double worstJump = 0, at = 0;
        for (const double z : {0.1, 1.0}) {
            const auto values = [&](double r, double& uz, double& sxx) {
                TransformField::Point p;
                EXPECT_TRUE(f->At(r, z, 0.3, f->LayerAt(z), p));
                uz = p.normal.uz + p.tangential.uz, sxx = p.normal.sxx + p.tangential.sxx;
            };
            for (double r = 0.02; r < 100; r *= 1.004) {
                double u[3], x[3];
                for (int i = 0; i < 3; ++i) values(r * (1 + 2e-3 * (i - 1)), u[i], x[i]);
                for (const double* v : {u, x}) {
                    const double second = std::fabs(v[0] - 2 * v[1] + v[2]) / std::max(std::fabs(v[1]), 1e-3);
                    if (second > worstJump) worstJump = second, at = r;
                }
            }
        }
        std::printf("  largest second difference over steps of 0.2 %%: %.1e (at %.3ga)\n", worstJump, at);
        EXPECT_LT(worstJump, 1e-3) << "at r " << at;
    }
}

// Top coatings from a/20 down to a/2000 (once refused for the node cap of a grid of even panels) and
// a/60 over two more coatings: the field against the reference at the contact edge, inside it, in and
// just below the coating, and beside the contact.
TEST(TransformField, ThinTopCoatings)
{
    const double a = 10;
    for (const double t : {1.0 / 20, 1.0 / 60, 1.0 / 200, 1.0 / 2000}) {
        const std::vector<LayeredReference::Layer> ref = {{600, 0.25, t * a}, {200, 0.3, 0}};
        const auto f = Make(InContactRadii(ref, a));
        const LayeredReference::Solution s(ref, LayeredReference::Load::Hertz, a, 2.0);
        const std::vector<std::pair<double, double>> points = {{0, 0},     {0.5, 0},   {0.97, 0},  {1, 0},
                                                               {1.03, 0},  {2, 0},     {1, t / 2}, {0.97, t},
                                                               {1.03, 2 * t}, {0.5, 0.3}};
        char name[64];
        std::snprintf(name, sizeof name, "600 a/%.0f on 200", 1 / t);
        WorstAgainstReference(name, *f, s, 2.0, points, 1e-6);
    }
    const std::vector<LayeredReference::Layer> three = {{600, 0.25, a / 60}, {400, 0.25, 3}, {340, 0.25, 3}, {210, 0.3, 0}};
    const auto f = Make(InContactRadii(three, a));
    const LayeredReference::Solution s(three, LayeredReference::Load::Hertz, a, 2.0);
    WorstAgainstReference("600 a/60 / 400 / 340 on 210", *f, s, 2.0,
                          {{0, 0}, {0.98, 0}, {1.0, 0}, {1.02, 0}, {0.5, 1.0 / 120}, {1.0, 1.0 / 60}, {1.0, 0.2}, {3, 0.5}}, 1e-6);
}

// A flat punch's pressure pm/(2·sqrt(1 − r²/a²)) on one coating, against the reference's punch
// (whose transform sin(ka)/k it shares with nothing of this evaluator): every component out to 20a,
// at the surface inside the contact and beside it. On the axis the field is that of an axisymmetric
// load: σxx = σyy and τxy = 0 to rounding.
TEST(TransformField, FlatPunchAgreesWithTheReference)
{
    const double a = 10, pm = 2;
    for (const auto& ref : {std::vector<LayeredReference::Layer>{{600, 0.25, 5}, {200, 0.3, 0}},
                            std::vector<LayeredReference::Layer>{{1000, 0.25, 2}, {200, 0.3, 0}}}) {
        const auto f = TransformField::Build(InContactRadii(ref, a), TransformField::Load::Punch);
        ASSERT_TRUE(f);
        const LayeredReference::Solution s(ref, LayeredReference::Load::FlatPunch, a, pm * std::numbers::pi * a * a);
        std::vector<std::pair<double, double>> points;
        for (double r : {0.0, 0.3, 0.7, 0.95, 1.05, 1.5, 3.0, 20.0})
            for (double z : {0.0, 0.1, 0.2, 0.5, 1.0, 2.0}) points.push_back({r, z});
        WorstAgainstReference(ref[0].E > 700 ? "punch, 1000 0.2a on 200" : "punch, 600 0.5a on 200", *f, s, pm, points, 1e-6);
        for (double z : {0.0, 0.1, 0.5, 2.0}) {
            TransformField::Point p;
            ASSERT_TRUE(f->At(0, z, 0.7, f->LayerAt(z), p));
            EXPECT_NEAR(p.normal.sxx, p.normal.syy, 1e-10) << "z " << z;
            EXPECT_NEAR(p.normal.sxy, 0, 1e-10) << "z " << z;
            EXPECT_EQ(p.tangential.sxx, 0.0);  // a punch has no traction
        }
    }
}

// Deep and far points of a stack whose coating is of its substrate's material (a 1 µm coating under
// a contact of 10 µm): the half-space's field however deep or far the point (the sums once lost
// their low wavenumbers there: σzz on the axis 1.6 % off at 1000a, 62 % at 1e4 a and 0 beyond
// 3e4 a). Every component of the pressure's field and of the traction's against the reference
// (which grades its wavenumbers by the point's own distance) within 1e-7 of the field's size at the
// point (its largest stress, uz); on the axis σzz and σrr against Huber's closed form, and the far
// field against the point force's (Boussinesq's σzz and uz) within the (a/R)² by which the Hertz
// pressure differs from it. The same where the coating is 1e5 contact radii thick and holds the deep
// points itself: there its half-space's closed forms cancel (uz on the axis at 1e5 a had been
// some 1e4 times its size), so that its field is summed in the transform domain.
TEST(TransformField, DeepAndFarPointsTakeTheHalfSpaceField)
{
    const double a = 10, E = 200, nu = 0.3;  // µm, GPa; p0 = 1 GPa
    struct Case {
        double r, z;  // contact radii
    };
    const Case cases[] = {{0, 300},   {0, 1000}, {0, 1e4},  {0, 0.99e5}, {0, 1e5},
                          {300, 300}, {1e5, 0},  {30, 3e4}, {2e3, 50}};
    for (const double thickness : {1.0, 1e6}) {  // µm
        const std::vector<LayeredReference::Layer> ref = {{E, nu, thickness}, {E, nu, 0}};
        const auto f = Make(InContactRadii(ref, a));
        const LayeredReference::Solution s(ref, LayeredReference::Load::Hertz, a, 1.0);
        for (const Case& c : cases) {
            // (Less than 1e3 a deep the thick coating takes its half-space in closed form, whose sliding
            // displacements on the axis hold to some 1e-6 of themselves at 300a.)
            if (thickness > 1 && c.r == 0 && c.z > 0 && c.z < 1e3) continue;
            SCOPED_TRACE(testing::Message() << "coating " << thickness << " um, r " << c.r << "a, z " << c.z << "a");
            const double phi = 0.4;
            const int layer = f->LayerAt(c.z);
            TransformField::Point p;
            ASSERT_TRUE(f->At(c.r, c.z, phi, layer, p));
            // On the surface outside the contact the Hertz pressure's stresses are σrr = −σθθ =
            // (1 − 2ν)/3·p0·a²/r² exactly (the reference's transforms converge too slowly there).
            const double srr = (1 - 2 * nu) / (3 * c.r * c.r);
            const auto n = c.z > 0 ? LayeredReference::toCartesian(s.atInLayer(std::max(c.r, 1e-7) * a, c.z * a, layer), phi)
                                   : LayeredReference::toCartesian({srr, -srr, 0, 0, 0, p.normal.uz * a}, phi);
            LayeredReference::CartesianField t{};
            if (c.z > 0) t = s.tangentialAt(c.r * a, c.z * a, layer, phi);
            const double want[2][9] = {{n.sxx, n.syy, n.szz, n.sxy, n.sxz, n.syz, n.ux / a, n.uy / a, n.uz / a},
                                       {t.sxx, t.syy, t.szz, t.sxy, t.sxz, t.syz, t.ux / a, t.uy / a, t.uz / a}};
            double size = 0, worst = 0;
            for (int q = 0; q < 6; ++q) size = std::max({size, std::fabs(want[0][q]), std::fabs(want[1][q])});
            for (int q = 0; q < 9; ++q) {
                if (c.z == 0 && q >= 6) continue;  // the surface's displacements: the point force's below
                const double scale = q < 6 ? size : std::fabs(want[0][8]);
                const double e = std::max(std::fabs(Comp(p.normal, q) - want[0][q]),
                                          c.z > 0 ? std::fabs(Comp(p.tangential, q) - want[1][q]) : 0.0) / scale;
                worst = std::max(worst, e);
                EXPECT_LT(e, 1e-7) << "component " << q << ": " << Comp(p.normal, q) << " " << want[0][q] << ", "
                                   << Comp(p.tangential, q) << " " << want[1][q];
            }
            if (c.r == 0) {
                // Huber: σzz = −p0/(1 + ζ²), σrr = −p0·((1 + ν)(1 − ζ·atan(1/ζ)) − 1/(2(1 + ζ²))), the
                // bracket by its series in 1/ζ² (ζ ≥ 300).
                const double x2 = 1 / (c.z * c.z);
                double bracket = 0, term = x2;
                for (int m = 1; m < 12; ++m, term *= -x2) bracket += term / (2 * m + 1);
                EXPECT_NEAR(p.normal.szz / (-1 / (1 + c.z * c.z)), 1, 1e-9);
                EXPECT_NEAR(p.normal.sxx / -((1 + nu) * bracket - 0.5 / (1 + c.z * c.z)), 1, 1e-9);
            }
            // Boussinesq's point force F = 2πp0a²/3: σzz = −(3F/2π)·z³/R⁵, uz = F(1 + ν)/(2πER)·(2(1 − ν) + z²/R²).
            const double R = std::hypot(c.r, c.z), F = 2 * std::numbers::pi / 3;
            const double szz = -1.5 * F / std::numbers::pi * std::pow(c.z / R, 3) / (R * R);
            const double uz = F * (1 + nu) / (2 * std::numbers::pi * E * R) * (2 * (1 - nu) + c.z * c.z / (R * R));
            if (c.z >= c.r) {  // below the contact, where σzz leads
                EXPECT_NEAR(p.normal.szz / szz, 1, 2 / (R * R));
            }
            // (On the surface uz is the top coating's closed form, whose terms cancel there to (a/r)² of
            // themselves.)
            if (c.z > 0) {
                EXPECT_NEAR(p.normal.uz / uz, 1, 2 / (R * R));
            }
            std::printf("r %6.0fa z %6.0fa: σzz %.7e p0 (reference %.7e, point force %.7e), worst %.1e of the field's size\n",
                        c.r, c.z, p.normal.szz, n.szz, szz, worst);
        }
    }
}

// Deep below a thin coating (600 GPa, a/10, on 200 GPa) the substrate carries the load as a half-
// space of its own would under the same total force: on the axis σzz, σxx and uz tend to the point
// force's on the substrate (Boussinesq's, its ν and E in σxx and uz), under a sphere's pressure and
// under a punch's. The coating and the contact's size shift the field by a part of order t/z and
// (a/z)², which the tolerance takes five times: it holds at each depth, and the shift falls as the
// point goes deeper (the field's own limit, not a tolerance met by chance).
TEST(TransformField, DeepBelowACoatingTheSubstrateCarriesTheForce)
{
    const double E = 200, nu = 0.3, t = 0.1;
    for (const auto load : {TransformField::Load::Hertz, TransformField::Load::Punch}) {
        const bool punch = load == TransformField::Load::Punch;
        SCOPED_TRACE(punch ? "punch" : "sphere");
        const auto f = TransformField::Build(Layers{{600, 0.25, t}, {E, nu, 0}}, load);
        ASSERT_TRUE(f);
        const double F = punch ? std::numbers::pi : 2 * std::numbers::pi / 3;  // of p0 (pm) = 1 on a = 1
        double last = HUGE_VAL;
        for (const double z : {1e3, 1e4, 1e5, 1e6}) {
            SCOPED_TRACE(testing::Message() << "z " << z << "a");
            TransformField::Point p;
            ASSERT_TRUE(f->At(0, z, 0, 1, p));
            const double szz = -1.5 * F / (std::numbers::pi * z * z), sxx = F * (1 - 2 * nu) / (4 * std::numbers::pi * z * z);
            const double uz = F * (1 + nu) / (2 * std::numbers::pi * E * z) * (3 - 2 * nu);
            const double shift = std::max({std::fabs(p.normal.szz / szz - 1), std::fabs(p.normal.sxx / sxx - 1),
                                           std::fabs(p.normal.uz / uz - 1)});
            EXPECT_LT(shift, 5 * (t / z + 1 / (z * z)));
            EXPECT_LT(shift, last);
            last = shift;
            std::printf("%s, z %.0ea: σzz %.6e, σxx %.6e, uz %.6e: largest shift from the substrate's point force %.2e\n",
                        punch ? "punch" : "sphere", z, p.normal.szz, p.normal.sxx, p.normal.uz, shift);
        }
    }
}

namespace {

// A context kept across set-ups (one per thread) meets an evaluator made where a freed one lived:
// its values are that evaluator's own, not those the context kept of the freed one.
TEST(TransformField, CacheKeptAcrossEvaluatorsGivesEachItsOwnValues)
{
    TransformField::Cache cache;
    const Layers stiff{{1400, 0.25, 0.3}, {200, 0.3, 0}}, soft{{100, 0.3, 0.3}, {200, 0.3, 0}};
    TransformField::Point kept, fresh, p;
    bool sameAddress = false;
    for (int round = 0; round < 8 && !sameAddress; ++round) {
        auto a = TransformField::Build(stiff);
        ASSERT_TRUE(a && a->At(0.7, 0.2, 0.4, 0, p, true, &cache));
        const void* where = a.get();
        a.reset();
        const auto b = TransformField::Build(soft);
        ASSERT_TRUE(b && b->At(0.7, 0.2, 0.4, 0, kept, true, &cache) && b->At(0.7, 0.2, 0.4, 0, fresh, true));
        EXPECT_EQ(kept.normal.szz, fresh.normal.szz);
        EXPECT_EQ(kept.tangential.sxz, fresh.tangential.sxz);
        EXPECT_EQ(kept.normal.uz, fresh.normal.uz);
        sameAddress = b.get() == where;
    }
    std::printf("an evaluator made where a freed one lived: %s\n", sameAddress ? "yes" : "not met");
}

}  // namespace

// Points that share depths and radii are summed together (a row of coefficients per depth, the
// radial factors of eight radii per block, kept and extended from depth to depth): each point's
// field is the one it has alone, bit for bit, in every layer and on both sides of an interface, on
// the axis and far from it (a block whose radii take their factors in different ways on one panel:
// at the nodes, by Hankel's expansion, by the split first panel), deep in the substrate (where a
// row takes panels towards k = 0 past the grid's, and a block its factors of them), with and without
// the traction, whichever sums are read, under a sphere and under a punch.
TEST(TransformField, SharedSumsAreThoseOfEachPointAlone)
{
    const std::vector<double> radii = {0.0, 1e-4, 0.3, 0.999, 1.0, 2.5, 7.9, 30.0, 100.0, 250.0};
    const std::span<const double> all(radii);
    for (const auto load : {TransformField::Load::Hertz, TransformField::Load::Punch})
        for (const bool tangential : {false, true}) {
            const auto f =
                TransformField::Build(Layers{{600, 0.25, 1}, {400, 0.28, 1}, {340, 0.24, 1}, {210, 0.3, 0}}, load);
            ASSERT_TRUE(f);
            for (const unsigned reads : {unsigned(TransformField::ReadsAll), unsigned(TransformField::ReadsStresses)}) {
                TransformField::Radii first, second;  // eight radii and two, kept from depth to depth
                f->SetRadii(all.first(TransformField::kLanes), first);
                f->SetRadii(all.subspan(TransformField::kLanes), second);
                for (const double z : {5.0, 2.2, 1.0, 0.5, 0.0, 3.0, 400.0, 2e4, 60.0})
                    for (int layer = 0; layer < f->Layers(); ++layer) {
                        TransformField::DepthRow row;
                        if (!f->MakeRow(z, layer, tangential, reads, row)) continue;
                        double sums[2][TransformField::kLanes][15];
                        f->SumsAt(row, first, sums[0]);
                        f->SumsAt(row, second, sums[1]);
                        for (std::size_t i = 0; i < radii.size(); ++i) {
                            const double r = radii[i], phi = 0.1 + 0.7 * double(i);
                            TransformField::Point alone, shared;
                            ASSERT_TRUE(f->At(r, z, phi, layer, alone, tangential));
                            f->Combine(r, z, phi, layer, tangential, sums[i / 8][i % 8], shared, reads);
                            const int parts = reads == TransformField::ReadsAll ? 9 : 6;
                            for (int q = 0; q < parts; ++q) {
                                const double a[2] = {Comp(alone.normal, q), Comp(alone.tangential, q)};
                                const double s[2] = {Comp(shared.normal, q), Comp(shared.tangential, q)};
                                EXPECT_EQ(std::memcmp(a, s, sizeof a), 0)
                                    << "r " << r << " z " << z << " layer " << layer << " component " << q << ": "
                                    << a[0] << " " << s[0] << ", " << a[1] << " " << s[1];
                            }
                        }
                    }
            }
        }
}

// The table of depth rows that a map's workers share finds every row it kept, and only those: more
// rows than it holds without a lock (some found through their shard's lock), offered and looked up by
// four threads at once, a row offered twice kept once, the keys' layer, sums read and traction told
// apart.
TEST(TransformField, RowTableFindsEveryRowItKept)
{
    const auto f = TransformField::Build(Layers{{600, 0.25, 1}, {400, 0.28, 1}, {340, 0.24, 1}, {210, 0.3, 0}});
    ASSERT_TRUE(f);
    constexpr int kRows = 12000;  // deep in the substrate: some 10 kB each
    const auto depth = [](int i) { return 500.0 + 0.01 * i; };
    TransformField::RowTable table(std::size_t(256) << 20);
    std::vector<const TransformField::DepthRow*> offered(kRows, nullptr);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            // Each worker offers the rows of its quarter and looks up all of them as they come.
            for (int i = w; i < kRows; i += 4) {
                auto row = std::make_shared<TransformField::DepthRow>();
                f->MakeRow(depth(i), 3, true, TransformField::ReadsStresses, *row);
                offered[std::size_t(i)] = row.get();
                table.Offer(row);
                table.Offer(std::make_shared<TransformField::DepthRow>(*row));  // a second maker's row
                for (int j = (i * 7) % kRows, k = 0; k < 4; ++k, j = (j + 997) % kRows) {
                    const TransformField::DepthRow* found = table.Find(f->Id(), depth(j), 3, true, TransformField::ReadsStresses);
                    if (found) {
                        EXPECT_EQ(found->depth(), depth(j));
                    }
                }
            }
        });
    for (std::thread& t : workers) t.join();
    for (int i = 0; i < kRows; ++i) {
        const TransformField::DepthRow* found = table.Find(f->Id(), depth(i), 3, true, TransformField::ReadsStresses);
        ASSERT_EQ(found, offered[std::size_t(i)]) << i;
    }
    EXPECT_FALSE(table.Find(f->Id(), depth(kRows), 3, true, TransformField::ReadsStresses));
    EXPECT_FALSE(table.Find(f->Id(), depth(5), 2, true, TransformField::ReadsStresses));
    EXPECT_FALSE(table.Find(f->Id(), depth(5), 3, false, TransformField::ReadsStresses));
    EXPECT_FALSE(table.Find(f->Id(), depth(5), 3, true, TransformField::ReadsAll));
    EXPECT_FALSE(table.Find(f->Id() + 1, depth(5), 3, true, TransformField::ReadsStresses));
}

// A batch of points (the rows and columns of a map, with points 10 and 80 contact radii from the
// axis, at a punch's edge, on an interface, deep below it and out of the field among them) gives every point the
// value it has alone, bit for bit: a quantity of the stresses, one of the displacements and a
// deviatoric stress, with the intrinsic stresses, with and without tables of rows and of radii (blocks
// another context made for deeper points), in a first call and in one that takes the radii and rows
// the first one kept, under a sliding sphere and a punch.
TEST(TransformField, BatchOfPointsGivesEachItsValueAlone)
{
    for (const int tip : {1, 2}) {
        MultilayerTest::SetUpModel({{600, 0.25, 1}, {400, 0.28, 1}, {200, 0.3, 0}}, Multilayer::DefaultSeriesOrder(2),
                                   1000, tip == 1 ? 300 : 0, 100, 5, Parameter::cmPressure, tip);
        const Multilayer::CheckedSetup checked = Multilayer::SelfChecked(Multilayer::Current());
        const Multilayer::Setup& s = *checked.setup;
        ASSERT_TRUE(Multilayer::UsableTransform(s));
        std::vector<double> r, z, f;
        for (const double x : {-30.0, -4.0, 0.0, 4.0, 4.995, 5.0, 30.0})
            for (const double d : {0.0, 0.5, 1.0, 1.7, 2.0, 9.0})
                r.push_back(std::fabs(x)), z.push_back(d), f.push_back(x < 0 ? 3.14159 : 0.2);
        for (const auto& [pr, pz] : {std::pair{-1.0, 0.5},
                                     {50.0, 0.5},
                                     {50.0, 3.0},
                                     {400.0, 1.0},
                                     {4.0, -1.0},
                                     {std::nan(""), 1.0},
                                     {3.0, HUGE_VAL},
                                     {4.0, 2000.0},
                                     {4000.0, 2000.0},
                                     {0.0, 5e5}})
            r.push_back(pr), z.push_back(pz), f.push_back(1.1);
        Multilayer::TransformField::RowTable table;
        Multilayer::TransformField::RadiiTable radiiTable;
        for (const auto& [stress, subtract] : {std::pair<std::uint8_t, bool>{13, false}, {9, false}, {1, true}}) {
            for (const int shared : {0, 1, 2}) {
                Multilayer::TransformField::RowTable* rows = shared > 0 ? &table : nullptr;
                Multilayer::TransformField::RadiiTable* radii = shared > 1 ? &radiiTable : nullptr;
                Multilayer::FieldContext batch, lone;
                if (radii) {
                    // Another worker met the deep points first: its blocks of radii hold the fewer
                    // nodes of their rows, and this one's shallow rows take them longer.
                    Multilayer::FieldContext other;
                    std::vector<double> dr, dz, df;
                    for (std::size_t i = 0; i < r.size(); ++i)
                        if (z[i] >= 2) dr.push_back(r[i]), dz.push_back(z[i]), df.push_back(f[i]);
                    std::vector<double> dv(dr.size());
                    Multilayer::Values(s, other, stress, subtract, dr, dz, df, dv, rows, radii);
                }
                for (int call = 0; call < 2; ++call) {
                    std::vector<double> v(r.size());
                    Multilayer::Values(s, batch, stress, subtract, r, z, f, v, rows, radii);
                    for (std::size_t i = 0; i < r.size(); ++i) {
                        const double alone = Multilayer::Value(s, lone, stress, r[i], z[i], f[i], subtract);
                        EXPECT_EQ(std::memcmp(&alone, &v[i], sizeof alone), 0)
                            << "tip " << tip << " selector " << int(stress) << " r " << r[i] << " z " << z[i] << ": "
                            << v[i] << " " << alone;
                    }
                }
            }
        }
    }
}

// The self-check's residuals are those of the load's field: intrinsic stresses in σzz, τxz and τyz,
// which jump across an interface and load the surface, leave them as they are (they are taken out
// point by point), under a sphere with sliding and under a punch.
TEST(TransformField, ResidualsLeaveTheIntrinsicStressOut)
{
    for (const int tip : {1, 2}) {
        SCOPED_TRACE(tip);
        MultilayerTest::SetUpModel({{600, 0.25, 1}, {400, 0.28, 1}, {200, 0.3, 0}}, Multilayer::DefaultSeriesOrder(2),
                                   1000, tip == 1 ? 300 : 0, 100, 5, Parameter::cmPressure, tip);
        const Multilayer::Setup plain = *Multilayer::SelfChecked(Multilayer::Current()).setup;
        ASSERT_TRUE(Multilayer::UsableTransform(plain));
        Multilayer::Setup loaded = plain;
        for (std::size_t k = 0; k < loaded.mIntStress.size(); ++k) {
            Parameter::TIntStresses& is = loaded.mIntStress[k];
            is.ZZ[0] = 3.0 * double(k + 1), is.ZZ[1] = -2.0;
            is.XZ[0] = -1.5 * double(k + 1), is.YZ[1] = 0.75 * double(k + 2);
        }
        loaded.maxIntStressDepth = 30;
        Multilayer::FieldContext c;
        ASSERT_GT(std::fabs(loaded.Value(c, Tensoria::SigmaZZ, 0, 0, 0) - plain.Value(c, Tensoria::SigmaZZ, 0, 0, 0)), 1.0);
        const Multilayer::FieldResiduals a = Multilayer::MeasureResiduals(plain), b = Multilayer::MeasureResiduals(loaded);
        EXPECT_GT(a.surface, 0.0);
        EXPECT_NEAR(b.jump, a.jump, 1e-9);
        EXPECT_NEAR(b.surface, a.surface, 1e-9);
    }
}

// The surface displacements of a walk along the surface through one context (which keeps the row of
// the depth and the factors of the last radius), and those of its radii taken together (eight to a
// sum, a NaN and a negative radius among them), are those of each point alone, under a sliding
// sphere; a set-up without the transform-domain field gives NaN at every point.
TEST(TransformField, SurfaceWalkThroughOneContextGivesEachPointItsValue)
{
    MultilayerTest::SetUpModel({{600, 0.25, 1}, {400, 0.28, 1}, {200, 0.3, 0}}, Multilayer::DefaultSeriesOrder(2), 1000,
                               300, 100, 5);
    const Multilayer::Setup exact = *Multilayer::SelfChecked(Multilayer::Current()).setup;
    ASSERT_TRUE(Multilayer::UsableTransform(exact));
    Multilayer::Setup without = exact;
    without.transform = nullptr;
    for (const Multilayer::Setup* s : std::initializer_list<const Multilayer::Setup*>{&exact, &without}) {
        Multilayer::FieldContext walk, together;
        const std::vector<double> radii{5.0, 1.3, 1.31, 1.3, 0.0, 1e-5, 4.99, 7.0, 2.5, std::nan(""), -1.0, 0.7};
        for (const bool tangential : {true, false}) {
            std::vector<double> along(radii.size());
            Multilayer::SurfaceUzAlong(*s, together, radii, 1e-5, tangential, along);
            for (std::size_t i = 0; i < radii.size(); ++i) {
                const double r = radii[i];
                const double shared = Multilayer::SurfaceUz(*s, walk, r, 1e-5, 0, tangential);
                const double alone = Multilayer::SurfaceUz(*s, r, 1e-5, 0, tangential);
                EXPECT_EQ(std::memcmp(&shared, &alone, sizeof alone), 0) << r << " " << tangential << " " << shared << " " << alone;
                EXPECT_EQ(std::memcmp(&along[i], &alone, sizeof alone), 0) << r << " " << tangential << " " << along[i] << " " << alone;
                EXPECT_EQ(std::isfinite(alone), s == &exact && !std::isnan(r));
            }
        }
    }
}

}  // namespace transform_field_test
