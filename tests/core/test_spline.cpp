#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CubicSpline.h"

using namespace FitMath;

namespace {

struct Spline {
    int n;
    std::vector<double> x, y, A, B, C, D;
    bool ok;
    Spline(std::vector<double> xs, std::vector<double> ys) : n(static_cast<int>(xs.size()))
    {
        x = {0};
        y = {0};
        x.insert(x.end(), xs.begin(), xs.end());
        y.insert(y.end(), ys.begin(), ys.end());
        A.assign(n + 1, 0);
        B = C = A;
        ok = Cub_coeff(n, x, y, A, B, C, D);
    }
    double operator()(double t) const { return Cub_Spline(n, A, B, C, D, x, t); }
};

}  // namespace

TEST(Spline, KnotsOfXCubed)
{
    // Natural spline through (0,0), (1,1), (2,8), (3,27), by hand: 4 M2 + M3 = 36, M2 + 4 M3 = 72
    // gives M = (0, 4.8, 16.8, 0); first slope 1 - 0.8 = 0.2, last slope 21.8.
    Spline s({0, 1, 2, 3}, {0, 1, 8, 27});
    ASSERT_TRUE(s.ok);
    EXPECT_NEAR(2 * s.B[1], 0, 1e-14);
    EXPECT_NEAR(2 * s.B[2], 4.8, 1e-14);
    EXPECT_NEAR(2 * s.B[3], 16.8, 1e-14);
    EXPECT_NEAR(2 * s.B[3] + 6 * s.A[3], 0, 1e-13);  // natural end
    for (int k = 0; k <= 3; ++k) EXPECT_NEAR(s(k), k * k * k, 1e-13);
    EXPECT_NEAR(s(-1), -0.2, 1e-14);
    EXPECT_NEAR(s(4), 48.8, 1e-13);
    EXPECT_EQ(s.D, s.y);
}

TEST(Spline, GivenEndCurvaturesOfACubicGiveTheCubicItself)
{
    // x^3 - 2x^2 + 0.5x + 1 on uneven knots, with its own second derivatives 6x - 4 at the ends:
    // the spline is the cubic everywhere between the knots. Non-finite end curvatures are refused.
    const auto f = [](double t) { return ((t - 2) * t + 0.5) * t + 1; };
    const std::vector<double> xs{-1, -0.2, 0.7, 1.1, 2.5, 3};
    std::vector<double> x{0}, y{0}, A, B, C, D;
    for (double t : xs) x.push_back(t), y.push_back(f(t));
    const int n = int(xs.size());
    ASSERT_TRUE(Cub_coeff(n, x, y, A, B, C, D, 6 * xs.front() - 4, 6 * xs.back() - 4));
    for (double t = -1; t <= 3; t += 0.125) EXPECT_NEAR(Cub_Spline(n, A, B, C, D, x, t), f(t), 1e-12) << t;
    EXPECT_FALSE(Cub_coeff(n, x, y, A, B, C, D, NAN, 0));
    EXPECT_FALSE(Cub_coeff(n, x, y, A, B, C, D, 0, INFINITY));
}

TEST(Spline, LineAndSmoothness)
{
    // Knots on a straight line: a straight line everywhere.
    Spline l({-1, 0.5, 2, 7}, {-3, 1.5, 6, 21});
    ASSERT_TRUE(l.ok);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(l.A[i], 0, 1e-14);
        EXPECT_NEAR(l.B[i], 0, 1e-14);
        EXPECT_NEAR(l.C[i], 3, 1e-14);
    }
    EXPECT_NEAR(l(10), 30, 1e-12);

    // Uneven knots: value, slope and curvature are continuous at every inner knot.
    Spline s({0, 0.3, 1.1, 1.5, 2.9, 3.0, 4.2}, {1, -0.5, 2, 2.2, -1, 0, 3});
    ASSERT_TRUE(s.ok);
    for (int i = 2; i <= 6; ++i) {
        const double h = s.x[i] - s.x[i - 1];
        const int p = i - 1;
        EXPECT_NEAR(s.D[p] + h * (s.C[p] + h * (s.B[p] + h * s.A[p])), s.y[i], 1e-12) << i;
        if (i < 7) {
            EXPECT_NEAR(s.C[p] + 2 * s.B[p] * h + 3 * s.A[p] * h * h, s.C[i], 1e-11) << i;
            EXPECT_NEAR(2 * s.B[p] + 6 * s.A[p] * h, 2 * s.B[i], 1e-10) << i;
        }
    }
}

TEST(Spline, IntervallCases)
{
    const std::vector<double> x = {0, 1, 2, 3};
    struct Case {
        double t;
        int i;
    };
    for (auto c : std::vector<Case>{{0.5, 0}, {1, 1}, {2.5, 2}, {3, 3}, {5, 3}})
        EXPECT_EQ(Intervall(3, x, c.t), c.i) << c.t;
}

TEST(Spline, RefusesTooFewKnotsAndBadAbscissae)
{
    for (const auto& xs : std::vector<std::vector<double>>{{0, 1}, {0, 1, 1, 2}, {0, 2, 1}, {0, NAN, 2}}) {
        Spline s(xs, std::vector<double>(xs.size(), 1.0));
        EXPECT_FALSE(s.ok) << xs.size();
        EXPECT_TRUE(s.D.empty());
    }
    // Arrays shorter than n + 1 are refused too.
    std::vector<double> x = {0, 1, 2}, y = {0, 1, 2}, A, B, C, D;
    EXPECT_FALSE(Cub_coeff(3, x, y, A, B, C, D));
    EXPECT_TRUE(std::isnan(Cub_Spline(1, A, B, C, D, x, 0.5)));
}

TEST(Spline, SampledCurvePointCounts)
{
    std::vector<double> fx = {99}, fy = {99};
    struct Case {
        std::vector<double> x;
        int points, expected;
    };
    std::vector<double> eleven;
    for (int i = 0; i <= 10; ++i) eleven.push_back(i);
    const Case cases[] = {
        {{0, 1, 2}, 100, 50 + 50 + 1},
        {eleven, 10, 10 * 10 + 1},     // every interval gets the minimum of 10
        {{0, 1, 4}, 50, 12 + 38 + 1},  // 12.5 -> 12, 37.5 -> 38: halves to even
    };
    for (const auto& c : cases) {
        std::vector<double> y;
        for (double v : c.x) y.push_back(v * v);
        ASSERT_TRUE(ShowSplineCurve(c.points, c.x, y, fx, fy));
        EXPECT_EQ(static_cast<int>(fx.size()), c.expected);
        EXPECT_EQ(fy.size(), fx.size());
        EXPECT_EQ(fx.front(), c.x.front());
        EXPECT_EQ(fx.back(), c.x.back());
        EXPECT_NEAR(fy.back(), y.back(), 1e-12);
    }
    // Samples of the first case: 50 equal steps per interval, values on the spline.
    const std::vector<double> x = {0, 1, 2}, y = {0, 1, 4};
    ASSERT_TRUE(ShowSplineCurve(100, x, y, fx, fy));
    Spline s(x, y);
    EXPECT_NEAR(fx[1], 0.02, 1e-15);
    EXPECT_NEAR(fx[75], 1.5, 1e-15);
    EXPECT_NEAR(fy[75], s(1.5), 1e-15);

    // Nothing to sample: too few points, or first and last X equal.
    EXPECT_FALSE(ShowSplineCurve(100, std::vector<double>{0, 1}, std::vector<double>{0, 1}, fx, fy));
    EXPECT_TRUE(fx.empty());
    EXPECT_FALSE(ShowSplineCurve(100, std::vector<double>{0, 0, 0}, std::vector<double>{0, 1, 2}, fx, fy));
}
