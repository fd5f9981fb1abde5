/*
 * Interpolates points by a cubic spline with given second derivatives at both end knots, and
 * samples it as a curve. Cub_coeff sets up the equations for the second derivatives at the inner
 * knots, lets TriDiag solve them and turns the result into one cubic per interval. Cub_Spline then
 * picks the interval through Intervall and evaluates it, so it needs the coefficients and knots of
 * the same successful Cub_coeff call. Knots and coefficients count from 1; ShowSplineCurve shifts
 * its 0-based input to match.
 */
#include "CubicSpline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FitMath {

namespace {

bool Holds(const std::vector<double>& v, int n) { return n >= 0 && v.size() >= static_cast<std::size_t>(n); }

}  // namespace

double Diff(const std::vector<double>& x1, int i) { return x1[i + 1] - x1[i]; }

// Returns 0 left of the first knot or for NaN, and n from the last knot on. With knots 0, 1, 2, x
// = 1 gives 2: a knot belongs to the interval on its right.
int Intervall(int n, const std::vector<double>& x1, double x)
{
    const int top = std::min(n, static_cast<int>(x1.size()) - 1);
    if (top < 1 || !(x >= x1[1])) return 0;
    // The knots increase: the count of knots at or left of x, found by bisection.
    return static_cast<int>(std::upper_bound(x1.begin() + 1, x1.begin() + top + 1, x) - (x1.begin() + 1));
}

// Solves a symmetric tridiagonal system for rows n..m by elimination and back substitution;
// udiag[i] couples rows i − 1 and i. Only w[n..m] is written, and only on success, so Cub_coeff's
// end values in M survive.
bool TriDiag(int n, int m, const std::vector<double>& udiag, const std::vector<double>& diag,
             const std::vector<double>& right, std::vector<double>& w)
{
    if (m < n) return true;
    std::vector<double> v(static_cast<std::size_t>(m) + 1, 0.0), t(static_cast<std::size_t>(m) + 1, 0.0);
    double p = diag[n];
    // The negated comparison also catches a NaN pivot.
    if (!(std::fabs(p) > 0) || !std::isfinite(p)) return false;
    t[n] = right[n] / p;
    for (int i = n + 1; i <= m; ++i) {
        v[i] = udiag[i] / p;
        p = diag[i] - udiag[i] * v[i];
        if (!(std::fabs(p) > 0) || !std::isfinite(p)) return false;
        t[i] = (right[i] - udiag[i] * t[i - 1]) / p;
    }
    for (int i = m - 1; i >= n; --i) t[i] -= v[i + 1] * t[i + 1];
    for (int i = n; i <= m; ++i) w[i] = t[i];
    return true;
}

bool Cub_coeff(int n, const std::vector<double>& x1, const std::vector<double>& y1, std::vector<double>& A,
               std::vector<double>& B, std::vector<double>& C, std::vector<double>& D, double M1, double Mn)
{
    if (n < 3 || !Holds(x1, n + 1) || !Holds(y1, n + 1) || !std::isfinite(M1) || !std::isfinite(Mn)) return false;
    for (int i = 1; i < n; ++i)
        if (!(Diff(x1, i) > 0))  // equal, falling or NaN abscissae
            return false;

    std::vector<double> M(n + 1, 0.0), udiag(n + 1, 0.0), diag(n + 1, 0.0), right(n + 1, 0.0);
    auto h = [&](int i) { return Diff(x1, i); };
    auto dy = [&](int i) { return y1[i + 1] - y1[i]; };
    M[1] = M1;
    M[n] = Mn;
    for (int i = 2; i <= n - 1; ++i) {
        diag[i] = 2 * (h(i - 1) + h(i));
        udiag[i] = h(i - 1);
        right[i] = 6 * (dy(i) / h(i) - dy(i - 1) / h(i - 1));
    }
    // The end values are known, so their terms move to the right side. For n = 3 both corrections
    // hit the single row 2.
    right[2] -= h(1) * M[1];
    right[n - 1] -= h(n - 1) * M[n];
    if (!TriDiag(2, n - 1, udiag, diag, right, M)) return false;

    const auto size = static_cast<std::size_t>(n) + 1;
    for (auto* v : {&A, &B, &C})
        if (v->size() < size) v->resize(size);
    // The outputs change only from here on, after every check has passed.
    D = y1;
    for (int i = 1; i <= n - 1; ++i) {
        A[i] = (M[i + 1] - M[i]) / 6 / h(i);
        B[i] = M[i] / 2;
        C[i] = dy(i) / h(i) - h(i) * (M[i + 1] + 2 * M[i]) / 6;
    }
    return true;
}

double Cub_Spline(int n, const std::vector<double>& A, const std::vector<double>& B, const std::vector<double>& C,
                  const std::vector<double>& D, const std::vector<double>& x1, double x)
{
    if (n < 2 || !Holds(A, n) || !Holds(B, n) || !Holds(C, n) || !Holds(D, n + 1) || !Holds(x1, n + 1))
        return std::numeric_limits<double>::quiet_NaN();
    const int i = Intervall(n, x1, x);
    if (i == 0) return D[1] + (x - x1[1]) * C[1];
    // Beyond the last knot the curve continues as a straight line with the last cubic's end slope.
    if (i == n) {
        const double h = x1[n] - x1[n - 1];
        return D[n] + (x - x1[n]) * (C[n - 1] + 2 * B[n - 1] * h + 3 * A[n - 1] * h * h);
    }
    const double u = x - x1[i];
    return D[i] + u * (C[i] + u * (B[i] + u * A[i]));
}

bool ShowSplineCurve(int Points, std::span<const double> dataX, std::span<const double> dataY,
                     std::vector<double>& fitX, std::vector<double>& fitY)
{
    fitX.clear();
    fitY.clear();
    const int n = static_cast<int>(dataX.size());
    if (dataY.size() != dataX.size()) return false;
    std::vector<double> x(n + 1, 0.0), y(n + 1, 0.0), A, B, C, D;
    for (int k = 1; k <= n; ++k) {
        x[k] = dataX[k - 1];
        y[k] = dataY[k - 1];
    }
    if (!Cub_coeff(n, x, y, A, B, C, D)) return false;
    const double span = dataX[n - 1] - dataX[0];
    if (!(span > 0)) return false;
    for (int i = 1; i <= n - 1; ++i) {
        const double width = dataX[i] - dataX[i - 1];
        // Steps follow the interval's share of the span, but at least 10: with Points = 20, a
        // quarter of the span gives 5, raised to 10.
        const int k = std::max(10, static_cast<int>(std::nearbyint(width / span * Points)));
        const double step = width / k;
        for (int j = 0; j < k; ++j) {
            const double xs = dataX[i - 1] + j * step;
            fitX.push_back(xs);
            fitY.push_back(Cub_Spline(n, A, B, C, D, x, xs));
        }
    }
    // The loops leave out each interval's right end, so the last knot is added once here.
    fitX.push_back(dataX[n - 1]);
    fitY.push_back(Cub_Spline(n, A, B, C, D, x, dataX[n - 1]));
    return true;
}

}  // namespace FitMath
