#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>

#include "Parameter.h"

#include "AutoRange.h"
#include "SolverServices.h"

namespace services_test {

using namespace Calculations;

TEST(Services, FStudentFollowsStudentQuantiles)
{
    // t(97.5 %; n)/√n from the Student table (Abramowitz & Stegun 26.10): 4.303, 3.182, 2.776,
    // 2.571, 2.228, 2.086 for n = 2, 3, 4, 5, 10, 20; the program's table is rounded to 3 digits.
    struct Case {
        int n;
        double t;
    } cases[] = {{2, 4.303}, {3, 3.182}, {4, 2.776}, {5, 2.571}, {10, 2.228}, {20, 2.086}};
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

namespace {

// Model state touched by the range, saved and restored around each test.
class AutoRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace Parameter;
        saved = {Par, KoordinateType, geo, schichten, Dicken, Pmin, Pmax, Delta, Points, TimesContact};
        Par.ak = 10;
        TimesContact = 2.5;
        KoordinateType = koKart;
        geo = geSphere;
        schichten = 0;
        Dicken = {1e12};
        Points = {100, 100, 100, 50, 37};
        Pmin = Pmax = Delta = {};
        Delta.Z = 0.123;
    }
    void TearDown() override
    {
        using namespace Parameter;
        std::tie(Par, KoordinateType, geo, schichten, Dicken, Pmin, Pmax, Delta, Points, TimesContact) = saved;
    }
    std::tuple<Parameter::Paramtyp, Parameter::TKoordinateType, Parameter::TGeometrie, std::uint8_t,
               Parameter::DickenArray, Parameter::TPosition, Parameter::TPosition, Parameter::TPosition,
               Parameter::TPoints, double>
        saved;
};

}  // namespace

TEST_F(AutoRangeTest, CartesianCylindricalCrackAndCoatingDepth)
{
    using namespace Parameter;
    SetAutoRange();
    EXPECT_EQ(Pmin.X, -25);
    EXPECT_EQ(Pmax.X, 25);
    EXPECT_EQ(Pmin.Y, -25);
    EXPECT_EQ(Pmax.Y, 25);
    EXPECT_DOUBLE_EQ(Delta.X, 50.0 / 99);
    EXPECT_DOUBLE_EQ(Delta.Y, 50.0 / 99);
    EXPECT_EQ(Pmin.Z, 0);
    EXPECT_EQ(Pmax.Z, 25);
    EXPECT_EQ(Delta.Z, 0.123);  // the depth step is the callers' business
    EXPECT_EQ(Pmax.R, 0);       // cylindrical bounds untouched

    // Coated: the depth reaches 1.2 × the top coating when that is deeper.
    struct Case {
        double top;
        double zmax;
    } cases[] = {{30, 36}, {20, 25}, {25.0 / 1.2, 25}};
    for (const auto& c : cases) {
        schichten = 2;
        Dicken = {1e12, 100, c.top};  // only the top coating counts
        SetAutoRange();
        EXPECT_DOUBLE_EQ(Pmax.Z, c.zmax) << c.top;
    }

    // Cylindrical: R 0 .. A, F ±π/2; X and Y keep their values.
    KoordinateType = koZyl;
    Pmin.X = 7;
    SetAutoRange();
    EXPECT_EQ(Pmin.R, 0);
    EXPECT_EQ(Pmax.R, 25);
    EXPECT_EQ(Pmax.F, std::numbers::pi / 2);
    EXPECT_EQ(Pmin.F, -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(Delta.R, 25.0 / 49);
    EXPECT_DOUBLE_EQ(Delta.F, std::numbers::pi / 36);
    EXPECT_EQ(Pmin.X, 7);

    // Penny-shaped crack: −A .. A whatever the coating.
    geo = gePCrack;
    SetAutoRange();
    EXPECT_EQ(Pmin.Z, -25);
    EXPECT_EQ(Pmax.Z, 25);
}

TEST_F(AutoRangeTest, FewerThanTwoPointsGiveFiniteSteps)
{
    using namespace Parameter;
    for (std::int32_t n : {1, 0, -4}) {
        Points = {n, n, n, n, n};
        KoordinateType = koKart;
        SetAutoRange();
        EXPECT_EQ(Delta.X, 50) << n;  // the two bounds
        EXPECT_EQ(Delta.Y, 50) << n;
        KoordinateType = koZyl;
        SetAutoRange();
        EXPECT_EQ(Delta.R, 25) << n;
        EXPECT_DOUBLE_EQ(Delta.F, std::numbers::pi) << n;
    }
}

}  // namespace services_test
