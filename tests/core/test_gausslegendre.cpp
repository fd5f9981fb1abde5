#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GaussLegendre.h"
#include "fmath.h"

using GaussLegendre::EQuadratureError;
using GaussLegendre::GaussLegendreQuadrature;

namespace {

// Sum of c_k x^k and its exact antiderivative, for exactness checks.
double Poly(double x, int deg)
{
    double s = 0, p = 1;
    for (int k = 0; k <= deg; ++k, p *= x) s += (k % 3 == 0 ? 1.0 : (k % 3 == 1 ? -0.5 : 0.25)) * p;
    return s;
}
double PolyIntegral(double a, double b, int deg)
{
    double s = 0;
    for (int k = 0; k <= deg; ++k) {
        const double c = (k % 3 == 0 ? 1.0 : (k % 3 == 1 ? -0.5 : 0.25));
        s += c * (std::pow(b, k + 1) - std::pow(a, k + 1)) / (k + 1);
    }
    return s;
}

}  // namespace

TEST(GaussLegendre, EachRuleIsExactUpToDegree2NMinus1)
{
    // An N-point rule integrates polynomials of degree 2N-1 exactly (Abramowitz & Stegun 25.4.29);
    // the nodes are stored to 15 decimals, hence the 1e-13 relative tolerance.
    for (int n : {2, 3, 4, 5, 6, 10, 15}) {
        const int deg = 2 * n - 1;
        int calls = 0;
        const double q = GaussLegendreQuadrature(-0.3, 1.1, n, [&](double x) {
            ++calls;
            return Poly(x, deg);
        });
        const double ref = PolyIntegral(-0.3, 1.1, deg);
        EXPECT_NEAR(q, ref, 1e-13 * std::max(1.0, std::fabs(ref))) << n << " points";
        EXPECT_EQ(calls, n) << n << " points";
        // Degree 2N is no longer exact: a sign that the rule really has N points.
        const double q2 = GaussLegendreQuadrature(-1, 1, n, [n](double x) { return std::pow(x, 2 * n); });
        EXPECT_GT(std::fabs(q2 - 2.0 / (2 * n + 1)), 1e-10) << n << " points";
    }
}

TEST(GaussLegendre, SimpleCases)
{
    auto sq = [](double x) { return x * x; };
    EXPECT_NEAR(GaussLegendreQuadrature(0, 3, 2, sq), 9.0, 1e-13);   // ∫0^3 x² = 9
    EXPECT_NEAR(GaussLegendreQuadrature(3, 0, 2, sq), -9.0, 1e-13);  // reversed limits
    EXPECT_NEAR(GaussLegendreQuadrature(-1, 1, 3, [](double x) { return x * x * x; }), 0.0, 1e-15);
    EXPECT_EQ(GaussLegendreQuadrature(2, 2, 15, sq), 0.0);
    // Smooth non-polynomial: ∫0^π sin = 2, 15 points converge to rounding.
    EXPECT_NEAR(GaussLegendreQuadrature(0, std::numbers::pi, 15, [](double x) { return std::sin(x); }), 2.0, 1e-14);
}

TEST(GaussLegendre, UnsupportedPointCountRaises)
{
    for (int n : {7, 8, 1, 0, -2}) {
        int calls = 0;
        try {
            GaussLegendreQuadrature(0, 1, n, [&](double) { return ++calls; });
            FAIL() << n;
        } catch (const EQuadratureError& e) {
            EXPECT_STREQ(e.what(),
                         ("GaussLegendre:  " + std::to_string(n) + "-point formula not implemented.").c_str());
        }
        EXPECT_EQ(calls, 0);
    }
}

TEST(Fmath, MaxSwapArcTan2)
{
    const double pi = std::numbers::pi;
    EXPECT_EQ(fmath::Max(1, 1), 1);
    EXPECT_EQ(fmath::Max(3, -2), 3);
    EXPECT_TRUE(std::isnan(fmath::Max(2, NAN)));  // failed comparison returns Y
    EXPECT_EQ(fmath::Max(NAN, 2), 2);
    double a = 1, b = 2;
    fmath::Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);

    struct Case {
        double y, x, expected;
    };
    const Case cases[] = {
        {0, 0, 0},      {1, 0, pi / 2},      {-1, 0, -pi / 2},
        {0, -1, pi},    {-0.0, -1, pi},      {-0.5, -1, std::atan(0.5) - pi},
        {1, 1, pi / 4}, {1, -1, 3 * pi / 4}, {-1, 1, -pi / 4},
    };
    for (const auto& c : cases) EXPECT_NEAR(fmath::ArcTan2(c.y, c.x), c.expected, 1e-15) << c.y << "," << c.x;
    // Away from the negative X axis it agrees with the library's atan2.
    for (double ang = -3.1; ang < 3.1; ang += 0.37)
        EXPECT_NEAR(fmath::ArcTan2(2 * std::sin(ang), 2 * std::cos(ang)), std::atan2(std::sin(ang), std::cos(ang)),
                    1e-14);
}
