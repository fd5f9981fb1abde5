// Reflection and transmission coefficients of the layered solver at the free surface and at interfaces.

#include "MultilayerCoefficients.h"
#include "MultilayerSetup.h"
#include "multilayer_test_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace multilayer_coefficients_test {

using namespace MultilayerTest;
namespace ML = Multilayer;

namespace {

using Fn1 = double (*)(double, int, int);
using Fn2 = double (*)(double, double, int, int);

/// What a unit term of potential q (1 = x, 2 = y) travelling in direction s (+1 up, -1 down) in
/// material k adds to horizontal displacement, vertical displacement, shear and normal stress.
std::array<double, 4> Contribution(int k, int q, int s)
{
    const auto n = static_cast<std::size_t>(k);
    const double m = q == 1 ? ML::m1[n] : ML::m2[n];
    const double G = q == 1 ? ML::G1[n] : ML::G2[n];
    return {1, s * m / G, s * ML::A44[n] * (1 + m) / G, ML::A44[n] * (1 + m)};
}

/// Sum of amplitude-weighted contributions of the terms on one side of a plane.
struct Side {
    std::array<double, 4> q{};
    void Add(int k, int pot, int s, double amp)
    {
        const auto c = Contribution(k, pot, s);
        for (int j = 0; j < 4; ++j) q[static_cast<std::size_t>(j)] += amp * c[static_cast<std::size_t>(j)];
    }
};

// Material pairs: moderate contrast, strong contrast, negative Poisson ratio, near-incompressible.
const std::vector<std::vector<Layer>> kPairs = {{{400, 0.25, 1}, {200, 0.3, 0}},
                                                {{1000, 0.1, 1}, {50, 0.45, 0}},
                                                {{30, -0.5, 1}, {700, 0.2, 0}},
                                                {{200, 0.49, 1}, {210, 0.0, 0}}};

}  // namespace

TEST(MultilayerCoefficients, FreeSurfaceValuesAndTractionFree)
{
    // Top coating with ν = 0.3 (any modulus), unit amplitudes, six decimals.
    SetUpModel({{250, 0.3, 1}, {200, 0.2, 0}}, 8);
    EXPECT_NEAR(ML::c1pxforx(1, 0), -9.551793, 5e-7);
    EXPECT_NEAR(ML::c1pyforx(1, 0), 11.483107, 5e-7);
    EXPECT_NEAR(ML::c1pxfory(1, 0), -7.858217, 5e-7);
    EXPECT_NEAR(ML::c1pyfory(1, 0), 9.551793, 5e-7);
    EXPECT_NEAR(ML::c1pxBCboth(1, 1, 0), -17.410010, 5e-7);
    EXPECT_NEAR(ML::c1pyBCboth(1, 1, 0), 21.034899, 5e-7);

    // Shear and normal stress vanish at the surface for any incoming pair, and the pair
    // functions are the sums of the single ones.
    for (const auto& pair : kPairs) {
        SetUpModel(pair, 8);
        for (auto [ax, ay] : {std::pair{1.0, 0.0}, {0.0, 1.0}, {0.7, -1.3}}) {
            const double rx = ML::c1pxBCboth(ax, ay, 0), ry = ML::c1pyBCboth(ax, ay, 0);
            EXPECT_NEAR(rx, ML::c1pxforx(ax, 0) + ML::c1pxfory(ay, 0), 1e-12 * (1 + std::fabs(rx)));
            EXPECT_NEAR(ry, ML::c1pyforx(ax, 0) + ML::c1pyfory(ay, 0), 1e-12 * (1 + std::fabs(ry)));
            Side s;
            s.Add(0, 1, +1, ax);
            s.Add(0, 2, +1, ay);
            s.Add(0, 1, -1, rx);
            s.Add(0, 2, -1, ry);
            EXPECT_NEAR(s.q[2] / ML::A44[0], 0, 1e-11);
            EXPECT_NEAR(s.q[3] / ML::A44[0], 0, 1e-11);
        }
    }
}

TEST(MultilayerCoefficients, TorsionReflectionAndTransmission)
{
    // Medium 0: E = 400 GPa, ν = 0.25 above medium 1: E = 200 GPa, ν = 0.3. With G3 = 1,
    // R = (A44i - A44j) / (A44i + A44j) = (0.16 - 0.0769231) / (0.16 + 0.0769231) = 0.350649, T = 1 + R.
    SetUpModel({{400, 0.25, 1}, {200, 0.3, 0}}, 8);
    EXPECT_NEAR(ML::c1m3(1, 0, 1), 0.350649, 5e-7);
    EXPECT_NEAR(ML::c2p3back(1, 0, 1), 0.350649, 5e-7);
    EXPECT_NEAR(ML::c2p3(1, 0, 1), 1.350649, 5e-7);
    EXPECT_NEAR(ML::c1m3back(1, 0, 1), 1.350649, 5e-7);
    EXPECT_NEAR(ML::c1m3(1, 1, 0), -0.350649, 5e-7);
    EXPECT_NEAR(ML::c2p3back(1, 1, 0), -0.350649, 5e-7);
    EXPECT_EQ(ML::c1p3(-2.5, 0), -2.5);  // traction-free surface: the twisting term returns unchanged
    for (int i : {0, 1}) {               // identical media: nothing reflected, all transmitted
        EXPECT_EQ(ML::c1m3(1.7, i, i), 0);
        EXPECT_EQ(ML::c2p3back(1.7, i, i), 0);
        EXPECT_DOUBLE_EQ(ML::c2p3(1.7, i, i), 1.7);
        EXPECT_DOUBLE_EQ(ML::c1m3back(1.7, i, i), 1.7);
    }
    // Continuity of the twisting displacement and shear stress (A44 s / G3 per unit amplitude).
    const double a = 0.8, R = ML::c1m3(a, 0, 1), T = ML::c2p3(a, 0, 1);
    EXPECT_NEAR(a + R - T, 0, 1e-15);
    EXPECT_NEAR(ML::A44[0] * (-a + R) - ML::A44[1] * (-T), 0, 1e-15);
}

TEST(MultilayerCoefficients, InterfaceFromAboveListedValues)
{
    SetUpModel({{400, 0.25, 1}, {200, 0.3, 0}}, 8);  // i = 0 above, j = 1 below
    const struct {
        Fn1 f;
        double v;
    } single[] = {{ML::c1mxforx, -2.916893}, {ML::c1myforx, 3.479449},  {ML::c2pxforx, 1.326436},
                  {ML::c2pyforx, 0.236120},  {ML::c1mxfory, -2.417194}, {ML::c1myfory, 2.916629},
                  {ML::c2pxfory, 0.162004},  {ML::c2pyfory, 1.337430}};
    for (const auto& c : single) EXPECT_NEAR(c.f(1, 0, 1), c.v, 5e-7);
    const struct {
        Fn2 f;
        double v;
    } both[] = {
        {ML::c1mxboth, -5.334087}, {ML::c1myboth, 6.396077}, {ML::c2pxboth, 1.488441}, {ML::c2pyboth, 1.573550}};
    for (const auto& c : both) EXPECT_NEAR(c.f(1, 1, 0, 1), c.v, 5e-7);
}

TEST(MultilayerCoefficients, InterfaceFromBelowListedValues)
{
    SetUpModel({{400, 0.25, 1}, {200, 0.3, 0}}, 8);  // i = 1 below (incoming), j = 0 above
    const struct {
        Fn1 f;
        double v;
    } single[] = {{ML::c1mxforxb, 0.695275},  {ML::c1myforxb, -0.122235}, {ML::c2pxforxb, 2.174969},
                  {ML::c2pyforxb, -2.601929}, {ML::c1mxforyb, -0.084697}, {ML::c1myforyb, 0.690566},
                  {ML::c2pxforyb, 1.780574},  {ML::c2pyforyb, -2.174705}};
    for (const auto& c : single) EXPECT_NEAR(c.f(1, 1, 0), c.v, 5e-7);
    const struct {
        Fn2 f;
        double v;
    } both[] = {{ML::c1mxbackboth, 0.610578},
                {ML::c1mybackboth, 0.568331},
                {ML::c2pxbackboth, 3.955544},
                {ML::c2pybackboth, -4.776634}};
    for (const auto& c : both) EXPECT_NEAR(c.f(1, 1, 1, 0), c.v, 5e-7);

    // Constants given directly: below A44 = 80, m = 1.34 / 0.74, G = 1.1 / 0.9;
    // above A44 = 160, m = 1.3 / 0.77, G = 1.08 / 0.92. Six significant digits.
    ML::A44 = {160, 80};
    ML::m1 = {1.3, 1.34};
    ML::m2 = {0.77, 0.74};
    ML::G1 = {1.08, 1.1};
    ML::G2 = {0.92, 0.9};
    const double table[3][4] = {{0.730856, -0.148827, 2.03727, -2.45524},
                                {-0.117524, 0.739134, 1.65720, -2.03559},
                                {0.613331, 0.590307, 3.69447, -4.49083}};
    const Fn2 f[4] = {ML::c1mxbackboth, ML::c1mybackboth, ML::c2pxbackboth, ML::c2pybackboth};
    const double in[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const double v = table[r][c];
            EXPECT_NEAR(f[c](in[r][0], in[r][1], 1, 0), v, 6e-6 * std::fabs(v)) << r << " " << c;
        }
}

TEST(MultilayerCoefficients, InterfaceSystemsAreSolvedAndConsistent)
{
    const Fn1 above1[8] = {ML::c1mxforx, ML::c1myforx, ML::c2pxforx, ML::c2pyforx,
                           ML::c1mxfory, ML::c1myfory, ML::c2pxfory, ML::c2pyfory};
    const Fn2 aboveBoth[4] = {ML::c1mxboth, ML::c1myboth, ML::c2pxboth, ML::c2pyboth};
    // Mirror counterparts of the from-below family, in the same order (c1mx <-> c2px etc.).
    const Fn1 below1[8] = {ML::c2pxforxb, ML::c2pyforxb, ML::c1mxforxb, ML::c1myforxb,
                           ML::c2pxforyb, ML::c2pyforyb, ML::c1mxforyb, ML::c1myforyb};
    const Fn2 belowBoth[4] = {ML::c2pxbackboth, ML::c2pybackboth, ML::c1mxbackboth, ML::c1mybackboth};

    for (const auto& pair : kPairs)
        for (auto [i, j] : {std::pair{0, 1}, {1, 0}}) {
            SetUpModel(pair, 8);
            const double ax = 0.7, ay = -1.3;
            for (int o = 0; o < 4; ++o) {
                const double b = aboveBoth[o](ax, ay, i, j);
                // Superposition and linearity.
                EXPECT_NEAR(b, above1[o](ax, i, j) + above1[o + 4](ay, i, j), 1e-11 * (1 + std::fabs(b)));
                EXPECT_EQ(above1[o](0, i, j), 0);
                EXPECT_NEAR(above1[o](2 * ax, i, j), 2 * above1[o](ax, i, j), 1e-12 * (1 + std::fabs(b)));
                // Mirror identity: a term from below sees the same coefficients with the same arguments.
                EXPECT_NEAR(belowBoth[o](ax, ay, i, j), b, 1e-11 * (1 + std::fabs(b)));
                EXPECT_NEAR(below1[o](ax, i, j), above1[o](ax, i, j), 1e-11 * (1 + std::fabs(b)));
                EXPECT_NEAR(below1[o + 4](ay, i, j), above1[o + 4](ay, i, j), 1e-11 * (1 + std::fabs(b)));
            }
            // Continuity of the four quantities across the plane, term from above (incoming down in i).
            {
                Side up, lo;
                up.Add(i, 1, -1, ax);
                up.Add(i, 2, -1, ay);
                up.Add(i, 1, +1, ML::c1mxboth(ax, ay, i, j));
                up.Add(i, 2, +1, ML::c1myboth(ax, ay, i, j));
                lo.Add(j, 1, -1, ML::c2pxboth(ax, ay, i, j));
                lo.Add(j, 2, -1, ML::c2pyboth(ax, ay, i, j));
                const double scale[4] = {1, 1, ML::A44[0] + ML::A44[1], ML::A44[0] + ML::A44[1]};
                for (std::size_t q = 0; q < 4; ++q) EXPECT_NEAR((up.q[q] - lo.q[q]) / scale[q], 0, 1e-10) << q;
            }
            // Term from below (incoming up in i, j above).
            {
                Side up, lo;
                lo.Add(i, 1, +1, ax);
                lo.Add(i, 2, +1, ay);
                lo.Add(i, 1, -1, ML::c2pxbackboth(ax, ay, i, j));
                lo.Add(i, 2, -1, ML::c2pybackboth(ax, ay, i, j));
                up.Add(j, 1, +1, ML::c1mxbackboth(ax, ay, i, j));
                up.Add(j, 2, +1, ML::c1mybackboth(ax, ay, i, j));
                const double scale[4] = {1, 1, ML::A44[0] + ML::A44[1], ML::A44[0] + ML::A44[1]};
                for (std::size_t q = 0; q < 4; ++q) EXPECT_NEAR((up.q[q] - lo.q[q]) / scale[q], 0, 1e-10) << q;
            }
        }
}

TEST(MultilayerCoefficients, IdenticalMediaPassTermsUnchanged)
{
    // Same material on both sides (and i = j): no reflection, each potential transmitted unchanged.
    SetUpModel({{300, 0.27, 1}, {300, 0.27, 0}}, 8);
    for (auto [i, j] : {std::pair{0, 1}, {1, 0}, {1, 1}}) {
        const double ax = 1.9, ay = -0.6;
        EXPECT_NEAR(ML::c1mxboth(ax, ay, i, j), 0, 1e-13);
        EXPECT_NEAR(ML::c1myboth(ax, ay, i, j), 0, 1e-13);
        EXPECT_NEAR(ML::c2pxboth(ax, ay, i, j), ax, 1e-13);
        EXPECT_NEAR(ML::c2pyboth(ax, ay, i, j), ay, 1e-13);
        EXPECT_NEAR(ML::c2pyforx(ax, i, j), 0, 1e-13);
        EXPECT_NEAR(ML::c2pxfory(ay, i, j), 0, 1e-13);
        EXPECT_NEAR(ML::c1mxbackboth(ax, ay, i, j), ax, 1e-13);
        EXPECT_NEAR(ML::c1mybackboth(ax, ay, i, j), ay, 1e-13);
        EXPECT_NEAR(ML::c2pxbackboth(ax, ay, i, j), 0, 1e-13);
        EXPECT_NEAR(ML::c2pybackboth(ax, ay, i, j), 0, 1e-13);
    }
}

}  // namespace multilayer_coefficients_test
