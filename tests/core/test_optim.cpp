#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "optim.h"

using namespace optim;

namespace {

// (x-1)² + 10(y+2)²: minimum 0 at (1, -2), Hessian diag(2, 20).
double Bowl(const TDMathVector& v) { return (v[0] - 1) * (v[0] - 1) + 10 * (v[1] + 2) * (v[1] + 2); }

// Rosenbrock's valley: minimum 0 at (1, 1).
double Rosen(const TDMathVector& v)
{
    const double a = 1 - v[0], b = v[1] - v[0] * v[0];
    return a * a + 100 * b * b;
}
void RosenGrad(const TFuncNVar&, TDMathVector& v, int, int, TDMathVector& g)
{
    g[0] = -2 * (1 - v[0]) - 400 * v[0] * (v[1] - v[0] * v[0]);
    g[1] = 200 * (v[1] - v[0] * v[0]);
}
void RosenHessGrad(const TFuncNVar& f, TDMathVector& v, int lb, int ub, TDMathVector& g, TMatrix& h)
{
    RosenGrad(f, v, lb, ub, g);
    h[0][0] = 2 - 400 * (v[1] - 3 * v[0] * v[0]);
    h[0][1] = h[1][0] = -400 * v[0];
    h[1][1] = 200;
}

void ExpectAt(const TDMathVector& v, double x, double y, double tol)
{
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
}

// Counts the calls of an objective.
struct Counted {
    TFuncNVar f;
    int calls = 0;
    TFuncNVar Fn()
    {
        return [this](const TDMathVector& v) {
            ++calls;
            return f(v);
        };
    }
};

}  // namespace

TEST(Optim, BracketAndGoldenSection)
{
    auto q = [](double x) { return (x - 2) * (x - 2); };
    double A = 0, B = 1, C, Fa, Fb, Fc;
    ASSERT_TRUE(MinBrack(q, A, B, C, Fa, Fb, Fc));
    // One golden expansion from (0, 1): B = 1 + φ, C = 1 + φ + φ²; the minimum lies inside.
    const double phi = (1 + std::sqrt(5.0)) / 2;
    EXPECT_DOUBLE_EQ(A, 1);
    EXPECT_NEAR(B, 1 + phi, 1e-15);
    EXPECT_NEAR(C, 1 + phi + phi * phi, 1e-14);
    EXPECT_LE(Fb, Fa);
    EXPECT_LE(Fb, Fc);

    double x, y;
    EXPECT_EQ(GoldSearch(q, 0, 1, 100, 0.01, x, y), OptOk);
    EXPECT_NEAR(x, 2, 0.05);
    EXPECT_EQ(y, q(x));
    // Tolerance 0 is raised to sqrt(machine eps): still converges, to about 1e-8 relative.
    EXPECT_EQ(GoldSearch(q, 0, 1, 1000, 0, x, y), OptOk);
    EXPECT_NEAR(x, 2, 1e-7);
    // Starting on the far side (downhill from B to A) works the same.
    EXPECT_EQ(GoldSearch(q, 5, 4, 1000, 1e-8, x, y), OptOk);
    EXPECT_NEAR(x, 2, 1e-7);
    // A minimum exactly at 0 converges too (a purely relative width test never would).
    EXPECT_EQ(GoldSearch([](double t) { return t * t; }, -1, 2, 1000, 1e-6, x, y), OptOk);
    EXPECT_NEAR(x, 0, 1e-8);
    // An absolute tolerance ends it at that width, in fewer steps.
    int fine = 0, coarse = 0;
    const auto counted = [](int& n) {
        return [&n](double t) {
            ++n;
            return (t - 1e-3) * (t - 1e-3);
        };
    };
    GoldSearch(counted(fine), -1, 2, 1000, 1e-6, x, y);
    EXPECT_EQ(GoldSearch(counted(coarse), -1, 2, 1000, 1e-6, x, y, 1e-4), OptOk);
    EXPECT_NEAR(x, 1e-3, 1e-4);
    EXPECT_LT(coarse + 10, fine);
    // Iteration budget used up.
    EXPECT_EQ(GoldSearch(q, 0, 1, 3, 1e-10, x, y), OptNonConv);
    EXPECT_EQ(y, q(x));
}

TEST(Optim, GoldenSectionOnUnboundedFunctionFailsInBoundedTime)
{
    // f = -x falls for ever: no bracket exists; the search gives up after its expansion cap
    // instead of running to overflow and calling the result a minimum.
    int calls = 0;
    double x, y;
    EXPECT_EQ(GoldSearch(
                  [&](double t) {
                      ++calls;
                      return -t;
                  },
                  0, 1, 100, 0.01, x, y),
              OptNonConv);
    EXPECT_LT(calls, 300);
    EXPECT_EQ(y, -x);
    EXPECT_TRUE(std::isfinite(x));
}

TEST(Optim, LineMinimisationMovesOnlyTheRangeAndNests)
{
    // Along (1, -2) from (0, 0) the bowl's minimum is at R = 1 (the point (1, -2) itself).
    TDMathVector X = {7, 0, 0};
    // The objective sees only the entries 1..2 of its argument.
    auto f = [](const TDMathVector& v) { return Bowl({v[1], v[2]}); };
    double fmin;
    EXPECT_EQ(LinMin(f, X, {99, 1, -2}, 1, 2, 100, 1e-8, fmin), OptOk);
    EXPECT_EQ(X[0], 7);
    EXPECT_NEAR(X[1], 1, 1e-6);
    EXPECT_NEAR(X[2], -2, 1e-6);
    EXPECT_NEAR(fmin, 0, 1e-10);

    // The line state is per call: an objective may run a line minimisation itself.
    auto inner = [](const TDMathVector& v) {
        TDMathVector p = {0};
        double m;
        LinMin([&](const TDMathVector& u) { return (u[0] - v[0]) * (u[0] - v[0]) + v[0] * v[0]; }, p, {1}, 0, 0, 100,
               1e-8, m);
        return m;  // = v0²
    };
    TDMathVector Y = {3};
    EXPECT_EQ(LinMin(inner, Y, {-1}, 0, 0, 100, 1e-8, fmin), OptOk);
    EXPECT_NEAR(Y[0], 0, 1e-6);
}

TEST(Optim, FiniteDifferences)
{
    struct StepCase {
        double x, step;
    };
    for (auto c : std::vector<StepCase>{{0.01, 0.02}, {10, 0.2}, {-10, 0.2}, {0, 0.02}, {0.02, 0.0004}})
        EXPECT_DOUBLE_EQ(FDStep(c.x), c.step) << c.x;

    // Quadratic: central differences are exact. f = ½xᵀQx + bᵀx, Q = ((4,1,0),(1,3,-1),(0,-1,2)).
    Counted q{[](const TDMathVector& v) {
        return 0.5 * (4 * v[0] * v[0] + 3 * v[1] * v[1] + 2 * v[2] * v[2]) + v[0] * v[1] - v[1] * v[2] + v[0] -
               2 * v[2];
    }};
    TDMathVector X = {0.5, -3, 0}, G, G2;
    const TDMathVector X0 = X;
    NumGradient(q.Fn(), X, 0, 2, G);
    EXPECT_EQ(q.calls, 6);  // 2n
    EXPECT_EQ(X, X0);
    const double g[3] = {4 * 0.5 - 3 + 1, 0.5 - 9 - 0, 3 - 2};  // Qx + b
    TMatrix H;
    q.calls = 0;
    NumHessGrad(q.Fn(), X, 0, 2, G2, H);
    EXPECT_EQ(q.calls, 1 + 6 + 3);  // 1 + 2n + n(n-1)/2
    EXPECT_EQ(X, X0);
    const double Q[3][3] = {{4, 1, 0}, {1, 3, -1}, {0, -1, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(G[i], g[i], 1e-12);
        EXPECT_NEAR(G2[i], g[i], 1e-12);
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(H[i][j], Q[i][j], 1e-8) << i << j;
    }
    // Cubic: the central difference of x³ is 3x² + δ², which shows the step used.
    TDMathVector c = {10};
    NumGradient([](const TDMathVector& v) { return v[0] * v[0] * v[0]; }, c, 0, 0, G);
    EXPECT_NEAR(G[0], 300 + 0.04, 1e-9);
}

TEST(Optim, ParamConvCases)
{
    struct Case {
        double old, now;
        bool conv;
    };
    for (auto c : std::vector<Case>{{1000, 1000.0005, true},  // relative bound 1e-3 applies
                                    {0, 2e-6, false},
                                    {0, 5e-7, true},
                                    {-1, -1 - 2e-6, false},
                                    {1, NAN, false}}) {
        EXPECT_EQ(ParamConv({c.old}, {c.now}, 0, 0, 1e-6), c.conv) << c.old << " " << c.now;
    }
    // Every component must pass.
    EXPECT_FALSE(ParamConv({1, 1}, {1, 1.1}, 0, 1, 1e-6));
    EXPECT_TRUE(ParamConv({1, 1}, {5, 1}, 1, 1, 1e-6));
}

TEST(Optim, SimplexConvergesAlsoFromZeroCoordinates)
{
    auto f = [](const TDMathVector& v) { return (v[0] - 1) * (v[0] - 1) + (v[1] + 2) * (v[1] + 2); };
    TDMathVector X = {0.5, 0.5};
    double fmin;
    EXPECT_EQ(Simplex(f, X, 0, 1, 5000, 1e-6, fmin), OptOk);
    ExpectAt(X, 1, -2, 1e-5);
    EXPECT_EQ(fmin, f(X));

    // A start coordinate of 0 still gets a vertex off it (0 * 1.5 would give a flat simplex that
    // never leaves x = 0 and collapses early, at y = -0.25, calling that a minimum).
    X = {0, 0.5};
    EXPECT_EQ(Simplex(f, X, 0, 1, 5000, 1e-6, fmin), OptOk);
    ExpectAt(X, 1, -2, 1e-5);
    X = {0, 0};
    EXPECT_EQ(Simplex(f, X, 0, 1, 5000, 1e-6, fmin), OptOk);
    ExpectAt(X, 1, -2, 1e-5);

    X = {-1.2, 1};
    EXPECT_EQ(Simplex(Rosen, X, 0, 1, 5000, 1e-9, fmin), OptOk);
    ExpectAt(X, 1, 1, 1e-4);
    EXPECT_EQ(fmin, Rosen(X));

    X = {0.5, 0.5};
    EXPECT_EQ(Simplex(f, X, 0, 1, 1, 1e-6, fmin), OptNonConv);  // one iteration only
    EXPECT_EQ(fmin, f(X));
}

TEST(Optim, SimplexOnNonFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    auto bowl = [](const TDMathVector& v) { return (v[0] - 1) * (v[0] - 1) + (v[1] + 2) * (v[1] + 2); };
    struct Case {
        const char* name;
        TFuncNVar f;
        int code;
        double fmin;  // expected value at the end (NaN: not checked)
    };
    const Case cases[] = {
        {"NaN everywhere", [&](const TDMathVector&) { return nan; }, OptNonConv, inf},
        {"+inf everywhere", [&](const TDMathVector&) { return inf; }, OptNonConv, inf},
        // From (0.5, 0.5) the first start vertex is (0.75, 0.5): the simplex must walk away from it.
        {"NaN at a start vertex", [&](const TDMathVector& v) { return v[0] == 0.75 && v[1] == 0.5 ? nan : bowl(v); },
         OptOk, 0},
        {"NaN beyond x = 3", [&](const TDMathVector& v) { return v[0] > 3 ? nan : bowl(v); }, OptOk, 0},
        {"-inf beyond x = 2", [&](const TDMathVector& v) { return v[0] > 2 ? -inf : bowl(v); }, OptNonConv, -inf},
    };
    for (const Case& c : cases) {
        TDMathVector X = {0.5, 0.5};
        double fmin = 0;
        EXPECT_EQ(Simplex(c.f, X, 0, 1, 5000, 1e-6, fmin), c.code) << c.name;
        if (c.code == OptOk) {
            ExpectAt(X, 1, -2, 1e-5);
            EXPECT_NEAR(fmin, c.fmin, 1e-10) << c.name;
        } else {
            EXPECT_EQ(fmin, c.fmin) << c.name;
        }
        X = {0.5, 0.5};
        const Tensoria::Status st = SimplexSearch(c.f, X, 0, 1, 5000, 1e-6, fmin);
        EXPECT_EQ(st.ok(), c.code == OptOk) << c.name;
        EXPECT_LE(st.iterations, 5000) << c.name;
    }
}

TEST(Optim, SimplexShrinkReevaluatesMovedVertices)
{
    // Start (2, 2): vertices (3, 2), (2, 3), (2, 2). With f = (x-2)² + 2(y-2)² plus a narrow bump
    // on the contraction point (2.25, 2.5), the reflection (3, 1) and the contraction are both
    // worse than the worst vertex, so the first iteration shrinks towards (2, 2).
    std::vector<TDMathVector> log;
    auto f = [&](const TDMathVector& v) {
        log.push_back(v);
        const double dx = v[0] - 2.25, dy = v[1] - 2.5;
        return (v[0] - 2) * (v[0] - 2) + 2 * (v[1] - 2) * (v[1] - 2) + 10 * std::exp(-(dx * dx + dy * dy) / 0.01);
    };
    TDMathVector X = {2, 2};
    double fmin;
    EXPECT_EQ(Simplex(f, X, 0, 1, 1, 1e-9, fmin), OptNonConv);
    ASSERT_EQ(log.size(), 3u + 2u + 2u);  // start vertices, reflection, contraction, 2 moved vertices
    EXPECT_EQ(log[3], (TDMathVector{3, 1}));
    EXPECT_EQ(log[4], (TDMathVector{2.25, 2.5}));
    EXPECT_EQ(log[5], (TDMathVector{2.5, 2}));
    EXPECT_EQ(log[6], (TDMathVector{2, 2.5}));

    // Over a full run the reported value belongs to the reported point.
    log.clear();
    X = {2.6, 2.9};
    EXPECT_EQ(Simplex(f, X, 0, 1, 5000, 1e-9, fmin), OptOk);
    EXPECT_EQ(fmin, f(X));
    ExpectAt(X, 2, 2, 1e-6);
}

TEST(Optim, BFGS)
{
    TMatrix Hinv;
    double fmin;
    // Quadratic bowl with the numerical gradient (exact for quadratics).
    TDMathVector X = {4, 3};
    EXPECT_EQ(BFGS(Bowl, NumGradient, X, 0, 1, 1000, 1e-8, fmin, Hinv), OptOk);
    ExpectAt(X, 1, -2, 1e-5);
    EXPECT_NEAR(fmin, 0, 1e-9);

    // Lowered far below zero the bowl still converges (not a failed last line search).
    for (double tol : {1e-5, 1e-6, 1e-8}) {
        X = {4, 3};
        EXPECT_EQ(
            BFGS([](const TDMathVector& v) { return Bowl(v) - 1e6; }, NumGradient, X, 0, 1, 1000, tol, fmin, Hinv),
            OptOk)
            << tol;
        ExpectAt(X, 1, -2, 1e-5);
    }

    // Rosenbrock with the analytic gradient.
    X = {-1.2, 1};
    EXPECT_EQ(BFGS(Rosen, RosenGrad, X, 0, 1, 1000, 1e-8, fmin, Hinv), OptOk);
    ExpectAt(X, 1, 1, 1e-4);

    // Iteration budget used up.
    X = {-1.2, 1};
    EXPECT_EQ(BFGS(Rosen, RosenGrad, X, 0, 1, 2, 1e-8, fmin, Hinv), OptNonConv);

    // Zero gradient at the start: success at once, X kept, H_inv the identity.
    Counted c{Bowl};
    X = {1, -2};
    Hinv = {{5, 5}, {5, 5}};
    EXPECT_EQ(BFGS(c.Fn(), NumGradient, X, 0, 1, 1000, 1e-8, fmin, Hinv), OptOk);
    EXPECT_EQ(X, (TDMathVector{1, -2}));
    EXPECT_EQ(fmin, 0);
    EXPECT_EQ(Hinv, (TMatrix{{1, 0}, {0, 1}}));
    EXPECT_EQ(c.calls, 1 + 4);
}

TEST(Optim, BFGSReportsFailedLineSearch)
{
    // A plane has no minimum: the first line search cannot bracket one. This must not come back
    // as convergence (the unmoved point would otherwise look converged).
    auto plane = [](const TDMathVector& v) { return 3 - v[0] + 2 * v[1]; };
    TDMathVector X = {0.5, 0.25};
    TMatrix Hinv;
    double fmin;
    EXPECT_EQ(BFGS(plane, NumGradient, X, 0, 1, 1000, 1e-6, fmin, Hinv), OptNonConv);
    EXPECT_EQ(X, (TDMathVector{0.5, 0.25}));
    EXPECT_EQ(fmin, plane(X));
}

TEST(Optim, Marquardt)
{
    TMatrix Hinv;
    double fmin;
    // Quadratic with a positive definite Hessian: converges and ends with an undamped Newton step,
    // after which H_inv is the inverse Hessian diag(1/2, 1/20).
    TDMathVector X = {4, 3};
    EXPECT_EQ(Marquardt(Bowl, NumHessGrad, X, 0, 1, 1000, 1e-5, fmin, Hinv), OptOk);
    ExpectAt(X, 1, -2, 1e-9);
    EXPECT_NEAR(Hinv[0][0], 0.5, 1e-8);
    EXPECT_NEAR(Hinv[1][1], 0.05, 1e-8);
    EXPECT_NEAR(Hinv[0][1], 0, 1e-8);

    // The same bowl lowered far below zero (as a negated quantity is) converges the same way:
    // a step is accepted on |F|, and the last line searches, whose minima sit at R ~ 0 in the
    // rounding noise of F, still converge.
    for (double tol : {1e-5, 1e-6, 1e-8}) {
        X = {4, 3};
        EXPECT_EQ(
            Marquardt([](const TDMathVector& v) { return Bowl(v) - 1e6; }, NumHessGrad, X, 0, 1, 1000, tol, fmin, Hinv),
            OptOk)
            << tol;
        ExpectAt(X, 1, -2, 1e-5);
        EXPECT_NEAR(fmin, -1e6, 1e-9);
    }

    // Rosenbrock with the analytic Hessian.
    X = {-1.2, 1};
    EXPECT_EQ(Marquardt(Rosen, RosenHessGrad, X, 0, 1, 1000, 1e-8, fmin, Hinv), OptOk);
    ExpectAt(X, 1, 1, 1e-6);

    // A plane: its Hessian is zero, and so is every damped one: -1, X stays the start point.
    X = {1, 2};
    auto plane = [](const TDMathVector& v) { return v[0] - 2 * v[1]; };
    auto planeHess = [](const TFuncNVar&, TDMathVector&, int, int, TDMathVector& g, TMatrix& h) {
        g[0] = 1;
        g[1] = -2;
        h = {{0, 0}, {0, 0}};
    };
    EXPECT_EQ(Marquardt(plane, planeHess, X, 0, 1, 1000, 1e-5, fmin, Hinv), OptSingular);
    EXPECT_EQ(X, (TDMathVector{1, 2}));

    // Iteration budget.
    X = {-1.2, 1};
    EXPECT_EQ(Marquardt(Rosen, RosenHessGrad, X, 0, 1, 2, 1e-8, fmin, Hinv), OptNonConv);
}

TEST(Optim, MarquardtDampingNeverUnderflowsIntoAnEndlessLoop)
{
    // Every accepted pass divides the damping factor by 10: from the minimum of a bowl with
    // tolerance 0, hundreds of passes are accepted without converging. The objective then gives
    // finite values only on the difference stencil (a gradient 0.1, curvature 2) and NaN along the
    // line, so every line search fails and the damping must grow past 1000 (-2). A damping factor
    // that had underflowed to 0 would stay 0 and repeat the damped solve for ever.
    long calls = 0;
    auto f = [&calls](const TDMathVector& v) {
        if (++calls > 2000000) throw std::runtime_error("endless damping loop");
        const double d = v[0] - 1;
        if (calls < 30000) return d * d;
        const bool stencil = v[0] == 1 || v[0] == 1 + FDStep(1) || v[0] == 1 - FDStep(1);
        return stencil ? d * d + 0.1 * d : NAN;
    };
    TDMathVector X = {1};
    TMatrix Hinv;
    double fmin;
    int code = 0;
    EXPECT_NO_THROW(code = Marquardt(f, NumHessGrad, X, 0, 0, 1000, 0, fmin, Hinv));
    EXPECT_EQ(code, OptLambda);
    EXPECT_LT(calls, 40000);
    EXPECT_EQ(X, TDMathVector{1});  // the last accepted point
}
