// The layered field under normal load against the independent transform solution
// (tests/layered/reference: Love-function layers, full continuity, Hankel transform of the Hertz
// pressure), and the physics the field must satisfy at interfaces and at the surface.
#include "NoLayer.h"
#include "test_multilayer_field_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>
#include <vector>

namespace multilayer_field_test {

using namespace fieldtest;
using LayeredReference::CartesianField;

namespace {

struct Errors {
    double stress = 0;  ///< largest stress error / p0
    double disp = 0;    ///< largest displacement error / largest displacement magnitude on the grid
};

// Depths (in units of a) of the comparison grid: from just below the surface, or from 0.3a down,
// which leaves out the layer where the constants' built-in perturbation shows most.
const std::vector<double> kNearSurface = {0.05, 0.3, 0.65, 0.95, 1.4, 2.5};
const std::vector<double> kBelow = {0.3, 0.65, 0.95, 1.4, 2.5};

// The layer the field assigns to depth z (the lower one on an interface), top coating 0.
int LayerOf(const Model& m, double z)
{
    double depth = 0;
    int j = 0;
    for (; j < m.coatings(); ++j) {
        depth += m.layers[j].t;
        if (z < depth) break;
    }
    return j;
}

// Largest errors of all nine Cartesian components over a grid spread through coatings and substrate
// (r and z in units of a, azimuth 0.4 rad). The axis point is compared where the field evaluates it,
// at a/1000.
Errors GridErrors(const Model& m, const std::vector<double>& depths, const LayeredReference::Solution& ref,
                  double pscale)
{
    Errors worst;
    double umax = 0;
    for (double rr : {0.001, 0.2, 0.7, 1.3, 2.0})
        for (double zr : depths) {
            const double r = rr * m.a, z = zr * m.a, phi = 0.4;
            const CartesianField f = LayeredReference::toCartesian(ref.atInLayer(r, z, LayerOf(m, z)), phi);
            const double s[6] = {f.sxx, f.syy, f.szz, f.sxy, f.sxz, f.syz};
            const double u[3] = {f.ux, f.uy, f.uz};
            for (int k = 0; k < 6; ++k)
                worst.stress = std::max(worst.stress, std::fabs(Value(k + 1, r, z, phi) - s[k]) / pscale);
            for (int k = 0; k < 3; ++k) worst.disp = std::max(worst.disp, std::fabs(Value(k + 7, r, z, phi) - u[k]));
            umax = std::max(umax, std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]));
        }
    worst.disp /= umax;
    return worst;
}

// The same for a sphere: stresses relative to the Hertz peak pressure.
Errors GridErrors(const Model& m, const std::vector<double>& depths)
{
    return GridErrors(m, depths, m.reference(), m.p0());
}

Model OneCoating(int order)
{
    Model m;
    m.layers = {{400, 0.25, 10}, {200, 0.3, 0}};  // thickness = contact radius
    m.a = 10;
    m.order = order;
    return m;
}

}  // namespace

// A coating identical to its substrate is a homogeneous half-space: Hertz field (reference with
// one layer; itself checked against Johnson eqs. 3.41-3.45). The layered model raises A11 of the
// isotropic constants so that its potentials have distinct roots, which biases the stresses by
// about 1% p0, largest in σxx, σyy just below the surface under the contact; the stresses are
// extrapolated to a zero raise. Measured (order 8): 0.011% p0 (0.92% with the raise alone) at
// z = 0.05a, 0.008% (0.30%) from z = 0.3a down; displacements 0.08% of the largest.
TEST(MultilayerField, IdenticalCoatingIsTheHalfSpace)
{
    Model m;
    m.layers = {{210, 0.3, 10}, {210, 0.3, 0}};
    m.setUp();
    const Errors near = GridErrors(m, kNearSurface), below = GridErrors(m, kBelow);
    std::printf("identical coating vs half-space: stress bias %.3f%% p0 (z >= 0.3a: %.3f%%), displacement %.3f%%\n",
                100 * near.stress, 100 * below.stress, 100 * near.disp);
    EXPECT_LT(near.stress, 0.001);
    EXPECT_LT(below.stress, 0.001);
    EXPECT_LT(near.disp, 0.01);
}

// 400 GPa / 0.25 on 200 GPa / 0.3, thickness = contact radius, order 8: stresses within 0.1% p0
// (0.02% measured; 1.1% near the surface with the raise of A11 alone), displacements within 1% of
// the largest.
TEST(MultilayerField, OneCoatingMatchesTransformSolution)
{
    const Model m = OneCoating(8);
    m.setUp();
    const Errors near = GridErrors(m, kNearSurface), below = GridErrors(m, kBelow);
    EXPECT_LT(near.stress, 0.001);
    EXPECT_LT(below.stress, 0.001);
    EXPECT_LT(near.disp, 0.01);
}

// A flat punch on one coating (the punch kernels) against the rigid-punch pressure
// F/(2πa·√(a² − r²)): stresses within 0.5% of the mean pressure, displacements within 1%.
TEST(MultilayerField, FlatPunchOnOneCoatingMatchesTransformSolution)
{
    Model m = OneCoating(8);
    m.spitze = 2;
    m.setUp();
    const LayeredReference::Solution ref({{400, 0.25, 10}, {200, 0.3, 0}}, LayeredReference::Load::FlatPunch, m.a,
                                         m.Fn);
    const Errors e = GridErrors(m, kBelow, ref, m.Fn / (std::numbers::pi * m.a * m.a));
    EXPECT_LT(e.stress, 0.005);
    EXPECT_LT(e.disp, 0.01);
}

// Tangential load, identical materials: the tangential part (with minus without Ft) of every
// component equals the homogeneous solver's sliding-sphere field (Hamilton's solution) within
// 0.1% of μ·p0 (0.03% measured; 1.4% near the surface with the raise of A11 alone); displacements
// within 1% of the largest tangential displacement.
TEST(MultilayerField, TangentialPartMatchesHalfSpaceSlidingSphere)
{
    Model m;
    m.layers = {{210, 0.3, 10}, {210, 0.3, 0}};
    Parameter::Paramtyp par;
    par.radius = m.radius, par.Fn = m.Fn, par.ak = m.a, par.my = 0.3;
    auto part = [&](int sel, double r, double z, bool layered) {
        double v[2];
        for (int k = 0; k < 2; ++k) {
            const double Ft = k == 0 ? 300.0 : 0.0;
            if (layered) {
                m.Ft = Ft;
                m.setUp();
                v[k] = Value(sel, r, z, 0.4);
            } else {
                par.Ft = Ft;
                NoLayer::SetConstantsNL(par, 210, 1e6, 0.3, 0.2);
                v[k] = NoLayer::GetValueNL(1, sel, r, z, 0.4, false);
            }
        }
        return v[0] - v[1];
    };
    const double q0 = 0.3 * m.p0();
    double near = 0, below = 0, du = 0, umax = 0;
    for (double rr : {0.2, 0.7, 1.3, 2.0})
        for (double zr : kNearSurface) {
            const double r = rr * m.a, z = zr * m.a;
            for (int sel = 1; sel <= 6; ++sel) {
                const double e = std::fabs(part(sel, r, z, true) - part(sel, r, z, false)) / q0;
                near = std::max(near, e);
                if (zr >= 0.3) below = std::max(below, e);
            }
            for (int sel = 7; sel <= 9; ++sel) {
                const double ref = part(sel, r, z, false);
                du = std::max(du, std::fabs(part(sel, r, z, true) - ref));
                umax = std::max(umax, std::fabs(ref));
            }
        }
    std::printf("tangential part vs half-space: %.3f%% q0 (z >= 0.3a: %.3f%%), displacement %.3f%%\n", 100 * near,
                100 * below, 100 * du / umax);
    EXPECT_LT(near, 0.001);
    EXPECT_LT(below, 0.001);
    EXPECT_LT(du / umax, 0.01);
}

// Two and three coatings of mild contrast at the series caps (9 and 7): stresses within 1% of p0
// near the surface (two coatings 0.99%, the bias of the raise of A11; three coatings, extrapolated to
// a zero raise, 0.2%) and 0.5% below, displacements within 1% of the largest.
TEST(MultilayerField, TwoAndThreeCoatingsMatchTransformSolution)
{
    Model two;
    two.layers = {{300, 0.25, 5}, {250, 0.28, 6}, {200, 0.3, 0}};
    two.order = 9;
    Model three;
    three.layers = {{300, 0.25, 4}, {260, 0.27, 3}, {230, 0.28, 4}, {200, 0.3, 0}};
    three.order = 7;
    for (const Model* m : {&two, &three}) {
        SCOPED_TRACE(m->coatings());
        m->setUp();
        const Errors near = GridErrors(*m, kNearSurface), below = GridErrors(*m, kBelow);
        EXPECT_LT(near.stress, 0.01);
        EXPECT_LT(below.stress, 0.005);
        EXPECT_LT(near.disp, 0.01);
    }
}

// Accuracy per series order with one coating (the main window offers 2..14; a project file may
// hold any byte: 20 once gave errors of 7000% p0). The amplitudes grow by about two decades per pass
// pair and cancel; every order above 10 must be at least as accurate as order 10 (plus 0.02% p0
// for the reference's own error).
TEST(MultilayerField, HighSeriesOrdersStayAccurate)
{
    double err10 = 0;
    for (int order : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 255}) {
        const Model m = OneCoating(order);
        m.setUp();
        const Errors e = GridErrors(m, kBelow);
        std::printf("order %2d: stress error %.4f%% p0, displacement %.4f%%\n", order, 100 * e.stress, 100 * e.disp);
        if (order == 10) err10 = e.stress + e.disp;
        if (order > 10) {
            EXPECT_LE(e.stress + e.disp, err10 + 2e-4) << order;
        }
    }
}

// Continuity across every interface of σzz, τxz, τyz and the displacements (just above and just
// below), and the free surface: σzz(r, 0) = −p(r), τxz(r, 0) = −(Ft/Fn)·p(r) (the sliding sphere's
// traction along x, Hamilton 1983), τyz(r, 0) = 0; without and with friction, so the tangential
// series of two coatings (torsion terms included) meet the same conditions. Tolerances 0.3% p0
// (the image series is truncated) and 0.5% of |u|.
TEST(MultilayerField, InterfaceContinuityAndSurfaceTraction)
{
    Model m;
    m.layers = {{400, 0.25, 4}, {250, 0.28, 5}, {200, 0.3, 0}};
    m.order = 9;
    for (double Ft : {0.0, 300.0}) {
        m.Ft = Ft;
        m.setUp();
        const double p0 = m.p0(), eps = 1e-7, mu = Ft / m.Fn;
        for (double depth : {4.0, 9.0})
            for (double r : {2.0, 7.0, 13.0}) {
                SCOPED_TRACE(testing::Message() << "Ft " << Ft << " interface " << depth << " r " << r);
                for (int sel : {3, 5, 6})
                    EXPECT_NEAR(Value(sel, r, depth - eps, 0.5), Value(sel, r, depth + eps, 0.5), 3e-3 * p0);
                const double uz = Value(9, r, depth, 0.5);
                for (int sel : {7, 8, 9})
                    EXPECT_NEAR(Value(sel, r, depth - eps, 0.5), Value(sel, r, depth + eps, 0.5), 5e-3 * std::fabs(uz));
            }
        const auto ref = m.reference();
        for (double r : {0.0, 3.0, 6.0, 9.0, 9.9, 12.0, 20.0}) {
            SCOPED_TRACE(testing::Message() << "Ft " << Ft << " r " << r);
            EXPECT_NEAR(Value(3, r, 0.0, 0.3) + ref.pressure(r), 0.0, 3e-3 * p0);
            EXPECT_NEAR(Value(5, r, 0.0, 0.3) + mu * ref.pressure(r), 0.0, 3e-3 * p0);
            EXPECT_NEAR(Value(6, r, 0.0, 0.3), 0.0, 3e-3 * p0);
        }
    }
}

// On the axis the field is its limit r → 0, not its value at a radius floor: under a normal load τxz,
// τyz, ux and uy vanish there to rounding (at a/1000 from the axis τrz is some 5e-4 of p0), and every
// quantity, under a sliding load too, equals the limit of the field off the axis, taken from points
// a/40 and a/20 away on both sides (the mean of opposite points, then Richardson's step: within 1e-4
// of the scale, the series' own changes from point to point; the value at a/1000 from the axis differs
// by 5e-4 of p0 in τxz). The transform solution on the axis agrees within the accuracy of the series.
// The same stack scaled down to a = 5 nm (the same p0) gives the same on its axis: a floor of 1e-5 µm
// on the radius, two thousandths of that contact radius, put its axis on one side of it.
TEST(MultilayerField, AxisIsTheLimitOfTheFieldOffIt)
{
    for (const double k : {1.0, 0.0005}) {
        Model m;
        m.layers = {{400, 0.25, 3 * k}, {100, 0.3, 5 * k}, {210, 0.3, 0}};
        m.a *= k;
        m.Fn *= k * k;
        const auto ref = m.reference();
        for (const double mu : {0.0, 0.3}) {
            m.Ft = mu * m.Fn;
            m.setUp();
            const double p0 = m.p0(), uzScale = std::fabs(Value(9, 0, 0));
            ASSERT_GT(uzScale, 0);
            for (const double zk : {0.0, 2.0, 5.0, 12.0}) {
                const double z = zk * k;
                for (std::uint8_t sel = 1; sel <= 25; ++sel) {
                    SCOPED_TRACE(testing::Message() << "a " << m.a << " mu " << mu << " z " << z << " selector " << int(sel));
                    const double phi = 0.3;
                    const double onAxis = Value(sel, 0, z, phi);
                    auto mean = [&](double r) { return (Value(sel, r, z, phi) + Value(sel, r, z, phi - std::numbers::pi)) / 2; };
                    const double limit = (4 * mean(m.a / 40) - mean(m.a / 20)) / 3;
                    const bool length = (sel >= 7 && sel <= 9) || sel == 16;
                    double scale = length ? uzScale : p0;
                    if (sel >= 18) {  // strains and the energy density: their largest value near the contact
                        scale = 0;
                        for (const auto& [r, zz] : {std::pair{0.0, 0.0}, {5.0, 2.0}, {10.0, 5.0}, {0.0, 12.0}})
                            scale = std::max(scale, std::fabs(Value(sel, r * k, zz * k, phi)));
                    }
                    EXPECT_NEAR(onAxis, limit, 1e-4 * scale);
                    if (mu == 0 && (sel == 5 || sel == 6 || sel == 7 || sel == 8)) {
                        EXPECT_NEAR(onAxis, 0, 1e-12 * scale);
                    }
                    if (mu == 0 && (sel == 3 || sel == 9)) {
                        const auto f = ref.at(0, z);
                        EXPECT_NEAR(onAxis, sel == 3 ? f.szz : f.uz, 0.005 * scale);
                    }
                }
            }
        }
    }
}

}  // namespace multilayer_field_test
