// Checks of the transform reference for the coated half-space against closed forms.
#include "layered/reference/LayeredReference.h"

#include "core/support/HalfSpaceReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace layered_reference_test {

using namespace LayeredReference;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double E = 210.0, nu = 0.3, a = 10.0, p0 = 2.0;  // GPa, -, µm, GPa

}  // namespace

// References: Johnson, Contact Mechanics, ch. 3 (pressure on a circular region of a half-space);
// Huber (1904) for the subsurface Hertz field, as reproduced there.

// Hertz pressure on a homogeneous half-space, on the axis (Johnson ch. 3):
//   szz = -p0 a²/(a²+z²),  srr = stt = -p0[(1+ν)(1 - (z/a) atan(a/z)) - a²/(2(a²+z²))].
// Tolerance 1e-6 p0 (target of the reference 1e-4 p0).
TEST(LayeredReference, HertzHalfSpaceOnAxis)
{
    const Solution s({{E, nu, 0.0}}, Load::Hertz, a, p0);
    for (double zr : {0.05, 0.2, 0.5, 1.0, 2.0, 5.0}) {
        SCOPED_TRACE(zr);
        const double z = zr * a;
        const Field f = s.at(0.0, z);
        EXPECT_NEAR(f.szz, -p0 * a * a / (a * a + z * z), 1e-6 * p0);
        const double srr = -p0 * ((1 + nu) * (1 - z / a * std::atan(a / z)) - a * a / (2 * (a * a + z * z)));
        EXPECT_NEAR(f.srr, srr, 1e-6 * p0);
        EXPECT_NEAR(f.stt, srr, 1e-6 * p0);
        EXPECT_NEAR(f.srz, 0.0, 1e-12);
        EXPECT_NEAR(f.ur, 0.0, 1e-12);
    }
}

// Hertz pressure, full subsurface field (Huber, via Johnson ch. 3), with
// u = ½[(r²+z²-a²) + sqrt((r²+z²-a²)² + 4a²z²)]:
//   srr/p0 = (1-2ν)/3 (a²/r²)(1-(z/√u)³) + (z/√u)³ a²u/(u²+a²z²)
//            + (z/√u)[u(1-ν)/(a²+u) + (1+ν)(√u/a) atan(a/√u) - 2]
//   stt/p0 = -(1-2ν)/3 (a²/r²)(1-(z/√u)³) - (z/√u)[2ν + u(1-ν)/(a²+u) - (1+ν)(√u/a) atan(a/√u)]
//   szz/p0 = -(z/√u)³ a²u/(u²+a²z²),  srz/p0 = -(r z²/(u²+a²z²)) a²√u/(a²+u).
// Points off the axis exercise the Bessel functions at large arguments. Tolerance 1e-6 p0.
TEST(LayeredReference, HertzHalfSpaceOffAxis)
{
    const Solution s({{E, nu, 0.0}}, Load::Hertz, a, p0);
    for (double rr : {0.3, 0.99, 1.0, 1.5, 3.0})
        for (double zr : {0.01, 0.05, 0.3, 1.0}) {
            SCOPED_TRACE(testing::Message() << rr << ", " << zr);
            const double r = rr * a, z = zr * a;
            const double A = r * r + z * z - a * a, u = 0.5 * (A + std::sqrt(A * A + 4 * a * a * z * z));
            const double su = std::sqrt(u), q = z / su, q3 = q * q * q, D = u * u + a * a * z * z;
            const double at = (1 + nu) * su / a * std::atan(a / su);
            const Field f = s.at(r, z);
            EXPECT_NEAR(f.srr / p0,
                        (1 - 2 * nu) / 3 * a * a / (r * r) * (1 - q3) + q3 * a * a * u / D +
                            q * (u * (1 - nu) / (a * a + u) + at - 2),
                        1e-6);
            EXPECT_NEAR(f.stt / p0,
                        -(1 - 2 * nu) / 3 * a * a / (r * r) * (1 - q3) - q * (2 * nu + u * (1 - nu) / (a * a + u) - at),
                        1e-6);
            EXPECT_NEAR(f.szz / p0, -q3 * a * a * u / D, 1e-6);
            EXPECT_NEAR(f.srz / p0, -(r * z * z / D) * (a * a * su / (a * a + u)), 1e-6);
        }
}

// Hertz surface field (Johnson ch. 3): inside uz = (1-ν²)π p0 (2a²-r²)/(4aE),
// ur = -(1-2ν)(1+ν)a² p0 (1-(1-r²/a²)^1.5)/(3E r); outside ur = -(1-2ν)(1+ν)a² p0/(3E r);
// srr = (1-2ν)p0 a²/(3r²)(1-(1-r²/a²)^1.5) - p0 sqrt(1-r²/a²) (so (1-2ν)p0/3 at the edge);
// stt = -(1-2ν)p0 a²/(3r²)(...) - 2ν p0 sqrt(1-r²/a²). Displacements to 2e-5 relative
// (1e-4 at r = a).
TEST(LayeredReference, HertzHalfSpaceSurface)
{
    const Solution s({{E, nu, 0.0}}, Load::Hertz, a, p0);
    for (double rr : {0.0, 0.3, 0.7, 0.95, 1.0, 1.05, 1.5, 3.0}) {
        SCOPED_TRACE(rr);
        const double r = rr * a;
        const Field f = s.at(r, 0.0);
        const double inner = rr < 1.0 ? std::sqrt(1.0 - rr * rr) : 0.0;
        const double meanP = rr == 0.0 ? p0 / 2 : p0 * (1.0 - inner * inner * inner) / (3.0 * rr * rr);
        const double tolU = rr == 1.0 ? 1e-4 : 2e-5;  // slower convergence at the contact edge
        EXPECT_NEAR(f.szz, -p0 * inner, 1e-9);
        EXPECT_NEAR(f.srr, (1 - 2 * nu) * meanP - p0 * inner, 1e-6 * p0);
        EXPECT_NEAR(f.stt, -(1 - 2 * nu) * meanP - 2 * nu * p0 * inner, 1e-6 * p0);
        if (rr <= 1.0) {
            const double uz = (1 - nu * nu) * pi * p0 * (2 * a * a - r * r) / (4 * a * E);
            EXPECT_NEAR(f.uz, uz, tolU * uz);
        }
        const double ur = -(1 - 2 * nu) * (1 + nu) * r * meanP / E;
        EXPECT_NEAR(f.ur, ur, tolU * std::abs(-(1 - 2 * nu) * (1 + nu) * a * p0 / (3 * E)));
    }
}

// Uniform pressure p0 on r < a over a half-space (Johnson ch. 3):
// axis szz = -p0(1 - z³/(a²+z²)^1.5), srr = -p0/2((1+2ν) - 2(1+ν)z/sqrt(a²+z²) + z³/(a²+z²)^1.5);
// surface uz(0) = 2(1-ν²)p0 a/E, uz(a) = 4(1-ν²)p0 a/(πE).
// Flat punch of force F (Johnson ch. 3; Sneddon): uz = F(1-ν²)/(2aE) under the punch,
// uz = F(1-ν²)/(πaE)·asin(a/r) outside. Tolerances: stresses 1e-6 p0, displacements 1e-4 relative.
TEST(LayeredReference, DiscAndPunchHalfSpace)
{
    const Solution disc({{E, nu, 0.0}}, Load::UniformDisc, a, p0);
    for (double zr : {0.05, 0.5, 2.0}) {
        SCOPED_TRACE(zr);
        const double z = zr * a, R = std::sqrt(a * a + z * z);
        const Field f = disc.at(0.0, z);
        EXPECT_NEAR(f.szz, -p0 * (1 - std::pow(z / R, 3)), 1e-6 * p0);
        EXPECT_NEAR(f.srr, -p0 / 2 * ((1 + 2 * nu) - 2 * (1 + nu) * z / R + std::pow(z / R, 3)), 1e-6 * p0);
    }
    const double u0 = 2 * (1 - nu * nu) * p0 * a / E;
    EXPECT_NEAR(disc.at(0.0, 0.0).uz, u0, 1e-4 * u0);
    EXPECT_NEAR(disc.at(a, 0.0).uz, 2 * u0 / pi, 1e-4 * u0);

    const double F = 500.0;  // mN
    const Solution punch({{E, nu, 0.0}}, Load::FlatPunch, a, F);
    const double delta = F * (1 - nu * nu) / (2 * a * E);
    for (double rr : {0.0, 0.5, 0.9, 1.1, 2.0, 4.0}) {
        SCOPED_TRACE(rr);
        const double uz = rr <= 1.0 ? delta : 2 * delta / pi * std::asin(1.0 / rr);
        EXPECT_NEAR(punch.at(rr * a, 0.0).uz, uz, 1e-4 * delta);
    }
}

namespace {

// Stiff coating on a softer substrate.
const std::vector<Layer> twoLayers{{400.0, 0.25, 4.0}, {70.0, 0.35, 0.0}};

}  // namespace

// Splitting a half-space into identical layers must not change the field (to rounding).
TEST(LayeredReference, IdenticalLayersGiveHalfSpace)
{
    const Solution one({{E, nu, 0.0}}, Load::Hertz, a, p0);
    const Solution three({{E, nu, 3.0}, {E, nu, 5.0}, {E, nu, 0.0}}, Load::Hertz, a, p0);
    const double u = (1 - nu * nu) * pi * p0 * a / (2 * E);  // central surface displacement
    for (double rr : {0.0, 0.5, 1.2})
        for (double zr : {0.0, 0.05, 0.3, 0.8, 2.0}) {
            SCOPED_TRACE(testing::Message() << rr << ", " << zr);
            const Field f = one.at(rr * a, zr * a), g = three.at(rr * a, zr * a);
            EXPECT_NEAR(g.srr, f.srr, 1e-9 * p0);
            EXPECT_NEAR(g.stt, f.stt, 1e-9 * p0);
            EXPECT_NEAR(g.szz, f.szz, 1e-9 * p0);
            EXPECT_NEAR(g.srz, f.srz, 1e-9 * p0);
            EXPECT_NEAR(g.ur, f.ur, 1e-7 * u);
            EXPECT_NEAR(g.uz, f.uz, 1e-7 * u);
        }
}

// Full bonding: szz, srz, ur, uz continuous across the interface; srr jumps with the moduli.
TEST(LayeredReference, InterfaceContinuity)
{
    const Solution s(twoLayers, Load::Hertz, a, p0);
    const double h = twoLayers[0].thickness;
    for (double r : {0.0, 3.0, 12.0}) {
        SCOPED_TRACE(r);
        const Field up = s.atInLayer(r, h, 0), down = s.atInLayer(r, h, 1);
        const Field at = s.at(r, h);
        EXPECT_NEAR(up.szz, down.szz, 1e-10 * p0);
        EXPECT_NEAR(up.srz, down.srz, 1e-10 * p0);
        EXPECT_NEAR(up.ur, down.ur, 1e-10 * std::abs(up.uz));
        EXPECT_NEAR(up.uz, down.uz, 1e-10 * std::abs(up.uz));
        EXPECT_EQ(at.srr, up.srr);  // a point on the interface belongs to the layer above
    }
    // Hoop strain is continuous, so the hoop stresses relate through the moduli:
    // (stt - ν(srr+szz))/E equal on both sides.
    const Field up = s.atInLayer(5.0, h, 0), down = s.atInLayer(5.0, h, 1);
    const Layer &c = twoLayers[0], &b = twoLayers[1];
    EXPECT_NEAR((up.stt - c.nu * (up.srr + up.szz)) / c.E, (down.stt - b.nu * (down.srr + down.szz)) / b.E,
                1e-10 * p0 / b.E);
    EXPECT_GT(std::abs(up.srr - down.srr), 0.1 * p0);
}

// Local equilibrium (central differences) and Hooke's law between the displacement and stress
// integrals, at points in every layer of a table of stacks (moderate and 1000:1 contrasts, three
// coatings). Tolerance 2e-5 of the local stress level (per a resp. per E).
TEST(LayeredReference, EquilibriumAndHookeInsideLayers)
{
    const std::vector<std::vector<Layer>> stacks{
        twoLayers,
        {{1000.0, 0.2, 5.0}, {1.0, 0.45, 0.0}},
        {{5.0, 0.3, 2.0}, {500.0, 0.2, 3.0}, {50.0, 0.4, 4.0}, {200.0, 0.3, 0.0}},
    };
    const double d = 2e-4 * a;
    for (std::size_t k = 0; k < stacks.size(); ++k) {
        const auto& layers = stacks[k];
        const Solution s(layers, Load::Hertz, a, p0);
        std::vector<double> depths;  // mid-layer depths and one in the substrate
        double top = 0.0;
        for (std::size_t j = 0; j + 1 < layers.size(); ++j) {
            depths.push_back(top + 0.5 * layers[j].thickness);
            top += layers[j].thickness;
        }
        depths.push_back(top + 0.6 * a);
        for (double r : {2.0, 7.0, 15.0})
            for (double z : depths) {
                SCOPED_TRACE(testing::Message() << "stack " << k << ", r " << r << ", z " << z);
                const Layer& m = layers[s.layerAt(z)];
                const Field c = s.at(r, z), rp = s.at(r + d, z), rm = s.at(r - d, z), zp = s.at(r, z + d),
                            zm = s.at(r, z - d);
                const double level = std::max({std::abs(c.srr), std::abs(c.stt), std::abs(c.szz), 0.1 * p0});
                const double dr = 2 * d, tolEq = 2e-5 * level / a, tolH = 2e-5 * level / m.E;
                EXPECT_NEAR((rp.srr - rm.srr) / dr + (zp.srz - zm.srz) / dr + (c.srr - c.stt) / r, 0.0, tolEq);
                EXPECT_NEAR((rp.srz - rm.srz) / dr + c.srz / r + (zp.szz - zm.szz) / dr, 0.0, tolEq);
                EXPECT_NEAR((rp.ur - rm.ur) / dr, (c.srr - m.nu * (c.stt + c.szz)) / m.E, tolH);
                EXPECT_NEAR(c.ur / r, (c.stt - m.nu * (c.srr + c.szz)) / m.E, tolH);
                EXPECT_NEAR((zp.uz - zm.uz) / dr, (c.szz - m.nu * (c.srr + c.stt)) / m.E, tolH);
                EXPECT_NEAR(0.5 * ((zp.ur - zm.ur) / dr + (rp.uz - rm.uz) / dr), (1 + m.nu) * c.srz / m.E, tolH);
            }
    }
}

// Shear traction p0·sqrt(1 - r²/a²) along +x (a sliding sphere's friction, μ = 1) on a half-space:
// the superposition of Cerruti's point-force solution over the contact (Johnson §2.2), for one layer
// and for three layers of the same material, at points about the contact in every azimuth quadrant.
// Tolerance 2e-6 p0 for the stresses, 2e-6 of the central surface displacement p0·a/E.
TEST(LayeredReference, TangentialHalfSpaceIsCerruti)
{
    const Solution one({{E, nu, 0.0}}, Load::Hertz, a, p0);
    const Solution three({{E, nu, 3.0}, {E, nu, 5.0}, {E, nu, 0.0}}, Load::Hertz, a, p0);
    auto cerruti = [](double x, double y, double z) { return HalfSpaceReference::Cerruti(x, y, z, E, nu); };
    auto rho = [](double t) { return a * std::sin(t); };
    auto dF = [](double t) { return p0 * a * a * std::sin(t) * std::cos(t) * std::cos(t); };
    const std::vector<double> panels{0, pi / 8, pi / 4, 3 * pi / 8, pi / 2};
    const double u = p0 * a / E;
    struct P {
        double r, z, phi;
    };
    for (const P& q : {P{0.0, 3.0, 0.0}, P{5.0, 2.0, 0.7}, P{12.0, 5.0, 2.0}, P{8.0, 15.0, -0.4}, P{9.0, 4.0, 3.5}}) {
        SCOPED_TRACE(testing::Message() << q.r << ", " << q.z << ", " << q.phi);
        const auto ref = HalfSpaceReference::Superpose(q.r * std::cos(q.phi), q.r * std::sin(q.phi), q.z, rho, dF,
                                                       panels, cerruti, 32, 512);
        for (const Solution* s : {&one, &three}) {
            const CartesianField f = s->tangentialAt(q.r, q.z, s->layerAt(q.z), q.phi);
            EXPECT_NEAR(f.sxx, ref.sxx, 2e-6 * p0);
            EXPECT_NEAR(f.syy, ref.syy, 2e-6 * p0);
            EXPECT_NEAR(f.szz, ref.szz, 2e-6 * p0);
            EXPECT_NEAR(f.sxy, ref.sxy, 2e-6 * p0);
            EXPECT_NEAR(f.sxz, ref.sxz, 2e-6 * p0);
            EXPECT_NEAR(f.syz, ref.syz, 2e-6 * p0);
            EXPECT_NEAR(f.ux, ref.ux, 2e-6 * u);
            EXPECT_NEAR(f.uy, ref.uy, 2e-6 * u);
            EXPECT_NEAR(f.uz, ref.uz, 2e-6 * u);
        }
    }
}

// The sliding load on coated stacks (1000:1 contrast, three coatings): σzz, σxz, σyz and the
// displacements continuous across every interface; local equilibrium and Hooke's law (central
// differences in x, y and z) in every layer; at the surface (extrapolated from just below it)
// σxz = -q(r), σyz = σzz = 0.
TEST(LayeredReference, TangentialFieldOfCoatedStacks)
{
    const std::vector<std::vector<Layer>> stacks{
        {{1000.0, 0.2, 5.0}, {1.0, 0.45, 0.0}},
        {{5.0, 0.3, 2.0}, {500.0, 0.2, 3.0}, {50.0, 0.4, 4.0}, {200.0, 0.3, 0.0}},
    };
    const double d = 2e-4 * a;
    for (std::size_t k = 0; k < stacks.size(); ++k) {
        const auto& layers = stacks[k];
        const Solution s(layers, Load::Hertz, a, p0);
        double top = 0.0;
        std::vector<double> depths;
        for (std::size_t j = 0; j + 1 < layers.size(); ++j) {
            const double h = top + layers[j].thickness;
            SCOPED_TRACE(testing::Message() << "stack " << k << ", interface " << j);
            const CartesianField up = s.tangentialAt(6.0, h, int(j), 0.8), down = s.tangentialAt(6.0, h, int(j) + 1, 0.8);
            const double ul = std::abs(up.ux);
            EXPECT_NEAR(up.szz, down.szz, 1e-9 * p0);
            EXPECT_NEAR(up.sxz, down.sxz, 1e-9 * p0);
            EXPECT_NEAR(up.syz, down.syz, 1e-9 * p0);
            EXPECT_NEAR(up.ux, down.ux, 1e-9 * ul);
            EXPECT_NEAR(up.uy, down.uy, 1e-9 * ul);
            EXPECT_NEAR(up.uz, down.uz, 1e-9 * ul);
            depths.push_back(top + 0.5 * layers[j].thickness);
            top = h;
        }
        depths.push_back(top + 0.6 * a);
        for (double r : {4.0, 11.0})
            for (double z : depths) {
                SCOPED_TRACE(testing::Message() << "stack " << k << ", r " << r << ", z " << z);
                const int j = s.layerAt(z);
                const Layer& m = layers[std::size_t(j)];
                const double phi = 0.6, x = r * std::cos(phi), y = r * std::sin(phi);
                auto at = [&](double px, double py, double pz) {
                    return s.tangentialAt(std::hypot(px, py), pz, j, std::atan2(py, px));
                };
                const CartesianField c = at(x, y, z), xp = at(x + d, y, z), xm = at(x - d, y, z), yp = at(x, y + d, z),
                                     ym = at(x, y - d, z), zp = at(x, y, z + d), zm = at(x, y, z - d);
                const double level = std::max({std::abs(c.sxx), std::abs(c.syy), std::abs(c.sxz), 0.1 * p0});
                const double h2 = 2 * d, tolEq = 2e-5 * level / a, tolH = 2e-5 * level / m.E, G = m.E / (2 * (1 + m.nu));
                EXPECT_NEAR((xp.sxx - xm.sxx + yp.sxy - ym.sxy + zp.sxz - zm.sxz) / h2, 0.0, tolEq);
                EXPECT_NEAR((xp.sxy - xm.sxy + yp.syy - ym.syy + zp.syz - zm.syz) / h2, 0.0, tolEq);
                EXPECT_NEAR((xp.sxz - xm.sxz + yp.syz - ym.syz + zp.szz - zm.szz) / h2, 0.0, tolEq);
                EXPECT_NEAR((xp.ux - xm.ux) / h2, (c.sxx - m.nu * (c.syy + c.szz)) / m.E, tolH);
                EXPECT_NEAR((yp.uy - ym.uy) / h2, (c.syy - m.nu * (c.sxx + c.szz)) / m.E, tolH);
                EXPECT_NEAR((zp.uz - zm.uz) / h2, (c.szz - m.nu * (c.sxx + c.syy)) / m.E, tolH);
                EXPECT_NEAR((yp.ux - ym.ux + xp.uy - xm.uy) / h2, c.sxy / G, tolH);
                EXPECT_NEAR((zp.ux - zm.ux + xp.uz - xm.uz) / h2, c.sxz / G, tolH);
                EXPECT_NEAR((zp.uy - zm.uy + yp.uz - ym.uz) / h2, c.syz / G, tolH);
            }
        for (double r : {0.0, 4.0, 8.0}) {  // linear extrapolation from 0.01a and 0.02a
            const CartesianField f = s.tangentialAt(r, 0.01 * a, 0, 1.1), g = s.tangentialAt(r, 0.02 * a, 0, 1.1);
            EXPECT_NEAR(2 * f.sxz - g.sxz, -s.pressure(r), 0.005 * p0) << k << ", " << r;
            EXPECT_NEAR(2 * f.syz - g.syz, 0.0, 0.005 * p0) << k << ", " << r;
            EXPECT_NEAR(2 * f.szz - g.szz, 0.0, 0.005 * p0) << k << ", " << r;
        }
    }
    EXPECT_THROW(Solution(stacks[0], Load::Hertz, a, p0).tangentialAt(1.0, 0.0, 0, 0.0), std::domain_error);
}

// The surface values (load closed parts plus the decaying rest) continue those just below,
// which come from the plain integrals: cubic extrapolation from z = 0.2, 0.4, 0.6 µm.
// Tolerance 1e-3 p0 for stresses, 3e-4 of uz for displacements (extrapolation error ~3e-4).
TEST(LayeredReference, SurfaceMatchesFieldJustBelow)
{
    for (const auto& layers : {twoLayers, std::vector<Layer>{{70.0, 0.35, 2.0}, {400.0, 0.2, 0.0}}}) {
        const Solution s(layers, Load::Hertz, a, p0);
        for (double r : {5.0, 15.0}) {
            SCOPED_TRACE(testing::Message() << layers[0].E << ", r " << r);
            const double e = 0.02 * a;
            const Field f0 = s.at(r, 0.0), f1 = s.at(r, e), f2 = s.at(r, 2 * e), f3 = s.at(r, 3 * e);
            auto below = [&](double Field::*m) { return 3 * (f1.*m) - 3 * (f2.*m) + f3.*m; };
            EXPECT_NEAR(f0.srr, below(&Field::srr), 1e-3 * p0);
            EXPECT_NEAR(f0.stt, below(&Field::stt), 1e-3 * p0);
            EXPECT_NEAR(f0.szz, below(&Field::szz), 1e-3 * p0);
            EXPECT_NEAR(f0.srz, below(&Field::srz), 1e-3 * p0);
            EXPECT_NEAR(f0.ur, below(&Field::ur), 3e-4 * f0.uz);
            EXPECT_NEAR(f0.uz, below(&Field::uz), 3e-4 * f0.uz);
        }
    }
}

// Limits and ordering: a very thin coating leaves the substrate's Hertz field, a very thick one
// gives the coating's; a stiff coating lowers the surface displacement of a soft substrate
// and a soft coating raises that of a stiff one (Hertz closed forms as above).
TEST(LayeredReference, CoatingLimitsAndOrdering)
{
    const Layer stiff{400.0, 0.25, 0.0}, soft{70.0, 0.35, 0.0};
    auto centreUz = [](const Layer& m) { return (1 - m.nu * m.nu) * pi * p0 * a / (2 * m.E); };
    auto axisSzz = [](double z) { return -p0 * a * a / (a * a + z * z); };

    const Solution thin({{stiff.E, stiff.nu, 1e-3 * a}, soft}, Load::Hertz, a, p0);
    EXPECT_NEAR(thin.at(0.0, 0.0).uz, centreUz(soft), 2e-3 * centreUz(soft));
    EXPECT_NEAR(thin.at(0.0, 0.5 * a).szz, axisSzz(0.5 * a), 2e-3 * p0);

    const Solution thick({{soft.E, soft.nu, 50.0 * a}, stiff}, Load::Hertz, a, p0);
    EXPECT_NEAR(thick.at(0.0, 0.5 * a).szz, axisSzz(0.5 * a), 1e-3 * p0);
    EXPECT_NEAR(thick.at(0.0, 0.0).uz, centreUz(soft), 3e-2 * centreUz(soft));

    for (double h : {0.2 * a, a, 3 * a}) {
        SCOPED_TRACE(h);
        const double hard = Solution({{stiff.E, stiff.nu, h}, soft}, Load::Hertz, a, p0).at(0.0, 0.0).uz;
        const double weak = Solution({{soft.E, soft.nu, h}, stiff}, Load::Hertz, a, p0).at(0.0, 0.0).uz;
        EXPECT_GT(hard, centreUz(stiff));
        EXPECT_LT(hard, centreUz(soft));
        EXPECT_GT(weak, centreUz(stiff));
        EXPECT_LT(weak, centreUz(soft));
    }
}

// Cartesian components: rotation invariants and the axes.
TEST(LayeredReference, CartesianComponents)
{
    const Field f{-1.0, -0.4, -2.0, 0.3, -0.01, 0.05};
    const CartesianField x = toCartesian(f, 0.0), y = toCartesian(f, pi / 2), g = toCartesian(f, 0.7);
    EXPECT_DOUBLE_EQ(x.sxx, f.srr);
    EXPECT_DOUBLE_EQ(x.sxz, f.srz);
    EXPECT_NEAR(y.syy, f.srr, 1e-15);
    EXPECT_NEAR(y.sxx, f.stt, 1e-15);
    EXPECT_NEAR(y.syz, f.srz, 1e-15);
    EXPECT_NEAR(y.uy, f.ur, 1e-15);
    EXPECT_NEAR(g.sxx + g.syy, f.srr + f.stt, 1e-14);
    EXPECT_NEAR(g.sxx * g.syy - g.sxy * g.sxy, f.srr * f.stt, 1e-14);
    EXPECT_NEAR(std::hypot(g.sxz, g.syz), f.srz, 1e-15);
    EXPECT_NEAR(std::hypot(g.ux, g.uy), std::abs(f.ur), 1e-15);
}

TEST(LayeredReference, RejectsBadInput)
{
    EXPECT_THROW(Solution({}, Load::Hertz, a, p0), std::invalid_argument);
    EXPECT_THROW(Solution({{E, 0.5, 0.0}}, Load::Hertz, a, p0), std::invalid_argument);
    EXPECT_THROW(Solution({{E, nu, 0.0}, {E, nu, 0.0}}, Load::Hertz, a, p0), std::invalid_argument);
    EXPECT_THROW(Solution({{E, nu, 0.0}}, Load::Hertz, 0.0, p0), std::invalid_argument);
    const Solution s({{E, nu, 0.0}}, Load::Hertz, a, p0);
    EXPECT_THROW(s.at(1.0, -1e-3), std::domain_error);
    EXPECT_THROW(s.at(1.0, 1e-12), std::domain_error);  // beyond the panel cap
}

}  // namespace layered_reference_test
