#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SolverServices.h"

using namespace Calculations;

TEST(Services, FStudentFollowsStudentQuantiles)
{
    // t(97.5 %; n)/√n from the Student table (Abramowitz & Stegun 26.10): 4.303, 3.182, 2.776,
    // 2.571, 2.228, 2.086 for n = 2, 3, 4, 5, 10, 20; the program's table is rounded to 3 digits.
    struct Case { int n; double t; } cases[] = {{2, 4.303}, {3, 3.182}, {4, 2.776}, {5, 2.571}, {10, 2.228}, {20, 2.086}};
    for (const auto& c : cases) EXPECT_NEAR(FStudent(c.n), c.t / std::sqrt(c.n), 1.5e-3) << c.n;
    EXPECT_EQ(FStudent(0), 1.0);
    EXPECT_EQ(FStudent(1), 1.0);
    EXPECT_EQ(FStudent(20), 0.466);
    EXPECT_DOUBLE_EQ(FStudent(21), 2 / std::sqrt(21.0));  // large-n rule 2/√n
    EXPECT_EQ(FStudent(-3), 1.0);                         // no count: no widening factor, no NaN
}

TEST(Services, EpsilonMatchesIndenterGeometries)
{
    // Oliver & Pharr (1992): ε = 0.75 for the paraboloid (m = 1.5), 2(π−2)/π for the cone (m = 2);
    // the fit is within 1e-3 of both.
    EXPECT_NEAR(Epsilon(1.5), 0.75, 1e-3);
    EXPECT_NEAR(Epsilon(2.0), 2 * (std::numbers::pi - 2) / std::numbers::pi, 1e-3);
    // Six-decimal values of the fit formula itself.
    EXPECT_NEAR(Epsilon(1.0), 0.947979, 5e-7);
    EXPECT_NEAR(Epsilon(1.5), 0.749625, 5e-7);
    EXPECT_NEAR(Epsilon(2.0), 0.726952, 5e-7);
    EXPECT_NEAR(Epsilon(5.0), 0.702833, 5e-7);
    // Clamped to 1 .. 5.
    EXPECT_EQ(Epsilon(0.5), Epsilon(1.0));
    EXPECT_EQ(Epsilon(-7), Epsilon(1.0));
    EXPECT_EQ(Epsilon(7.0), Epsilon(5.0));
}

TEST(Services, SoundSpeedIsShearWaveSpeed)
{
    // c = √(G/ρ), G = E/(2(1+ν)): steel 210 GPa, 0.3, 7850 kg/m³ → 3207.66 m/s.
    const double G = 210e9 / (2 * 1.3);
    EXPECT_NEAR(SoundSpeed(210, 0.3, 7.85), std::sqrt(G / 7850), 1e-9);
    EXPECT_NEAR(SoundSpeed(210, 0.3, 7.85), 3207.66, 5e-3);
    // No density, or no real speed: 0, never inf or NaN.
    EXPECT_EQ(SoundSpeed(210, 0.3, 0.0), 0.0);
    EXPECT_EQ(SoundSpeed(210, 0.3, 9e-7), 0.0);
    EXPECT_EQ(SoundSpeed(210, 0.3, -1.0), 0.0);
    EXPECT_EQ(SoundSpeed(210, -1.0, 7.85), 0.0);
    EXPECT_EQ(SoundSpeed(-210, 0.3, 7.85), 0.0);
    EXPECT_EQ(SoundSpeed(210, 0.3, std::nan("")), 0.0);
}
