// Limits of partial sums by Levin's t-transform against series with closed-form sums.
#include "SeriesAcceleration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace series_acceleration_test {

namespace {

std::vector<double> Partial(int n, double (*term)(int))
{
    std::vector<double> s(n);
    double acc = 0;
    for (int m = 0; m < n; ++m) s[m] = acc += term(m);
    return s;
}

}  // namespace

// Geometric series (the t-transform is exact for them), geometric × 1/(m+1) (log series, the
// shape of the far images' displacement terms), alternating and slowly decreasing; the sums:
// 1/(1 − q), −ln(1 − q)/q. Tolerances: the accuracy reached with n partial sums.
TEST(SeriesAcceleration, ClosedFormSums)
{
    struct Case {
        const char* name;
        double (*term)(int);
        double sum;
        int n;
        double tol;
    };
    const Case cases[] = {
        {"q = -0.9", [](int m) { return std::pow(-0.9, m); }, 1 / 1.9, 4, 1e-12},
        {"q = 0.8", [](int m) { return std::pow(0.8, m); }, 1 / 0.2, 4, 1e-12},
        {"ln 2", [](int m) { return (m % 2 ? -1.0 : 1.0) / (m + 1); }, std::log(2.0), 8, 1e-8},
        {"q = -0.9, 1/(m+1)", [](int m) { return std::pow(-0.9, m) / (m + 1); }, std::log(1.9) / 0.9, 6, 1e-5},
        {"q = 0.7, 1/(m+1)", [](int m) { return std::pow(0.7, m) / (m + 1); }, -std::log(0.3) / 0.7, 6, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = Partial(c.n, c.term);
        EXPECT_NEAR(Multilayer::LevinT(s.data(), c.n), c.sum, c.tol);
        EXPECT_NEAR(Multilayer::SeriesLimit(s.data(), c.n), c.sum, c.tol);
        // Far better than the last partial sum.
        EXPECT_LT(std::fabs(Multilayer::SeriesLimit(s.data(), c.n) - c.sum), 0.01 * std::fabs(s.back() - c.sum));
    }
}

// The t-transform of n sums is exact for the sequences of its model, s_j = S + a_j·R(j), a_j the
// terms and R a polynomial of degree n − 2 in 1/(j + 1): built term by term from
// a_j = (S − s_{j−1})/(1 − R(j)), whose last partial sum is 1e-3 off at 26 sums. Up to the most
// sums whose factors the transform keeps, and beyond.
TEST(SeriesAcceleration, ExactForItsModel)
{
    const double S = 1.7;
    for (const int n : {6, 24, 26}) {
        SCOPED_TRACE(n);
        std::vector<double> s(n);
        double sum = 0;
        for (int j = 0; j < n; ++j) {
            double R = 0.45, power = 1;  // linear convergence, alternating, ratio about −0.8
            for (int i = 1; i <= n - 2; ++i) R += (i % 2 ? -0.1 : 0.1) * (power /= j + 1);
            sum += (S - sum) / (1 - R);
            s[j] = sum;
        }
        EXPECT_GT(std::fabs(s[n - 1] - S), 1e-4);
        EXPECT_NEAR(Multilayer::LevinT(s.data(), n), S, 1e-12);
    }
}

// What is left alone: fewer than four sums, a vanishing term (the Levin transform divides by the
// terms).
TEST(SeriesAcceleration, FallsBackToTheLastSum)
{
    const double three[] = {1.0, 0.5, 0.75};
    EXPECT_EQ(Multilayer::SeriesLimit(three, 3), 0.75);
    const double flat[] = {1.0, 2.0, 2.0, 2.5};
    EXPECT_EQ(Multilayer::LevinT(flat, 4), 2.5);
    EXPECT_EQ(Multilayer::SeriesLimit(flat, 4), 2.5);
}

// Where the extrapolation is unsure, the last partial sum takes over by the weights of the error
// estimates, continuously. Sums of 1 − 1/2 + 1/4 − 1/8 with the fifth off by 0.05: Levin estimates
// 1.3595109334587 (five sums) and 1.3359073359073 (four), so an error estimate of 0.0236036; the
// tail of the last sum is 0.0125 (last term −0.0125, ratio 0.1); share of the extrapolation
// (0.0125/0.0236036)² / (1 + (0.0125/0.0236036)²).
TEST(SeriesAcceleration, BlendsByTheErrorEstimates)
{
    const double noisy[] = {1.0, 1.5, 1.25, 1.375, 1.3625};
    const double all = 1.3595109334587352, e = all - 1.335907335907336, x = 0.0125 / e;
    const double theta = x * x / (1 + x * x);
    EXPECT_NEAR(Multilayer::SeriesLimit(noisy, 5), theta * all + (1 - theta) * 1.3625, 1e-12);
    // Continuous: a small change of one sum changes the limit by a comparable amount.
    for (int m = 0; m < 5; ++m) {
        double p[5] = {1.0, 1.5, 1.25, 1.375, 1.3625};
        p[m] += 1e-9;
        EXPECT_LT(std::fabs(Multilayer::SeriesLimit(p, 5) - Multilayer::SeriesLimit(noisy, 5)), 1e-7) << m;
    }
}

// The gradient by the partial sums against central differences of the limit itself, and Euler's
// relation for a limit homogeneous of degree one: Σ s_m ∂L/∂s_m = L (to the differencing error).
TEST(SeriesAcceleration, GradientOfTheLimit)
{
    auto s = Partial(6, [](int m) { return std::pow(-0.8, m) / (m + 1); });
    double g[6];
    Multilayer::SeriesLimitGradient(s.data(), 6, g);
    double euler = 0;
    for (int m = 0; m < 6; ++m) {
        const double h = 1e-7;
        auto p = s, q = s;
        p[m] += h, q[m] -= h;
        const double fd = (Multilayer::SeriesLimit(p.data(), 6) - Multilayer::SeriesLimit(q.data(), 6)) / (2 * h);
        EXPECT_NEAR(g[m], fd, 1e-6 * (1 + std::fabs(fd))) << m;
        euler += g[m] * s[m];
    }
    EXPECT_NEAR(euler, Multilayer::SeriesLimit(s.data(), 6), 1e-9);
    // Where it does not extrapolate, the limit is the last sum: the unit vector.
    const double three[] = {1.0, 0.5, 0.75};
    Multilayer::SeriesLimitGradient(three, 3, g);
    EXPECT_EQ(g[0], 0.0);
    EXPECT_EQ(g[2], 1.0);
}

}  // namespace series_acceleration_test
