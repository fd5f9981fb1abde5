// Converter relations and the yield estimate against the isotropic closed forms and an
// independent bisection of the yield equation.

#include "EffectiveRadius.h"
#include "ElasticConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ElasticConstants;

// Yield strength from H / Y = 1.25 + 0.666667 ln(0.3580518 Er / (3Y)) by bisection, capped at H/Y 3.4.
double YieldByBisection(double H, double Er)
{
    const auto f = [&](double Y) { return H / Y - (1.25 + 0.666667 * std::log(0.3580518 * Er / (3 * Y))); };
    double lo = 1e-6, hi = H;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) > 0 ? lo : hi) = mid;
    }
    return std::max(lo, H / 3.4);
}

void ExpectConsistent(const TConverter& c)
{
    EXPECT_NEAR(c.G, c.Es / (2 * (1 + c.ns)), 1e-9 * c.G);
    if (c.ns < 0.5) {
        EXPECT_NEAR(c.K, c.Es / (3 * (1 - 2 * c.ns)), 1e-9 * c.K);
    }
    EXPECT_NEAR(c.Er, 1 / ((1 - c.ni * c.ni) / c.Ei + (1 - c.ns * c.ns) / c.Es), 1e-9 * c.Er);
}

TEST(ElasticConstants, SteelAgainstDiamond)
{
    TConverter c;
    ASSERT_TRUE(c.SetSample(210, 0.3));
    EXPECT_NEAR(c.Er, 192.08, 0.005);
    EXPECT_NEAR(c.K, 175, 1e-9);
    EXPECT_NEAR(c.G, 80.769, 0.0005);
    struct Case {
        double H, Y, ratio;
    };
    for (const Case& y : {Case{7, 2.5887, 2.704}, Case{2, 0.58824, 3.4}}) {
        SCOPED_TRACE(y.H);
        ASSERT_TRUE(c.SetHardness(y.H));
        ASSERT_TRUE(c.yield.status.ok());
        EXPECT_NEAR(c.yield.Y, y.Y, 2e-4);
        EXPECT_NEAR(c.yield.Y, YieldByBisection(y.H, c.Er), 1e-9);
        EXPECT_NEAR(c.yield.ratio, y.ratio, 1e-3);
    }
}

TEST(ElasticConstants, EveryEditKeepsTheFourConstantsConsistent)
{
    // Bulk at 175 with constant ν 0.3 gives E 210 and G 80.769; the constant-modulus edits keep E.
    struct Step {
        const char* what;
        bool constantModulus;
        bool (TConverter::*set)(double);
        double value;
        double E, n;  // expected sample constants after the edit
    };
    const Step steps[] = {
        {"bulk, constant nu", false, &TConverter::SetBulk, 175, 210, 0.3},
        {"bulk, constant nu, 250", false, &TConverter::SetBulk, 250, 300, 0.3},
        {"bulk, constant modulus", true, &TConverter::SetBulk, 200, 300, (600.0 - 300) / 1200},
        {"shear, constant modulus", true, &TConverter::SetShear, 120, 300, 300.0 / 240 - 1},
        {"shear, constant nu", false, &TConverter::SetShear, 100, 250, 0.25},
        {"sample modulus", false, &TConverter::SetSampleModulus, 70, 70, 0.25},
        {"sample Poisson's ratio", false, &TConverter::SetSamplePoisson, 0.35, 70, 0.35},
        {"indenter modulus", false, &TConverter::SetIndenterModulus, 1000, 70, 0.35},
        {"indenter Poisson's ratio", false, &TConverter::SetIndenterPoisson, 0.2, 70, 0.35},
        {"hardness", false, &TConverter::SetHardness, 3, 70, 0.35},
    };
    TConverter c;
    ASSERT_TRUE(c.SetSample(210, 0.3));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        c.constantModulus = s.constantModulus;
        ASSERT_TRUE((c.*s.set)(s.value));
        EXPECT_NEAR(c.Es, s.E, 1e-9 * s.E);
        EXPECT_NEAR(c.ns, s.n, 1e-12);
        ExpectConsistent(c);
    }
    // Reduced modulus back to the sample modulus.
    const double er = ReducedModulus(1000, 0.2, 120, 0.35);
    ASSERT_TRUE(c.SetReducedModulus(er));
    EXPECT_NEAR(c.Es, 120, 1e-9);
    ExpectConsistent(c);
    EXPECT_NEAR(c.yield.Y, YieldByBisection(3, c.Er), 1e-9);
}

TEST(ElasticConstants, RefusedEntriesChangeNothing)
{
    TConverter c;
    ASSERT_TRUE(c.SetSample(210, 0.3));
    const TConverter before = c;
    const auto unchanged = [&] {
        EXPECT_EQ(c.Es, before.Es);
        EXPECT_EQ(c.ns, before.ns);
        EXPECT_EQ(c.Ei, before.Ei);
        EXPECT_EQ(c.K, before.K);
        EXPECT_EQ(c.G, before.G);
    };
    c.constantModulus = true;
    EXPECT_FALSE(c.SetBulk(60));    // ν (180 - 210) / 360 < 0
    EXPECT_FALSE(c.SetShear(200));  // ν = 210 / 400 - 1 < 0
    EXPECT_FALSE(c.SetShear(60));   // ν = 0.75
    c.constantModulus = false;
    EXPECT_FALSE(c.SetBulk(1e5));  // E 4e4 above its limit
    EXPECT_FALSE(c.SetShear(std::nan("")));
    EXPECT_FALSE(c.SetSamplePoisson(0.6));
    EXPECT_FALSE(c.SetSamplePoisson(0));
    EXPECT_FALSE(c.SetSampleModulus(2e4));
    EXPECT_FALSE(c.SetReducedModulus(1200));    // above the indenter's modulus
    EXPECT_FALSE(c.SetReducedModulus(1139.9));  // the sample would need a negative modulus
    EXPECT_FALSE(c.SetIndenterModulus(INFINITY));
    unchanged();
    // An indenter with ν 0 and Er = Ei leaves no sample modulus.
    ASSERT_TRUE(c.SetIndenterPoisson(0));
    EXPECT_FALSE(c.SetReducedModulus(c.Ei));
    EXPECT_EQ(c.Es, 210);
}

TEST(ElasticConstants, IncompressibleSampleHasNoBulkModulus)
{
    TConverter c;
    ASSERT_TRUE(c.SetSample(3, 0.5));
    EXPECT_FALSE(c.BulkDefined());
    EXPECT_NEAR(c.G, 1, 1e-12);
    c.constantModulus = false;
    EXPECT_FALSE(c.SetBulk(5));  // E = 3K (1 - 2ν) = 0
    c.constantModulus = true;
    ASSERT_TRUE(c.SetBulk(5));  // ν = (15 - 3) / 30
    EXPECT_NEAR(c.ns, 0.4, 1e-12);
    ExpectConsistent(c);
}

TEST(ElasticConstants, YieldSearchRefusesNonFiniteModulus)
{
    EXPECT_EQ(YieldCalculation(7, std::nan("")).status.code, Tensoria::StatusCode::BadInput);
    EXPECT_EQ(YieldCalculation(7, INFINITY).status.code, Tensoria::StatusCode::BadInput);
    EXPECT_EQ(YieldCalculation(7, 0).status.code, Tensoria::StatusCode::BadInput);
    // A hardness of 0 is taken as 9.
    const TYieldEstimate y = YieldCalculation(0, 192.08);
    ASSERT_TRUE(y.status.ok());
    EXPECT_NEAR(y.Y, YieldByBisection(9, 192.08), 1e-9);
    // A large modulus needs many 0.01 steps and still ends.
    const TYieldEstimate big = YieldCalculation(100, 1e6);
    ASSERT_TRUE(big.status.ok());
    EXPECT_NEAR(big.Y, YieldByBisection(100, 1e6), 1e-9);
}

TEST(EffectiveRadius, TheDialogRules)
{
    using EffRadius::TEffRadiusCalc;
    TEffRadiusCalc c(10);
    EXPECT_DOUBLE_EQ(c.Reff, 5);
    c.LeaveR2(-20);  // conforming bodies
    EXPECT_DOUBLE_EQ(c.Reff, 20);
    EXPECT_DOUBLE_EQ(c.minR1, 0.001);
    EXPECT_DOUBLE_EQ(c.minR2, -TEffRadiusCalc::Limit);

    TEffRadiusCalc w(10);
    w.LeaveReff(4);
    EXPECT_NEAR(w.R2, 20.0 / 3, 1e-12);  // 6.6667
    EXPECT_DOUBLE_EQ(w.R1, 10);
    w.LeaveReff(10);  // equal to R1: lowered to 9.9
    EXPECT_DOUBLE_EQ(w.Reff, 9.9);
    EXPECT_NEAR(w.R2, 990, 1e-9);
    EXPECT_NEAR(EffRadius::EffectiveRadius(w.R1, w.R2), 9.9, 1e-12);

    // A concave partner (negative radius) as tight as the sphere or tighter, or a radius of 0: the
    // bodies do not touch at a point. The radius stays as typed, Reff as it was, "Use" refuses.
    struct Pair {
        double r2;
        bool touches;
        double reff;
    };
    for (const Pair& p : {Pair{-9, false, 5}, Pair{-10, false, 5}, Pair{0, false, 5}, Pair{-10.0005, true, 200010},
                          Pair{-11, true, 110}, Pair{-1e-9, false, 5}}) {
        TEffRadiusCalc s(10);
        EXPECT_EQ(s.LeaveR2(p.r2), p.touches) << p.r2;
        EXPECT_EQ(s.R2, p.r2);
        EXPECT_NEAR(s.Reff, p.reff, 1e-6 * p.reff) << p.r2;
        double r = 0;
        EXPECT_EQ(s.Usable(r), p.touches) << p.r2;
    }
    // The same when the concave body is the first one; two concave bodies never touch at a point.
    TEffRadiusCalc first(10);
    EXPECT_FALSE(first.LeaveR1(-8));
    EXPECT_TRUE(first.LeaveR1(-12));
    EXPECT_DOUBLE_EQ(first.Reff, 60);
    EXPECT_FALSE(EffRadius::TouchAtPoint(-5, -20));
    EXPECT_EQ(EffRadius::EffectiveRadius(3, -3), 0);

    double r = 0;
    TEffRadiusCalc u(1);
    u.LeaveR2(-1.25);  // Reff 5
    EXPECT_TRUE(u.Usable(r));
    EXPECT_DOUBLE_EQ(r, 5);
    TEffRadiusCalc tiny(0.0008);  // Reff 0.0004
    EXPECT_FALSE(tiny.Usable(r));
}

}  // namespace
