#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "Cantilever.h"
#include "Parameter.h"

namespace cantilever_test {

using namespace Calculations;

namespace {

double g(double x) { return std::cos(x) * std::cosh(x) + 1; }

// Euler–Bernoulli clamped–free strip (Timoshenko, Vibration Problems): f = x²/(2πL²)·√(EI/(ρA)),
// for a rectangle t·√(E/(12ρ)) across the thickness and w·√(E/(12ρ)) across the width. SI units.
double BareStrip(double x, double L, double t, double E, double rho)
{
    return x * x / (2 * std::numbers::pi * L * L) * t * std::sqrt(E / (12 * rho));
}

}  // namespace

TEST(Cantilever, RootsOfFrequencyEquation)
{
    // Blevins, Formulas for Natural Frequency and Mode Shape, table 8-1 (clamped–free).
    const double ref[7] = {1.875104068711961, 4.694091132974175, 7.854757438237613, 10.99554073487547,
                           14.13716839104647, 17.27875953208824, 20.42035225104125};
    double x[7], res[7];
    CantileverRoots(x, res);
    for (int n = 0; n < 7; ++n) {
        EXPECT_NEAR(x[n], ref[n], 3e-12) << n;
        EXPECT_LE(x[n], ref[n] + 1e-13) << n;  // stays on the side where it started
        EXPECT_NE(std::signbit(g(x[n])), std::signbit(g(x[n] + 4e-12))) << n;
        EXPECT_EQ(res[n], g(x[n]));
    }
}

TEST(Cantilever, BareStripIsEulerBernoulli)
{
    // L 1000 µm, t 50 µm, E 200 GPa, ρ 7.8 g/cm³: 40.90 kHz, 256.3 kHz, 717.7 kHz across the thickness.
    for (double width : {300.0, 35.0}) {
        CantileverModes m;
        ASSERT_TRUE(ResonanceFrequencies(std::vector{200.0}, std::vector{7.8}, std::vector{50.0}, 50, width, 1000, m));
        EXPECT_NEAR(m.f[0][0], 40.90e3, 5);
        EXPECT_NEAR(m.f[1][0], 256.3e3, 50);
        EXPECT_NEAR(m.f[2][0], 717.7e3, 50);
        for (int n = 0; n < 7; ++n) {
            EXPECT_NEAR(m.f[n][0], BareStrip(m.x[n], 1e-3, 50e-6, 200e9, 7800), 1e-9 * m.f[n][0]);
            EXPECT_NEAR(m.f[n][1], BareStrip(m.x[n], 1e-3, width * 1e-6, 200e9, 7800), 1e-9 * m.f[n][1]);
            EXPECT_NEAR(m.beta[n], m.x[n] / 1000, 1e-15);
        }
    }
    // Frequencies scale with 1/L².
    CantileverModes a, b;
    ASSERT_TRUE(ResonanceFrequencies(std::vector{200.0}, std::vector{7.8}, std::vector{50.0}, 50, 300, 1000, a));
    ASSERT_TRUE(ResonanceFrequencies(std::vector{200.0}, std::vector{7.8}, std::vector{50.0}, 50, 300, 2000, b));
    EXPECT_NEAR(b.f[3][0], a.f[3][0] / 4, 1e-9 * a.f[3][0]);
}

TEST(Cantilever, CoatingOfSubstrateMaterialEqualsThickerStrip)
{
    CantileverModes thick, coated, split;
    ASSERT_TRUE(ResonanceFrequencies(std::vector{200.0}, std::vector{7.8}, std::vector{60.0}, 60, 300, 1000, thick));
    ASSERT_TRUE(ResonanceFrequencies(std::vector{200.0, 200.0}, std::vector{7.8, 7.8}, std::vector{50.0, 10.0}, 50, 300,
                                     1000, coated));
    ASSERT_TRUE(ResonanceFrequencies(std::vector{200.0, 200.0, 200.0, 200.0}, std::vector{7.8, 7.8, 7.8, 7.8},
                                     std::vector{50.0, 3.0, 3.0, 4.0}, 50, 300, 1000, split));
    for (int n = 0; n < 7; ++n)
        for (int d = 0; d < 2; ++d) {
            EXPECT_NEAR(coated.f[n][d], thick.f[n][d], 1e-9 * thick.f[n][d]);
            EXPECT_NEAR(split.f[n][d], thick.f[n][d], 1e-9 * thick.f[n][d]);
        }
}

TEST(Cantilever, StiffCoatingBendsAboutShiftedAxis)
{
    // Substrate 5 µm of E, coating 1 µm of 2E (composite beam, transformed section):
    // y0 = 47/14 µm from the free face, EI = (w/3)·E·[(5−y0)³ + y0³ + 2((6−y0)³ − (5−y0)³)].
    const double E = 100, w = 20, L = 200, rho0 = 2.3, rho1 = 3.1;
    const double y0 = 47.0 / 14;
    const double um = 1e-6;
    const double EI = w * um / 3 * E * 1e9 *
                      (std::pow((5 - y0) * um, 3) + std::pow(y0 * um, 3) +
                       2 * (std::pow((6 - y0) * um, 3) - std::pow((5 - y0) * um, 3)));
    const double ms = w * um * (rho0 * 1e3 * 5 * um + rho1 * 1e3 * 1 * um);
    CantileverModes m;
    ASSERT_TRUE(
        ResonanceFrequencies(std::vector{E, 2 * E}, std::vector{rho0, rho1}, std::vector{5.0, 1.0}, 5, w, L, m));
    const double beta = m.x[0] / (L * um);
    EXPECT_NEAR(m.f[0][0], beta * beta / (2 * std::numbers::pi) * std::sqrt(EI / ms), 1e-9 * m.f[0][0]);
    // Across the width the layers just add: (w³/12)·Σ E·t.
    const double EIy = std::pow(w * um, 3) / 12 * (E * 5 + 2 * E * 1) * 1e9 * um;
    EXPECT_NEAR(m.f[0][1], beta * beta / (2 * std::numbers::pi) * std::sqrt(EIy / ms), 1e-9 * m.f[0][1]);
    // The stiffness about the mid-plane (3 µm) would be larger.
    const double EImid = w * um / 3 * E * 1e9 *
                         (std::pow(2 * um, 3) + std::pow(3 * um, 3) + 2 * (std::pow(3 * um, 3) - std::pow(2 * um, 3)));
    EXPECT_LT(EI, EImid);
}

TEST(Cantilever, RejectsDegenerateStrip)
{
    struct Case {
        double E, rho, thick, stiff, w, L;
    } cases[] = {{200, 7.8, 50, 50, 300, 0},   {200, 7.8, 50, 50, 0, 1000},          {200, 7.8, 50, 0, 300, 1000},
                 {0, 7.8, 50, 50, 300, 1000},  {200, 0, 50, 50, 300, 1000},          {200, 7.8, 0, 50, 300, 1000},
                 {200, 7.8, 50, 50, -3, 1000}, {200, 7.8, 50, 50, 300, std::nan("")}};
    for (const auto& c : cases) {
        CantileverModes m;
        EXPECT_FALSE(
            ResonanceFrequencies(std::vector{c.E}, std::vector{c.rho}, std::vector{c.thick}, c.stiff, c.w, c.L, m));
        for (int n = 0; n < 7; ++n) EXPECT_EQ(m.f[n][0] + m.f[n][1], 0.0);
    }
}

TEST(Cantilever, ModelStateInAndOut)
{
    using namespace Parameter;
    const auto saved = std::tuple{schichten, Mat, Dicken, CantDicke, CantBreite, CantLaenge};
    schichten = 1;
    Mat.assign(2, Materialtyp3{});
    Mat[0].E = 200;
    Mat[0].rho = 7.8;
    Mat[1].E = 200;
    Mat[1].rho = 7.8;
    Dicken = {40, 10};
    CantDicke = 40;
    CantBreite = 300;
    CantLaenge = 1000;
    ASSERT_TRUE(CalcResonanceFrequencies());
    // A coating of the strip's own material: the bare 50 µm strip, 40.90 kHz and 256.3 kHz.
    EXPECT_NEAR(Fres[1][1], 40.90e3, 5);
    EXPECT_NEAR(Fres[2][1], 256.3e3, 50);
    EXPECT_NEAR(Fres[1][2] / Fres[1][1], 300.0 / 50, 1e-9);
    EXPECT_NEAR(Ns[1].X, 1.875104068711961 / 1000, 1e-14);
    CantLaenge = 0;
    EXPECT_FALSE(CalcResonanceFrequencies());
    EXPECT_EQ(Fres[1][1], 0);
    std::tie(schichten, Mat, Dicken, CantDicke, CantBreite, CantLaenge) = saved;
}

}  // namespace cantilever_test
