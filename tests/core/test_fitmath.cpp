#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "FitMath.h"

using namespace FitMath;

namespace {

// Records the warnings a fit shows.
struct Warnings {
    std::vector<TFitWarning> seen;
    TFitNotifier Fn()
    {
        return [this](TFitWarning w) { seen.push_back(w); };
    }
};

std::vector<double> Basis(std::uint8_t f, double x)
{
    int n = -1;
    TCoefficientArray phi;
    GetResultArray(f, x, n, phi);
    EXPECT_EQ(static_cast<int>(phi.size()), n);
    return phi;
}

void ExpectVecNear(const std::vector<double>& a, const std::vector<double>& b, double tol)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
}

}  // namespace

TEST(FitFormulas, CountsAndTermNames)
{
    const int counts[28] = {0, 2, 3, 4, 1, 4, 4, 5, 5, 7, 7, 8, 9, 5, 6, 8, 5, 1, 2, 3, 3, 5, 1, 2, 1, 2, 2, 4};
    for (int f = 0; f <= 28; ++f) {
        int nd = -1, nt = -1;
        TTermArray terms;
        GetDimension(static_cast<std::uint8_t>(f), nd);
        GetTerms(static_cast<std::uint8_t>(f), nt, terms);
        if (f >= 1 && f <= 27) {
            EXPECT_EQ(nd, counts[f]) << f;
            EXPECT_EQ(nt, nd) << f;
            EXPECT_EQ(terms.size(), nd) << f;
            EXPECT_EQ(static_cast<int>(Basis(static_cast<std::uint8_t>(f), 0.7).size()), nd) << f;
            const bool constant = terms[0].startsWith(QStringLiteral("const"));
            if (constant) {
                EXPECT_EQ(terms[0], (f == 25 || f == 26) ? QStringLiteral("const") : QStringLiteral("const."));
            }
        } else {
            EXPECT_EQ(nd, 0);
            EXPECT_EQ(nt, 1);
            EXPECT_EQ(terms, QStringList{QStringLiteral("Numer exceeded")});
        }
    }
    TTermArray t;
    int n;
    GetTerms(12, n, t);
    EXPECT_EQ(t.join(' '), QStringLiteral("x^1/64 x^1/32 x^1/16 x^1/8 x^1/4 x^1/2 x x^3/2 x^2"));
    GetTerms(21, n, t);
    EXPECT_EQ(t.join(' '), QStringLiteral("const. x x^2 1/x 1/x^2"));
    GetTerms(25, n, t);
    EXPECT_EQ(t.join(' '), QStringLiteral("const 1/(x+1)^2"));
    GetTerms(23, n, t);
    EXPECT_EQ(t.join(' '), QStringLiteral("const. 1-exp(-x)"));

    // Unknown numbers leave the display evaluation's outputs alone.
    int keep = 42;
    TCoefficientArray phi = {7};
    GetResultArray(0, 1.0, keep, phi);
    GetResultArray(28, 1.0, keep, phi);
    EXPECT_EQ(keep, 42);
    EXPECT_EQ(phi, TCoefficientArray{7});
}

TEST(FitFormulas, BasisValuesAndGuards)
{
    const double r2 = std::sqrt(2.0);
    ExpectVecNear(Basis(12, 2),
                  {std::pow(2, 1.0 / 64), std::pow(2, 1.0 / 32), std::pow(2, 1.0 / 16), std::pow(2, 0.125),
                   std::pow(2, 0.25), r2, 2, 2 * r2, 4},
                  1e-15);
    ExpectVecNear(Basis(8, 1), {1, 1, 1, 1, 1}, 0);
    ExpectVecNear(Basis(26, std::numbers::pi / 2), {1, 1}, 1e-15);
    ExpectVecNear(Basis(25, -0.5), {1, 4}, 0);
    ExpectVecNear(Basis(21, 2), {1, 2, 4, 0.5, 0.25}, 0);
    ExpectVecNear(Basis(14, -2), {1, -2, 4, -8, 16, -32}, 0);
    ExpectVecNear(Basis(23, 1), {1, 1 - std::exp(-1.0)}, 1e-16);
    ExpectVecNear(Basis(22, 8), {4}, 1e-14);
    ExpectVecNear(Basis(27, 8), {1, 8, 4, std::sqrt(8.0)}, 1e-14);

    // Fractional powers exist only for x > 0: all zero otherwise, the constant term included.
    for (double x : {0.0, -1.0, std::nan("")}) {
        ExpectVecNear(Basis(8, x), {0, 0, 0, 0, 0}, 0);
        ExpectVecNear(Basis(27, x), {0, 0, 0, 0}, 0);
    }
    // Reciprocal terms near 0 and formula 25 at or below -0.999 give zeros in the display too,
    // where they used to divide by zero or leave the array as it was.
    ExpectVecNear(Basis(20, 0), {0, 0, 0}, 0);
    ExpectVecNear(Basis(21, 0), {0, 0, 0, 0, 0}, 0);
    ExpectVecNear(Basis(20, 1e-40), {0, 0, 0}, 0);
    for (double x : {-0.999, -1.0, -3.0}) {
        int n = 0;
        TCoefficientArray phi = {9, 9, 9};
        GetResultArray(25, x, n, phi);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(phi, (TCoefficientArray{0, 0}));
    }

    // Fitting evaluation: 1-based with phi[0] = 0, same values.
    std::vector<double> phi(4, 5.0);
    Formeln(20, 1e-40, phi);
    EXPECT_EQ(phi, (std::vector<double>{0, 0, 0, 0}));
    Formeln(25, -0.999, std::span<double>(phi).first(3));
    EXPECT_EQ(phi[1], 0);
    EXPECT_EQ(phi[2], 0);
    Formeln(1, 3, phi);
    EXPECT_EQ(phi[1], 1);
    EXPECT_EQ(phi[2], 3);

    // Stored fit value: 1 + 2x + 3x² + 4/x + 5/x² at x = 2 is 20.25.
    EXPECT_DOUBLE_EQ(FormulaValue(21, 2, std::vector<double>{1, 2, 3, 4, 5}), 20.25);
    EXPECT_EQ(FormulaValue(21, 2, std::vector<double>{1, 2}), 0);
    EXPECT_EQ(FormulaValue(40, 2, std::vector<double>{1, 2}), 0);
}

TEST(FitFormulas, ValueAtAPointOnlyWhereEveryTermUsedHasOne)
{
    // 1/x and 1/x² have no value at 0, fractional powers none below 0, 1/(x+1)² none at -1; a term
    // whose coefficient is 0 takes no part.
    const struct {
        std::uint8_t formula;
        double x;
        std::vector<double> c;
        bool hasValue;
    } cases[] = {
        {20, 0, {2, 3, 4}, false},          {20, 0, {2, 3, 0}, true},    {20, 1e-40, {2, 3, 4}, false},
        {20, 0.5, {2, 3, 4}, true},         {21, 0, {1, 1, 1, 0, 1}, false}, {21, 0, {1, 1, 1, 0, 0}, true},
        {1, 0, {3, 2}, true},               {4, 0, {1}, true},            {4, -1, {1}, false},
        {27, -1, {1, 1, 0, 0}, true},       {25, -1, {1, 1}, false},      {25, 0, {1, 1}, true},
        {20, 0, {2, 3}, false},             {40, 0, {1, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasValueAt(c.formula, c.x, c.c), c.hasValue) << int(c.formula) << " at " << c.x;
}

// Every power formula term by term against the formula table (term "x^p/q" is x to the p/q,
// "const." is x⁰, "1/x^2" is x⁻²), at x = 1.7 where all terms exist and differ.
TEST(FitFormulas, PowerFormulasTermByTerm)
{
    struct Case {
        std::uint8_t f;
        std::vector<double> exponents;
    };
    const Case cases[] = {
        {1, {0, 1}},
        {2, {0, 1, 2}},
        {3, {0, 1, 2, 3}},
        {4, {1.5}},
        {5, {1.0 / 8, 1.0 / 4, 1.0 / 2, 1}},
        {6, {0.5, 1, 1.5, 2}},
        {7, {1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 1.5}},
        {8, {0, 1.0 / 4, 1.0 / 2, 1, 1.5}},
        {9, {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 1.5, 2}},
        {10, {0, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 1.5, 2}},
        {11, {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 1.5, 2}},
        {12, {1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 1.5, 2}},
        {13, {0, 1, 2, 3, 4}},
        {14, {0, 1, 2, 3, 4, 5}},
        {15, {1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2}},
        {16, {0, 0.5, 1, 1.5, 2}},
        {17, {2}},
        {18, {1, 2}},
        {19, {1, 2, 3}},
        {20, {0, 1, -1}},
        {21, {0, 1, 2, -1, -2}},
        {22, {2.0 / 3}},
        {27, {0, 1, 2.0 / 3, 0.5}},
    };
    const double x = 1.7;
    for (const Case& c : cases) {
        std::vector<double> expected;
        for (double e : c.exponents) expected.push_back(std::pow(x, e));
        SCOPED_TRACE(int(c.f));
        ExpectVecNear(Basis(c.f, x), expected, 1e-14);
    }
    ExpectVecNear(Basis(24, x), {1 - std::exp(-x)}, 1e-15);
}

// Outputs of one fit call, with the warnings it showed.
class LeastSquares : public ::testing::Test {
protected:
    Warnings w;
    TMyDoubleArray yf;
    double adif = -1, mdif = -1;
    int imdif = -1, npar = 0;
    TCoefficientArray ci;
    TTermArray term;
    bool io = false;

    void RunFit(std::span<const double> x, std::span<const double> y, int ia, int ie, std::uint8_t f, bool dofit = true)
    {
        Fit(x, y, ia, ie, f, yf, adif, mdif, imdif, npar, ci, term, dofit, io, w.Fn());
    }
    void RunArray(std::span<const double> x, std::span<const double> y, int ia, int ie, std::uint8_t f)
    {
        FitArray(x, y, ia, ie, f, yf, adif, mdif, imdif, npar, ci, io, w.Fn());
    }
};

TEST_F(LeastSquares, StraightLineAndDeviations)
{
    // Exact line y = 1 + 2x.
    const std::vector<double> x = {0, 1, 2}, y = {1, 3, 5};
    RunFit(x, y, 0, 2, 1);
    EXPECT_TRUE(io);
    EXPECT_EQ(npar, 2);
    EXPECT_EQ(term, (QStringList{"const.", "x"}));
    ExpectVecNear(ci, {1, 2}, 1e-13);
    ExpectVecNear(yf, {1, 3, 5}, 1e-13);
    EXPECT_NEAR(mdif, 0, 1e-13);
    EXPECT_NEAR(adif, 0, 1e-13);
    EXPECT_TRUE(w.seen.empty());

    // (0,1), (1,2), (2,4): by hand slope 3/2, intercept 5/6; fitted 5/6, 7/3, 23/6;
    // deviations 1/6, 1/3, 1/6; relative mean (1/5 + 1/7 + 1/23)/3.
    const std::vector<double> y2 = {1, 2, 4};
    RunFit(x, y2, 0, 2, 1);
    ExpectVecNear(ci, {5.0 / 6, 1.5}, 1e-13);
    EXPECT_NEAR(mdif, 1.0 / 3, 1e-13);
    EXPECT_EQ(imdif, 1);
    EXPECT_NEAR(adif, (0.2 + 1.0 / 7 + 1.0 / 23) / 3, 1e-13);

    // A range inside longer lists: yf[i] belongs to point ia + i, imdif counts from ia.
    const std::vector<double> xl = {9, 9, 0, 1, 2, 9}, yl = {0, 0, 1, 2, 4, 0};
    RunFit(xl, yl, 2, 4, 1);
    ExpectVecNear(yf, {5.0 / 6, 7.0 / 3, 23.0 / 6}, 1e-13);
    EXPECT_EQ(imdif, 1);

    // x² fitted to (0,5), (1,1), (2,4): c = Σx²y/Σx⁴ = 1; the point with fitted value 0 is left out
    // of the relative mean, so adif = 0 while mdif = 5 at offset 0.
    RunFit(x, std::vector<double>{5, 1, 4}, 0, 2, 17);
    ExpectVecNear(ci, {1}, 1e-14);
    EXPECT_EQ(adif, 0);
    EXPECT_NEAR(mdif, 5, 1e-14);
    EXPECT_EQ(imdif, 0);
    EXPECT_TRUE(w.seen.empty());
}

TEST_F(LeastSquares, FailuresAndEvaluateOnly)
{
    yf = {7};
    ci = {7};
    const std::vector<double> x = {0, 1, 2}, y = {1, 3, 5};

    // Three terms on three points.
    RunFit(x, y, 0, 2, 2);
    EXPECT_FALSE(io);
    EXPECT_EQ(imdif, 3);
    EXPECT_EQ(mdif, 0);
    EXPECT_EQ(adif, -1);
    EXPECT_TRUE(ci.empty());
    EXPECT_TRUE(yf.empty());
    EXPECT_EQ(npar, 3);
    ASSERT_EQ(w.seen.size(), 1u);
    EXPECT_EQ(w.seen[0], TFitWarning::NotEnoughData);
    EXPECT_STREQ(FitWarningName(w.seen[0]), "FitMath_NotEnoughData");

    // A range reaching beyond the data is refused the same way instead of being read.
    w.seen.clear();
    RunFit(x, y, 1, 5, 1);
    EXPECT_FALSE(io);
    EXPECT_EQ(imdif, 6);
    EXPECT_EQ(w.seen, std::vector<TFitWarning>{TFitWarning::NotEnoughData});

    // Number 28: only the warning, nothing else changes.
    w.seen.clear();
    npar = 77;
    term = QStringList{"keep"};
    imdif = -5;
    RunFit(x, y, 0, 2, 28);
    EXPECT_FALSE(io);
    EXPECT_EQ(npar, 77);
    EXPECT_EQ(term, QStringList{"keep"});
    EXPECT_EQ(imdif, -5);
    EXPECT_EQ(w.seen, std::vector<TFitWarning>{TFitWarning::NumberExceeded});
    EXPECT_STREQ(FitWarningName(w.seen[0]), "FitMath_NumberExceeded");

    // Number 0 passes: its single term is always 0, so the fit gives zeros, silently.
    w.seen.clear();
    RunFit(x, y, 0, 2, 0);
    EXPECT_FALSE(io);
    EXPECT_EQ(ci, TCoefficientArray{0});
    EXPECT_EQ(yf, (TMyDoubleArray{0, 0, 0}));
    EXPECT_TRUE(w.seen.empty());

    // Evaluate only: given coefficients at the points; a short array gives zeros; io stays true.
    ci = {1, 2};
    adif = mdif = -2;
    RunFit(x, y, 1, 2, 1, false);
    EXPECT_TRUE(io);
    EXPECT_EQ(yf, (TMyDoubleArray{3, 5}));
    EXPECT_EQ(adif, -2);
    ci = {1};
    RunFit(x, y, 0, 2, 1, false);
    EXPECT_TRUE(io);
    EXPECT_EQ(yf, (TMyDoubleArray{0, 0, 0}));
    EXPECT_TRUE(w.seen.empty());
}

TEST_F(LeastSquares, SingularNormalMatrixFailsInAnyRow)
{
    // Formula 2 (const, x, x²) on four points that all have x = 1 (or 3): the columns coincide,
    // the pivot of row 2 is zero while row 3's is not. The fit must come back empty-handed
    // (all coefficients 0, io false), not with numbers from an unreduced row.
    for (double xv : {1.0, 3.0, 0.5}) {
        const std::vector<double> x(4, xv), y = {1, 2, 3, 4};
        io = true;
        RunFit(x, y, 0, 3, 2);
        EXPECT_FALSE(io) << xv;
        EXPECT_EQ(ci, (TCoefficientArray{0, 0, 0})) << xv;
    }
    // A pivot sum that is not finite (a term whose square overflows) is refused like a zero one.
    for (double pivot : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<std::vector<double>> m = {{0, 0, 0, 0}, {0, pivot, 1, 1}}, a(2, std::vector<double>(3, 5.0));
        EXPECT_FALSE(Rechnung1(1, m, a)) << pivot;
        EXPECT_EQ(a[1][1], 5.0);
    }
}

TEST_F(LeastSquares, RecoversCoefficientsOfSyntheticData)
{
    // Data made from known coefficients: the fit must return them (well-conditioned cases) and
    // reproduce the data (all cases).
    struct Case {
        std::uint8_t formula;
        std::vector<double> c;
        double coefTol;
    };
    const Case cases[] = {
        {1, {0.5, -2}, 1e-12},
        {3, {1, -1, 0.5, 0.25}, 1e-10},
        {13, {2, 0, -1, 0.3, 0.01}, 1e-8},
        {16, {1, 2, -3, 0.5, 0.1}, 1e-6},
        {20, {1, 2, 3}, 1e-10},
        {21, {1, -2, 0.5, 3, -1}, 1e-8},
        {23, {-1, 4}, 1e-11},
        {26, {0.5, 2}, 1e-12},
        {18, {3, -0.5}, 1e-12},
    };
    std::vector<double> x, y;
    for (int i = 0; i < 15; ++i) x.push_back(0.4 + 0.2 * i);
    for (const auto& cs : cases) {
        y.clear();
        for (double xi : x) y.push_back(FormulaValue(cs.formula, xi, cs.c));
        io = false;
        RunFit(x, y, 0, static_cast<int>(x.size()) - 1, cs.formula);
        EXPECT_TRUE(io) << int(cs.formula);
        ExpectVecNear(ci, cs.c, cs.coefTol);
        EXPECT_LT(mdif, 1e-9) << int(cs.formula);
    }
}

TEST_F(LeastSquares, FitArray)
{
    // Five points of 2 - x + 0.5x²: formula 3 returns the quadratic and a zero cubic coefficient.
    const std::vector<double> x = {-1, 0, 1, 2.5, 4}, y = {3.5, 2, 1.5, 2.625, 6};
    RunArray(x, y, 0, 4, 3);
    EXPECT_TRUE(io);
    EXPECT_EQ(npar, 4);
    ExpectVecNear(ci, {2, -1, 0.5, 0}, 1e-12);
    EXPECT_LT(mdif, 1e-12);
    ExpectVecNear(yf, y, 1e-12);

    // Plain mean absolute deviation: line through (0,1), (1,2), (2,4) leaves 1/6, 1/3, 1/6.
    RunArray(std::vector<double>{0, 1, 2}, std::vector<double>{1, 2, 4}, 0, 2, 1);
    EXPECT_NEAR(adif, 2.0 / 9, 1e-14);

    // Failures keep ci and yf; imdif = ie + 1.
    ci = {9};
    yf = {9};
    RunArray(x, y, 0, 3, 3);  // 4 terms, 4 points
    EXPECT_FALSE(io);
    EXPECT_EQ(imdif, 4);
    EXPECT_EQ(mdif, 0);
    EXPECT_EQ(ci, TCoefficientArray{9});
    EXPECT_EQ(yf, TMyDoubleArray{9});
    RunArray(x, std::vector<double>{1, 2, 3}, 0, 4, 1);  // y too short
    EXPECT_FALSE(io);
    RunArray(x, y, 0, 4, 30);
    EXPECT_FALSE(io);
    EXPECT_EQ(w.seen, (std::vector<TFitWarning>{TFitWarning::NotEnoughData, TFitWarning::NotEnoughData,
                                                TFitWarning::NumberExceeded}));
}

TEST_F(LeastSquares, RangesOutsideTheDataAreRefusedBeforeUse)
{
    // Extreme index ranges: ie - ia + 1 overflows an int for several; none may be read or sized by.
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const std::vector<double> x = {0, 1, 2, 3}, y = {1, 3, 5, 7};
    struct Range {
        int ia, ie;
        int imdif;  // the failure mark: ie + 1, held at INT_MAX
    };
    const Range ranges[] = {
        {0, kMax, kMax},    {kMin, 0, 1},           {kMin, kMax, kMax}, {-1, 2, 3}, {2, kMax, kMax},
        {kMax, kMax, kMax}, {kMin, kMin, kMin + 1}, {0, 4, 5},          {3, 1, 2},
    };
    for (const Range& r : ranges) {
        for (bool dofit : {true, false}) {
            yf = {9};
            ci = {1, 2};
            imdif = -7;
            RunFit(x, y, r.ia, r.ie, 1, dofit);
            // An empty backward range evaluates to no values and is no failure.
            const bool empty = r.ie < r.ia;
            EXPECT_EQ(io, !dofit && empty) << r.ia << ".." << r.ie << " dofit " << dofit;
            EXPECT_TRUE(yf.empty()) << r.ia << ".." << r.ie;
            EXPECT_EQ(imdif, dofit ? r.imdif : -7) << r.ia << ".." << r.ie;
        }
        ci = {1, 2};
        yf = {9};
        RunArray(x, y, r.ia, r.ie, 1);
        EXPECT_FALSE(io) << r.ia << ".." << r.ie;
        EXPECT_EQ(imdif, r.imdif) << r.ia << ".." << r.ie;
        EXPECT_EQ(ci, (TCoefficientArray{1, 2}));
        EXPECT_EQ(yf, TMyDoubleArray{9});
    }
}

TEST(InvertMatrix, SmallCasesAndRandom)
{
    bool ok = false;
    Matrix a{};
    a[0][0] = 5;
    const Matrix before = a;
    InvertMatrix(a, 7, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(a, before);
    InvertMatrix(a, 0, ok);
    EXPECT_FALSE(ok);

    Matrix p{};
    p[0][1] = p[1][0] = 1;
    InvertMatrix(p, 2, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(p[0][0], 0);
    EXPECT_EQ(p[0][1], 1);
    EXPECT_EQ(p[1][0], 1);
    EXPECT_EQ(p[1][1], 0);

    Matrix s{};
    s[0] = {1, 2, 3, 0, 0, 0};
    s[1] = {2, 4, 6, 0, 0, 0};
    s[2] = {0, 1, 5, 0, 0, 0};
    InvertMatrix(s, 3, ok);
    EXPECT_FALSE(ok);

    // Random well-conditioned 6x6 (and smaller) blocks: A·A⁻¹ = I to rounding. An isotropic
    // stiffness matrix (E = 200, ν = 0.3, as the single-crystal averaging uses) inverts to the
    // compliance with 1/E on the diagonal and -ν/E off it (Hooke's law).
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n = 1; n <= 6; ++n) {
        Matrix m{}, inv;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) m[i][j] = u(gen) + (i == j ? 3 : 0);
        inv = m;
        InvertMatrix(inv, n, ok);
        ASSERT_TRUE(ok) << n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double t = 0;
                for (int k = 0; k < n; ++k) t += m[i][k] * inv[k][j];
                EXPECT_NEAR(t, i == j ? 1 : 0, 1e-13) << n;
            }
    }
    const double E = 200, nu = 0.3, lam = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    Matrix c{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) c[i][j] = lam + (i == j ? 2 * mu : 0);
        c[i + 3][i + 3] = mu;
    }
    InvertMatrix(c, 6, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(c[0][0], 1 / E, 1e-15);
    EXPECT_NEAR(c[0][1], -nu / E, 1e-15);
    EXPECT_NEAR(c[3][3], 2 * (1 + nu) / E, 1e-15);
}
