// Set-up of the layered solver: material constants, units and length scale, caps, flags.

#include "MultilayerSetup.h"
#include "multilayer_test_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace multilayer_setup_test {

using namespace MultilayerTest;
namespace ML = Multilayer;

namespace {

const std::vector<Layer> kOneCoating = {{400, 0.25, 2}, {200, 0.3, 0}};

}  // namespace

TEST(MultilayerSetup, PotentialConstantsForListedPoissonRatios)
{
    // Reference values of the material model to six decimals; for ν = 0 the closed forms give
    // S = 0.225 exactly, so m1 = 1.25 and m2 = 0.8.
    struct Case {
        double nu, m1, m2, G1, G2;
    };
    const Case cases[] = {{0.3, 1.342772, 0.744728, 1.105892, 0.896280},
                          {0.2, 1.293675, 0.772992, 1.079508, 0.919194},
                          {0.0, 1.25, 0.8, NAN, NAN}};
    for (const Case& c : cases) {
        SetUpModel({{300, c.nu, 1}, {200, 0.3, 0}}, 8);
        EXPECT_NEAR(ML::m1[0], c.m1, 5e-7) << c.nu;
        EXPECT_NEAR(ML::m2[0], c.m2, 5e-7) << c.nu;
        if (!std::isnan(c.G1)) {
            EXPECT_NEAR(ML::G1[0], c.G1, 5e-7) << c.nu;
            EXPECT_NEAR(ML::G2[0], c.G2, 5e-7) << c.nu;
        }
        EXPECT_EQ(ML::G3[0], 1.0);
    }
}

TEST(MultilayerSetup, PotentialConstantsSolveTheRaisedMaterialModel)
{
    // For every ν the constants must be the roots of the characteristic equation of the material
    // whose A11 alone is raised by 0.025 (A13 + A44), at most by 0.0625 A44 (the raise at ν = 0.3, which
    // keeps it a small perturbation of nearly incompressible materials):
    // A11* A44 G^4 - (A11* A11 - A13² - 2 A13 A44) G² + A11 A44 = 0,
    // with mk = (A11* Gk² - A44) / (A13 + A44); hence m1 m2 = 1 and G1 G2 = sqrt(A11 / A11*).
    for (double nu = -0.9; nu <= 0.49 + 1e-12; nu += 0.01) {
        SetUpModel({{150, nu, 1}, {200, 0.3, 0}}, 8);
        const double a11 = ML::A11[0], a13 = ML::A13[0], a44 = ML::A44[0];
        const double a11s = a11 + std::min(0.025 * (a13 + a44), 0.0625 * a44);
        const double b = a11s * a11 - a13 * a13 - 2 * a13 * a44;
        for (double G : {ML::G1[0], ML::G2[0]}) {
            const double g2 = G * G;
            const double scale = a11s * a44 * g2 * g2 + b * g2 + a11 * a44;
            EXPECT_NEAR((a11s * a44 * g2 * g2 - b * g2 + a11 * a44) / scale, 0, 1e-12) << nu;
        }
        EXPECT_NEAR(ML::m1[0], (a11s * ML::G1[0] * ML::G1[0] - a44) / (a13 + a44), 1e-10) << nu;
        EXPECT_NEAR(ML::m2[0], (a11s * ML::G2[0] * ML::G2[0] - a44) / (a13 + a44), 1e-10) << nu;
        EXPECT_NEAR(ML::m1[0] * ML::m2[0], 1, 1e-12) << nu;
        EXPECT_NEAR(ML::G1[0] * ML::G2[0], std::sqrt(a11 / a11s), 1e-12) << nu;
        EXPECT_GT(ML::G1[0], 1);
        EXPECT_LT(ML::G2[0], 1);
        EXPECT_GT(ML::m1[0], 1);
        EXPECT_LT(ML::m2[0], 1);
        // Isotropic constants and the start factor (Hooke's law, E in TPa).
        EXPECT_NEAR(a44, 0.150 / (2 * (1 + nu)), 1e-15);
        EXPECT_NEAR(ML::Ha[0], (1 - nu * nu) / (std::numbers::pi * 0.150), 1e-12);
    }
}

TEST(MultilayerSetup, UnitsOrderAndLayerStack)
{
    SetUpModel({{400, 0.25, 3}, {300, 0.22, 2}, {250, 0.21, 1}, {200, 0.3, 0}}, 8, 1500, 20, 100, 5);
    EXPECT_EQ(ML::lay, 3);
    EXPECT_DOUBLE_EQ(ML::Fn, 1.5);
    EXPECT_DOUBLE_EQ(ML::Ft, 0.02);
    EXPECT_DOUBLE_EQ(ML::my, 20.0 / 1500);
    EXPECT_DOUBLE_EQ(ML::radius, 100);
    EXPECT_DOUBLE_EQ(ML::Ei, 1.14);
    EXPECT_DOUBLE_EQ(ML::ni, 0.07);
    // Solver order: top coating first; thicknesses and intrinsic stresses keep the model order.
    EXPECT_EQ(ML::E, (std::vector<double>{0.4, 0.3, 0.25, 0.2}));
    EXPECT_EQ(ML::ny, (std::vector<double>{0.25, 0.22, 0.21, 0.3}));
    EXPECT_EQ(ML::di, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(ML::h, (std::vector<double>{0, 3, 5, 6, 1e12}));
    ASSERT_EQ(ML::mIntStress.size(), 4u);
    EXPECT_EQ(ML::mIntStress[3].XX[0], 3.5);

    SetUpModel(kOneCoating, 8);
    EXPECT_EQ(ML::h, (std::vector<double>{0, 2, 1e12}));
}

TEST(MultilayerSetup, SeriesCaps)
{
    struct Case {
        int coatings, accur, l1, l2, l3;
    };
    // Caps 10 with two and 8 with three coatings; an order below 2 is raised to 2, one above 14
    // (a project file holds any byte) lowered to 14.
    const Case cases[] = {{1, 12, 12, 0, 0}, {2, 12, 10, 10, 0}, {3, 12, 8, 8, 8},   {3, 5, 5, 5, 5},
                          {2, 9, 9, 9, 0},   {1, 0, 2, 0, 0},   {1, 1, 2, 0, 0},    {2, 1, 2, 2, 0},
                          {1, 14, 14, 0, 0}, {1, 15, 14, 0, 0}, {1, 255, 14, 0, 0}, {3, 255, 8, 8, 8}};
    for (const Case& c : cases) {
        std::vector<Layer> layers(static_cast<std::size_t>(c.coatings), {300, 0.25, 1});
        layers.push_back({200, 0.3, 0});
        SetUpModel(layers, c.accur);
        EXPECT_EQ(ML::l1max, c.l1) << c.coatings << " " << c.accur;
        EXPECT_EQ(ML::l2max, c.l2) << c.coatings << " " << c.accur;
        EXPECT_EQ(ML::l3max, c.l3) << c.coatings << " " << c.accur;
        EXPECT_EQ(ML::l1dim, c.l1 + 1);
        EXPECT_EQ(ML::l2dim, c.l2 + 1);
        EXPECT_EQ(ML::l3dim, c.l3 + 1);
    }
}

TEST(MultilayerSetup, LowOrderStillGivesTermsInCoatingAndSubstrate)
{
    // The one-coating sums read down-travelling cells with l1 < l1max - 1 in the coating and
    // l1 < l1max in the substrate: with an order of 0 or 1 from a project file both ranges
    // would be empty and the whole field zero.
    for (int accur : {0, 1}) {
        SetUpModel(kOneCoating, accur);
        bool coating = false, substrate = false;
        for (const auto& t : ML::cp1[1]) coating |= t.l1 < ML::l1max - 1;
        for (const auto& t : ML::cp1[2]) substrate |= t.l1 >= 1 && t.l1 < ML::l1max;
        EXPECT_TRUE(coating) << accur;
        EXPECT_TRUE(substrate) << accur;
    }
}

TEST(MultilayerSetup, LengthScaleFromIndenterRadius)
{
    struct Case {
        double radius;
        Parameter::TContactmode mode;
        double ifak;
    };
    const Case cases[] = {{0.05, Parameter::cmContact, 0.001}, {0.1, Parameter::cmContact, 1},
                          {999.9, Parameter::cmContact, 1},    {1000, Parameter::cmContact, 1000},
                          {2e6, Parameter::cmContact, 1e6},    {5e9, Parameter::cmContact, 1e9},
                          {0.05, Parameter::cmImpact, 1},      {2e6, Parameter::cmImpact, 1}};
    for (const Case& c : cases) {
        SetUpModel(kOneCoating, 8, 1000, 0, c.radius, 5, c.mode);
        EXPECT_EQ(ML::ifak, c.ifak) << c.radius;
        EXPECT_EQ(ML::ifak2, c.ifak * c.ifak);
        EXPECT_DOUBLE_EQ(ML::ak0, 5 / c.ifak);
        EXPECT_DOUBLE_EQ(ML::h[1], 2 / c.ifak);
        EXPECT_DOUBLE_EQ(ML::di[1], 2 / c.ifak);
    }
}

TEST(MultilayerSetup, PressureModeSmallContactRescale)
{
    SetUpModel(kOneCoating, 8, 1000, 0, 50, 0.5);
    EXPECT_DOUBLE_EQ(ML::ifak, 0.001);
    EXPECT_DOUBLE_EQ(ML::ak0, 500);
    EXPECT_DOUBLE_EQ(ML::ak2, 500.0 * 500);
    EXPECT_DOUBLE_EQ(ML::ak3, 500.0 * 500 * 500);
    EXPECT_DOUBLE_EQ(ML::vorf, 1.5 * ML::Fn / (std::numbers::pi * 0.125) / 1000);
    EXPECT_DOUBLE_EQ(ML::h[1], 2000);
    EXPECT_DOUBLE_EQ(ML::di[1], 2000);

    // A contact radius of 1e-5 µm or less starts from 1 µm.
    SetUpModel(kOneCoating, 8, 1000, 0, 50, 1e-5);
    EXPECT_DOUBLE_EQ(ML::ak0, 1);
    EXPECT_DOUBLE_EQ(ML::ifak, 1);
}

TEST(MultilayerSetup, PressureAmplitudeCarriesTheForceAtEveryScale)
{
    // The contact pressure integrated over the contact area must give the normal force whatever
    // length scale the set-up picks (equilibrium). In solver lengths r' = r / ifak:
    //   sphere (Hertz, Johnson 1985 eq. 4.24)  p = vorf sqrt(ak0² - r'²):   F = ifak² vorf 2π ak0³ / 3,
    //   flat punch (Sneddon 1946, Johnson 3.8) p = vorf / sqrt(ak0² - r'²): F = ifak² vorf 2π ak0.
    struct Case {
        double radius, ak;
    };
    const Case cases[] = {{50, 5}, {50, 0.5}, {0.05, 0.04}, {0.05, 0.0004}, {5000, 400}, {2e6, 1e5}};
    for (int spitze : {1, 2})
        for (const Case& c : cases) {
            SetUpModel(kOneCoating, 8, 1000, 0, c.radius, c.ak, Parameter::cmPressure, spitze);
            const double force = spitze == 1 ? ML::ifak2 * ML::vorf * 2 * std::numbers::pi * ML::ak3 / 3
                                             : ML::ifak2 * ML::vorf * 2 * std::numbers::pi * ML::ak0;
            EXPECT_NEAR(force / ML::Fn, 1, 1e-12) << spitze << " " << c.radius << " " << c.ak;
            EXPECT_NEAR(ML::ak0 * ML::ifak, c.ak, 1e-12 * c.ak);
        }
    // With the unit scale the punch amplitude is the plain Fn / (2π a).
    SetUpModel(kOneCoating, 8, 1000, 0, 50, 5, Parameter::cmPressure, 2);
    EXPECT_DOUBLE_EQ(ML::vorf, 1.0 / (2 * std::numbers::pi * 5));

    // Outside pressure mode the amplitude is left to the contact search.
    ML::vorf = -7;
    SetUpModel(kOneCoating, 8, 1000, 0, 50, 5, Parameter::cmContact, 2);
    EXPECT_EQ(ML::vorf, -7);
}

TEST(MultilayerSetup, ModulusContrastFlag)
{
    struct Case {
        std::vector<double> moduli;  // top first, substrate last
        bool bad;
    };
    const Case cases[] = {{{501, 100}, true},      {{500, 100}, false},          {{100, 500}, false},
                          {{100, 501}, true},      {{240, 80, 80}, false},       {{301, 100, 100}, true},
                          {{100, 100, 301}, true}, {{100, 301, 301, 301}, true}, {{300, 100, 300, 100}, false}};
    for (const Case& c : cases) {
        std::vector<Layer> layers;
        for (double e : c.moduli) layers.push_back({e, 0.25, 1});
        SetUpModel(layers, 8);
        EXPECT_EQ(ML::BadRatio, c.bad) << c.moduli.size() << " " << c.moduli[0];
    }
}

}  // namespace multilayer_setup_test
