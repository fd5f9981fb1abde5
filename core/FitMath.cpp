/*
 * Fits data to linear combinations of basis terms and evaluates such fits. The Formulas table
 * gives each formula its terms and a guard kind, and Basis turns an entry and an x into term
 * values for display and fitting alike. Fit and FitArray check number and range first, then sum
 * the normal equations through Formeln, solve them with Rechnung1 and measure deviations through
 * FormulaValue. Coefficients follow the term order of the table, so stored ones depend on it.
 * InvertMatrix stands apart from the fits.
 */
#include "FitMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace FitMath {

namespace {

// The values index TermName, so both lists must keep the same order and length. tConst and tConst2
// both evaluate to 1 and differ only in the displayed name.
enum Term : std::uint8_t {
    tConst,   // "const."
    tConst2,  // "const"
    tX,
    tX2,
    tX3,
    tX4,
    tX5,
    tR2,   // x^1/2
    tR32,  // x^3/2
    tP4,   // x^1/4
    tP8,
    tP16,
    tP32,
    tP64,
    tP23,    // x^2/3
    tInv,    // 1/x
    tInv2,   // 1/x^2
    tExp,    // 1-exp(-x)
    tInvSq,  // 1/(x+1)^2
    tSin,
};

constexpr const char* TermName[] = {
    "const.", "const",  "x",      "x^2",    "x^3",   "x^4", "x^5",   "x^1/2",     "x^3/2",     "x^1/4",
    "x^1/8",  "x^1/16", "x^1/32", "x^1/64", "x^2/3", "1/x", "1/x^2", "1-exp(-x)", "1/(x+1)^2", "sin(x)",
};

// Chooses the guard in Basis: kPositive formulas need x > 0, kReciprocal |x| > 1e-32, kShifted x >
// -0.999; kPlain has no guard.
enum Kind : std::uint8_t { kPlain, kPositive, kReciprocal, kShifted };

struct Formula {
    std::uint8_t count;
    Kind kind;
    Term terms[MaxTerms];
};

// Formula k is entry k - 1.
constexpr Formula Formulas[MaxFormula] = {
    {2, kPlain, {tConst, tX}},
    {3, kPlain, {tConst, tX, tX2}},
    {4, kPlain, {tConst, tX, tX2, tX3}},
    {1, kPositive, {tR32}},
    {4, kPositive, {tP8, tP4, tR2, tX}},
    {4, kPositive, {tR2, tX, tR32, tX2}},
    {5, kPositive, {tP8, tP4, tR2, tX, tR32}},
    {5, kPositive, {tConst, tP4, tR2, tX, tR32}},
    {7, kPositive, {tP16, tP8, tP4, tR2, tX, tR32, tX2}},
    {7, kPositive, {tConst, tP8, tP4, tR2, tX, tR32, tX2}},
    {8, kPositive, {tP32, tP16, tP8, tP4, tR2, tX, tR32, tX2}},
    {9, kPositive, {tP64, tP32, tP16, tP8, tP4, tR2, tX, tR32, tX2}},
    {5, kPlain, {tConst, tX, tX2, tX3, tX4}},
    {6, kPlain, {tConst, tX, tX2, tX3, tX4, tX5}},
    {8, kPositive, {tP64, tP32, tP16, tP8, tP4, tR2, tX, tX2}},
    {5, kPositive, {tConst, tR2, tX, tR32, tX2}},
    {1, kPlain, {tX2}},
    {2, kPlain, {tX, tX2}},
    {3, kPlain, {tX, tX2, tX3}},
    {3, kReciprocal, {tConst, tX, tInv}},
    {5, kReciprocal, {tConst, tX, tX2, tInv, tInv2}},
    {1, kPositive, {tP23}},
    {2, kPlain, {tConst, tExp}},
    {1, kPlain, {tExp}},
    {2, kShifted, {tConst2, tInvSq}},
    {2, kPlain, {tConst2, tSin}},
    {4, kPositive, {tConst, tX, tP23, tR2}},
};

const Formula* Find(std::uint8_t f) { return (f >= 1 && f <= MaxFormula) ? &Formulas[f - 1] : nullptr; }

double TermValue(Term t, double x)
{
    switch (t) {
    case tConst:
    case tConst2: return 1;
    case tX: return x;
    case tX2: return x * x;
    case tX3: return x * x * x;
    case tX4: return x * x * x * x;
    case tX5: return x * x * x * x * x;
    case tR2: return std::sqrt(x);
    case tR32: return x * std::sqrt(x);
    case tP4: return std::pow(x, 0.25);
    case tP8: return std::pow(x, 0.125);
    case tP16: return std::pow(x, 0.0625);
    case tP32: return std::pow(x, 0.03125);
    case tP64: return std::pow(x, 0.015625);
    case tP23: return std::pow(x, 2.0 / 3.0);
    case tInv: return 1 / x;
    case tInv2: return (1 / x) / x;
    case tExp: return 1 - std::exp(-x);
    case tInvSq: return 1 / ((x + 1) * (x + 1));
    case tSin: return std::sin(x);
    }
    return 0;
}

// Whether term t has a value at x (the guards of Basis treat |x| <= 1e-32 as 0).
bool TermDefined(Term t, double x)
{
    // Judges a single term, whereas Basis zeroes a whole formula: at x = 0 the root terms count as
    // defined here, although a kPositive formula gives 0 there even for its constant.
    switch (t) {
    case tR2:
    case tR32:
    case tP4:
    case tP8:
    case tP16:
    case tP32:
    case tP64:
    case tP23: return x >= 0;
    case tInv:
    case tInv2: return std::fabs(x) > 1e-32;
    case tInvSq: return x != -1;
    default: return std::isfinite(x);
    }
}

// Basis values of formula f at x into out[0..count-1]; the same guards for fitting and display.
void Basis(const Formula& f, double x, double* out)
{
    // One x outside the guard zeroes the whole row, the constant included, so in a fit such a
    // point adds nothing to the normal matrix. Formula 16 at x = 0 yields 0, 0, 0, 0, 0 rather
    // than 1, 0, 0, 0, 0. The negated comparisons also catch NaN.
    bool zero = false;
    switch (f.kind) {
    case kPositive: zero = !(x > 0); break;
    case kReciprocal: zero = std::fabs(x) <= 1e-32; break;
    case kShifted: zero = !(x > -0.999); break;
    case kPlain: break;
    }
    for (int k = 0; k < f.count; ++k) out[k] = zero ? 0.0 : TermValue(f.terms[k], x);
}

bool RangeInside(std::span<const double> x1, std::span<const double> y1, int ia, int ie)
{
    return ia >= 0 && ie >= ia && static_cast<std::size_t>(ie) < std::min(x1.size(), y1.size());
}

// ie - ia + 1 without overflow; a range inside the data has at most INT_MAX points.
std::int64_t PointCount(int ia, int ie) { return std::int64_t(ie) - ia + 1; }

// ie + 1, the failure mark of imdif, held at INT_MAX for ie = INT_MAX.
int PastEnd(int ie) { return ie < std::numeric_limits<int>::max() ? ie + 1 : ie; }

void Notify(const TFitNotifier& notify, TFitWarning w)
{
    if (notify) notify(w);
}

// Builds the augmented normal matrix of the points ia..ia+anz-1 and solves it: ci[0..npar-1].
void SolveLeastSquares(std::span<const double> x1, std::span<const double> y1, int ia, int anz, std::uint8_t formel,
                       int npar, TCoefficientArray& ci)
{
    // These zeros stay when Rechnung1 fails, which AnyNonZero later turns into io = false.
    ci.assign(static_cast<std::size_t>(npar), 0.0);
    // Column 0 is unused, 1..npar hold the normal matrix, npar + 1 the right side and the rest a
    // unit matrix. For npar = 2 that makes 6 columns: the matrix in 1 and 2, the right side in 3,
    // the unit matrix in 4 and 5.
    const int cols = 2 * npar + 2;
    std::vector<std::vector<double>> m(npar + 1, std::vector<double>(cols, 0.0));
    std::vector<std::vector<double>> a(npar + 1, std::vector<double>(npar + 2, 0.0));
    std::vector<double> phi(npar + 1, 0.0);
    for (int l = 0; l < anz; ++l) {
        Formeln(formel, x1[ia + l], phi);
        const double y = y1[ia + l];
        for (int i = 1; i <= npar; ++i) {
            for (int j = 1; j <= npar; ++j) m[i][j] += phi[i] * phi[j];
            m[i][npar + 1] += phi[i] * y;
        }
    }
    for (int i = 1; i <= npar; ++i) m[i][npar + 1 + i] = 1;
    if (Rechnung1(npar, m, a))
        for (int i = 1; i <= npar; ++i) ci[i - 1] = a[i][1];
}

// io := true, or false after the warning for a number above 27.
bool NumberKnown(std::uint8_t formel, bool& io, const TFitNotifier& notify)
{
    io = formel <= MaxFormula;
    if (!io) Notify(notify, TFitWarning::NumberExceeded);
    return io;
}

bool AnyNonZero(const TCoefficientArray& ci)
{
    return std::any_of(ci.begin(), ci.end(), [](double c) { return std::fabs(c) > 1e-32; });
}

// Fitted values yf and the deviations of the points ia..ia+anz-1. relative: adif is the mean of
// |y - z| / |z| over the points with |z| > 1e-12 (fit window); otherwise the mean of |y - z|.
void Deviations(std::span<const double> x1, std::span<const double> y1, int ia, int anz, std::uint8_t formel,
                const TCoefficientArray& ci, bool relative, TMyDoubleArray& yf, double& adif, double& mdif, int& imdif)
{
    yf.assign(static_cast<std::size_t>(anz), 0.0);
    mdif = 0;
    adif = 0;
    int counter = 0;
    for (int i = 0; i < anz; ++i) {
        const double z = FormulaValue(formel, x1[ia + i], ci);
        const double d = std::fabs(y1[ia + i] - z);
        // For y = 2.2 and z = 2 the relative mean takes in 0.2 / 2 = 0.1, while mdif sees the
        // absolute 0.2 in either mode. Points with z near zero are left out of the relative mean
        // but still compete for mdif.
        if (!relative) {
            adif += d;
            ++counter;
        } else if (std::fabs(z) > 1e-12) {
            adif += d / std::fabs(z);
            ++counter;
        }
        if (d > mdif) {
            mdif = d;
            imdif = i;
        }
        yf[i] = z;
    }
    if (counter > 0) adif /= counter;
}

}  // namespace

const char* FitWarningName(TFitWarning w)
{
    return w == TFitWarning::NumberExceeded ? "FitMath_NumberExceeded" : "FitMath_NotEnoughData";
}

void GetDimension(std::uint8_t Formel, int& npar)
{
    const Formula* f = Find(Formel);
    npar = f ? f->count : 0;
}

void GetTerms(std::uint8_t Formel, int& npar, TTermArray& term)
{
    term.clear();
    const Formula* f = Find(Formel);
    if (!f) {
        npar = 1;
        term.append(QStringLiteral("Numer exceeded"));
        return;
    }
    npar = f->count;
    for (int k = 0; k < f->count; ++k) term.append(QString::fromLatin1(TermName[f->terms[k]]));
}

void GetResultArray(std::uint8_t Formel, double z, int& npar, TCoefficientArray& phi)
{
    const Formula* f = Find(Formel);
    if (!f) return;
    npar = f->count;
    phi.resize(f->count);
    Basis(*f, z, phi.data());
}

void Formeln(std::uint8_t Formel, double z, std::span<double> phi)
{
    if (phi.empty()) return;
    phi[0] = 0;
    const Formula* f = Find(Formel);
    // phi needs count + 1 elements because the values start at index 1; a shorter one gets only
    // phi[0] = 0.
    if (f && phi.size() > f->count) Basis(*f, z, phi.data() + 1);
}

double FormulaValue(std::uint8_t Formel, double x, std::span<const double> c)
{
    const Formula* f = Find(Formel);
    if (!f || c.size() < f->count) return 0;
    // Formula 2 with c = 1, 2, 3 at x = 2 gives 1*1 + 2*2 + 3*4 = 17. Surplus coefficients are
    // ignored.
    double phi[MaxTerms];
    Basis(*f, x, phi);
    double s = 0;
    for (int k = 0; k < f->count; ++k) s += c[k] * phi[k];
    return s;
}

bool HasValueAt(std::uint8_t Formel, double x, std::span<const double> c)
{
    const Formula* f = Find(Formel);
    if (!f || c.size() < f->count) return false;
    // A zero coefficient cancels its term, so formula 20 with c[2] = 0 counts as having a value at
    // x = 0.
    for (int k = 0; k < f->count; ++k)
        if (c[k] != 0 && !TermDefined(f->terms[k], x)) return false;
    return true;
}

void Fit(std::span<const double> x1, std::span<const double> y1, int ia, int ie, std::uint8_t formel,
         TMyDoubleArray& yf, double& adif, double& mdif, int& imdif, int& npar, TCoefficientArray& ci, TTermArray& term,
         bool dofit, bool& io, const TFitNotifier& notify)
{
    if (!NumberKnown(formel, io, notify)) return;
    // The range is checked before anything is sized by it.
    const std::int64_t count = PointCount(ia, ie);
    const bool inside = RangeInside(x1, y1, ia, ie);
    GetTerms(formel, npar, term);

    // A fit needs more points than coefficients: formula 1 with its 2 terms needs at least 3. A
    // reversed range gives a count below 1 and fails here too.
    if (dofit && (npar >= count || !inside)) {
        Notify(notify, TFitWarning::NotEnoughData);
        imdif = PastEnd(ie);
        mdif = 0;
        ci.clear();
        yf.clear();
        io = false;
        return;
    }

    if (!dofit) {
        yf.clear();
        if (count > 0 && !inside) {  // nothing to read: no values
            io = false;
            return;
        }
        const int anz = static_cast<int>(std::max<std::int64_t>(count, 0));
        yf.assign(static_cast<std::size_t>(anz), 0.0);
        if (ci.size() < static_cast<std::size_t>(npar)) return;
        for (int i = 0; i < anz; ++i) yf[i] = FormulaValue(formel, x1[ia + i], ci);
        return;
    }

    const int anz = static_cast<int>(count);
    SolveLeastSquares(x1, y1, ia, anz, formel, npar, ci);
    Deviations(x1, y1, ia, anz, formel, ci, true, yf, adif, mdif, imdif);
    // A failed solve left all coefficients 0. A fit whose coefficients are all within 1e-32 of
    // zero, as for y = 0 throughout, also counts as failed.
    io = AnyNonZero(ci);
}

void FitArray(std::span<const double> x1, std::span<const double> y1, int ia, int ie, std::uint8_t formel,
              TMyDoubleArray& yf, double& adif, double& mdif, int& imdif, int& npar, TCoefficientArray& ci, bool& io,
              const TFitNotifier& notify)
{
    if (!NumberKnown(formel, io, notify)) return;
    GetDimension(formel, npar);
    // PointCount works in 64 bits, so the int arithmetic for anz is reached only once the range is
    // known to lie in the data.
    if (npar >= PointCount(ia, ie) || !RangeInside(x1, y1, ia, ie)) {
        Notify(notify, TFitWarning::NotEnoughData);
        io = false;
        imdif = PastEnd(ie);
        mdif = 0;
        return;
    }
    const int anz = ie - ia + 1;

    SolveLeastSquares(x1, y1, ia, anz, formel, npar, ci);
    Deviations(x1, y1, ia, anz, formel, ci, false, yf, adif, mdif, imdif);
    io = AnyNonZero(ci);
}

// A Cholesky decomposition with signs, run in place on the upper triangle of m; the lower triangle
// is not read. For npar = 1 with m[1][1] = 4 and right side 8, the pivot becomes 2, the right side
// 8 / 2 = 4 and a[1][1] = 4 / 2 = 2.
bool Rechnung1(int npar, std::vector<std::vector<double>>& m, std::vector<std::vector<double>>& a)
{
    if (npar < 1) return false;
    const int last = 2 * npar + 1;
    std::vector<double> d(npar + 1, 1.0);  // sign of each row's pivot
    for (int i = 1; i <= npar; ++i) {
        d[i] = 1;
        double s = m[i][i];
        for (int k = 1; k < i; ++k) s -= d[k] * m[k][i] * m[k][i];
        // Rounding can turn a small pivot sum negative; the root is taken of its size and d keeps
        // the sign, which later rows need in their sums.
        if (s < 0) {
            s = -s;
            d[i] = -1;
        }
        // A zero pivot in any row means a singular normal matrix; going on would divide by it
        // later or solve with an unreduced row.
        if (!(s > 1e-32) || !std::isfinite(s)) return false;
        m[i][i] = std::sqrt(s);
        // Running on to the last column applies the forward elimination to the right side and the
        // unit matrix in the same pass.
        for (int j = i + 1; j <= last; ++j) {
            double t = m[i][j];
            for (int k = 1; k < i; ++k) t -= d[k] * m[k][i] * m[k][j];
            if (d[i] < 0) t = -t;
            m[i][j] = t / m[i][i];
        }
    }
    // Column 1 of a becomes the solution, columns 2..npar+1 the inverse of the normal matrix. Rows
    // go from the bottom up because each needs the a values of the rows below it.
    for (int j = 1; j <= npar + 1; ++j)
        for (int i = npar; i >= 1; --i) {
            double t = m[i][npar + j];
            for (int k = i + 1; k <= npar; ++k) t -= a[k][j] * m[i][k];
            a[i][j] = t / m[i][i];
        }
    return true;
}

// Gauss-Jordan elimination in which the inverse grows in the place of the matrix. For {{0, 1}, {2,
// 0}} the first pivot is the 2; rows 0 and 1 swap, elimination gives {{0.5, 0}, {0, 1}}, and the
// closing column swap yields {{0, 0.5}, {1, 0}}.
void InvertMatrix(Matrix& a, int n, bool& Richtig)
{
    Richtig = true;
    if (n < 1 || n > 6) {
        Richtig = false;
        return;
    }
    int ipiv[6] = {0, 0, 0, 0, 0, 0};
    int indr[6] = {0, 0, 0, 0, 0, 0}, indc[6] = {0, 0, 0, 0, 0, 0};
    for (int pass = 0; pass < n; ++pass) {
        // With >= a block of zeros still yields a candidate, whose pivot then fails the 1e-9 test
        // below.
        double big = 0;
        int r = -1, q = -1;
        for (int j = 0; j < n; ++j) {
            if (ipiv[j] == 1) continue;
            for (int k = 0; k < n; ++k)
                if (ipiv[k] != 1 && std::fabs(a[j][k]) >= big) {
                    big = std::fabs(a[j][k]);
                    r = j;
                    q = k;
                }
        }
        if (r < 0) {  // only NaN left
            Richtig = false;
            indr[pass] = indc[pass] = 0;
            continue;
        }
        ++ipiv[q];
        if (r != q)
            for (int l = 0; l < n; ++l) std::swap(a[r][l], a[q][l]);
        indr[pass] = r;
        indc[pass] = q;
        if (std::fabs(a[q][q]) > 1e-9) {
            const double p = a[q][q];
            // Putting 1 here before the division leaves 1 / p, the start of the inverse's column
            // q: a pivot of 4 becomes 0.25. The 0 set in the other rows serves the same end.
            a[q][q] = 1;
            for (int l = 0; l < n; ++l) a[q][l] /= p;
            for (int l = 0; l < n; ++l) {
                if (l == q) continue;
                const double t = a[l][q];
                a[l][q] = 0;
                for (int k = 0; k < n; ++k) a[l][k] -= a[q][k] * t;
            }
        } else {
            Richtig = false;
        }
    }
    // Each row swap on the way left the inverse with two columns exchanged; undoing them last to
    // first restores the order.
    if (Richtig)
        for (int pass = n - 1; pass >= 0; --pass)
            if (indr[pass] != indc[pass])
                for (int k = 0; k < n; ++k) std::swap(a[k][indr[pass]], a[k][indc[pass]]);
}

}  // namespace FitMath
