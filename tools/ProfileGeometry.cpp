#include "ProfileGeometry.h"

#include "CubicSpline.h"
#include "FitMath.h"
#include "NumberFormat.h"
#include "RessourceStringUnit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Profile {

namespace {

using Tensoria::Status;
using Tensoria::StatusCode;

// Height of the polyline through points j and j + 1 at xv.
double Interpolate(std::span<const double> x, std::span<const double> y, int j, double xv)
{
    const double dx = x[j + 1] - x[j];
    return dx > 1e-5 ? y[j] + (y[j + 1] - y[j]) / dx * (xv - x[j]) : y[j];
}

struct Window {
    int ia = 0, ie = 0;
};

// The points within a contact radius either side of c, at least three; ie advances only while
// below advanceBelow.
Window WindowAround(std::span<const double> x, int c, double a, int advanceBelow)
{
    const int n = static_cast<int>(x.size());
    Window w{c, c};
    if (w.ia > 0) do
            --w.ia;
        while (!(x[w.ia] <= x[c] - a || w.ia == 0));
    if (w.ie < advanceBelow) do
            ++w.ie;
        while (!((w.ie - w.ia > 1 && x[w.ie] >= x[c] + a) || w.ie == n - 1));
    if (w.ie == n - 1)
        while (w.ie - w.ia < 2 && w.ia > 0) --w.ia;
    return w;
}

// Units in the last place of the heights that the least-squares fit may lose (its normal equations
// square the condition of the window's powers).
constexpr double RoundOffUlps = 1e4;

// Profile points the fit spline takes beyond its window on each side, where the profile has them.
constexpr int SplineMargin = 3;

// Second derivative of the parabola through knots j, j + 1 and j + 2 (1-based), the end curvature
// of the fit spline; 0 (a natural end) where two of them lie closer than a hundredth of their span.
double EndCurvature(const std::vector<double>& x, const std::vector<double>& y, int j)
{
    const double h1 = x[j + 1] - x[j], h2 = x[j + 2] - x[j + 1];
    if (!(h1 > 0.01 * (h1 + h2)) || !(h2 > 0.01 * (h1 + h2))) return 0;
    const double m = 2 * ((y[j + 2] - y[j + 1]) / h2 - (y[j + 1] - y[j]) / h1) / (h1 + h2);
    return std::isfinite(m) ? m : 0;
}

// Value of the polynomial c0 + c1 u + c2 u^2 + ... at u.
double PolyValue(const FitMath::TCoefficientArray& c, double u)
{
    double v = 0;
    for (std::size_t k = c.size(); k-- > 0;) v = v * u + c[k];
    return v;
}

}  // namespace

Status SphereShapeCalculation(std::span<const double> x, std::span<const double> y, int iPos, double R, double a,
                              TArc& arc)
{
    arc.x.clear();
    arc.y.clear();
    arc.maxh = 0;
    if (x.size() != y.size() || iPos < 0 || iPos >= static_cast<int>(x.size()))
        return Status::Failure(StatusCode::BadInput);
    const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
    const double ymin = *lo;
    arc.maxh = std::abs(*hi - *lo);
    const double dx = 1.5 * a / 100;
    const double x0 = x[iPos], h0 = y[iPos];
    arc.x.reserve(201);
    arc.y.reserve(201);
    for (int i = -100; i <= 100; ++i) {
        const double xs = i * dx;
        const double ys = R - std::sqrt(R * R - xs * xs) + h0;
        if (ys < ymin + 1.5 * arc.maxh) {
            arc.x.push_back(x0 + xs);
            arc.y.push_back(ys);
        }
    }
    return Status::Success();
}

Status SurfaceRadiusCalculation(std::span<const double> x, std::span<const double> y, int iPos, double R, double a,
                                double F, TPointGeometry& g)
{
    g = TPointGeometry{};
    const int n = static_cast<int>(x.size());
    if (static_cast<int>(y.size()) != n || n < MinProfilePoints || iPos <= 0 || iPos >= n - 1 || !(R > 0) || !(a > 0) ||
        !std::isfinite(R) || !std::isfinite(a) || !std::isfinite(F))
        return Status::Failure(StatusCode::BadInput);
    g.ic = iPos;
    SphereShapeCalculation(x, y, iPos, R, a, g.arc);
    std::vector<double>& SX = g.arc.x;
    std::vector<double>& SY = g.arc.y;
    const int m = static_cast<int>(SX.size());
    // A profile of constant height leaves no arc to rest on it.
    if (m == 0) return Status::Failure(StatusCode::NoConvergence);
    const double ymin = *std::min_element(y.begin(), y.end());
    const auto [slo, shi] = std::minmax_element(SY.begin(), SY.end());
    const double span = *shi - *slo;

    // Coarse contact: the profile point deepest above the arc, or the foot of a wall.
    Window w = WindowAround(x, iPos, a, n - 1);
    double dmin = 0;
    int k = 0;
    int ic = iPos;
    for (int i = w.ia; i <= w.ie; ++i) {
        if (k < m - 1) do
                ++k;
            while (k < m - 1 && SX[k] < x[i]);
        if (y[i] < SY[k]) continue;
        if (i < n - 1 && y[i + 1] - y[i] >= span) {
            const double xr = SX[m - 1];
            dmin = Interpolate(x, y, i, xr) - SY[m - 1];
            if (xr - x[i] > 1.2 * (x[i + 1] - xr)) {
                ic = i + 1;
                dmin = 0;
            } else {
                ic = i;
            }
            break;
        }
        const double d = y[i] - SY[k];
        if (d >= dmin || d == 0) {
            dmin = d;
            if (k != m - 1) ic = i;
        }
    }

    // Refinement: the largest rise of the profile polyline above each arc sample.
    double xc = x[ic], yc = y[ic];
    double lift = dmin;
    if (ic > 0 && ic < n - 2) {
        double dmax = 0;
        const int centre = (m - 1) / 2;
        const int nl = ic < iPos ? 1 : 0;
        const int base = ic - 1 + nl;
        for (int s = centre - 1; s >= 0; --s) {
            const double xs = SX[s];
            int j = 0;
            if (x[base] > xs) do
                    ++j;
                while (!(ic - nl - j <= 0 || xs >= x[base - j]));
            const int p = std::clamp(base - j, 0, n - 2);
            const double yl = Interpolate(x, y, p, xs);
            if (yl > SY[s] && yl - SY[s] > dmax) {
                dmax = yl - SY[s];
                xc = xs;
                yc = yl;
            }
        }
        const int nr = ic > iPos ? 1 : 0;
        int e = ic - nr;
        do ++e;
        while (!(x[e] > SX[m - 1] || e >= n - 2));
        const int b = ic + 1 - nr;
        for (int s = centre + 1; s < m; ++s) {
            const double xs = SX[s];
            int j = 0;
            if (xs > x[b] && ic + 2 - nr < n - 2) do
                    ++j;
                while (!(x[b + j] >= xs || ic + 2 - nr + j >= n - 2));
            const int p = ic - nr + j;
            const double yl = Interpolate(x, y, p, xs);
            if (yl > SY[s] && yl - SY[s] > dmax && p + 1 <= e) {
                dmax = yl - SY[s];
                xc = xs;
                yc = yl;
            }
        }
        lift = dmax;
    }
    for (double& v : SY) v += lift;
    g.xc = xc;
    g.yc = yc;

    // The profile point nearest the contact.
    const int lo = w.ia > 4 ? 5 : w.ia;
    const int hi = w.ie < n - 6 ? 5 : n - 1 - w.ie;
    ic = w.ia;
    double best = 1e12;
    for (int i = w.ia - lo; i <= w.ie + hi; ++i) {
        const double d2 = (x[i] - xc) * (x[i] - xc) + (y[i] - yc) * (y[i] - yc);
        if (d2 < best) {
            best = d2;
            ic = i;
        }
    }
    g.ic = ic;

    // Fit window around the contact, at least four points.
    if (ic != iPos) w = WindowAround(x, ic, a, n - 2);
    int nw = w.ie - w.ia + 1;
    if (nw < 4) {
        if (w.ie < n - 6) do
                ++w.ie;
            while (!(w.ie - w.ia == 3 || w.ie == n - 1));
        else
            while (w.ie - w.ia < 3 && w.ia > 0) --w.ia;
        nw = w.ie - w.ia + 1;
    }

    // Fit points: the profile points themselves, or seven samples of a spline through them.
    std::vector<double> XW, YW;
    double x1 = 0, x2 = 0;
    if (nw >= 7) {
        XW.assign(x.begin() + w.ia, x.begin() + w.ie + 1);
        YW.assign(y.begin() + w.ia, y.begin() + w.ie + 1);
        x1 = x[w.ia];
        x2 = x[w.ie];
    } else {
        // The spline runs through the window's points and a few beyond it on each side, and its
        // ends bend as the profile's end points do: at the contact it follows the profile's own
        // curvature, not the straight ends of a natural spline through the window alone.
        const int ka = std::max(0, w.ia - SplineMargin), ke = std::min(n - 1, w.ie + SplineMargin);
        const int nk = ke - ka + 1;
        std::vector<double> tXW(nk + 1, 0.0), tYW(nk + 1, 0.0), sA, sB, sC, sD;
        for (int j = 1; j <= nk; ++j) {
            tXW[j] = x[ka + j - 1];
            tYW[j] = y[ka + j - 1];
            if (j >= 2 && tXW[j] - tXW[j - 1] < 1e-6) tXW[j] = tXW[j - 1] + 1e-6;
        }
        if (!FitMath::Cub_coeff(nk, tXW, tYW, sA, sB, sC, sD, EndCurvature(tXW, tYW, 1), EndCurvature(tXW, tYW, nk - 2)))
            return Status::Failure(StatusCode::NoConvergence);
        const double wide = ic == iPos ? 2.4 * a : 1.5 * a;
        if (w.ia == 0 && ic <= 1) {
            x1 = x[0];
            x2 = x[ic + 1];
            if (x2 - x1 < wide) x2 = x1 + wide;
        } else if (w.ie >= n - 2 && ic >= n - 3) {
            x1 = x[ic - 1];
            x2 = x[n - 1];
            if (x2 - x1 < wide) x1 = x2 - wide;
        } else {
            // As wide as the point's samples reach (at least 2.4 contact radii), and centred on the
            // contact: a window reaching further on one side sees the curvature of another place.
            const double left = ic < iPos ? x[ic - 1] : (x[ic - 1] + x[ic]) / 2;
            const double right = ic > iPos ? x[ic + 1] : (x[ic] + x[ic + 1]) / 2;
            const double half = std::max(right - left, 2.4 * a) / 2;
            x1 = xc - half;
            x2 = xc + half;
        }
        // Within the knots: beyond them the spline goes on straight.
        if (x1 < tXW[1]) {
            x2 = std::min(x2 + tXW[1] - x1, tXW[nk]);
            x1 = tXW[1];
        }
        if (x2 > tXW[nk]) {
            x1 = std::max(x1 - (x2 - tXW[nk]), tXW[1]);
            x2 = tXW[nk];
        }
        XW.resize(7);
        YW.resize(7);
        for (int i = 0; i <= 6; ++i) {
            XW[i] = x1 + i * (x2 - x1) / 6;
            YW[i] = FitMath::Cub_Spline(nk, sA, sB, sC, sD, tXW, XW[i]);
        }
        nw = 7;
    }

    // Quadratic and cubic least squares about the contact abscissa (the same polynomial as in
    // absolute distances, without the loss of digits far from the origin).
    for (double& v : XW) v -= xc;
    FitMath::TMyDoubleArray yf;
    FitMath::TCoefficientArray c3, c2;
    double adif = 0, mdif3 = 0, mdif2 = 0;
    int imdif = 0, npar = 0;
    bool io3 = false, io2 = false;
    FitMath::FitArray(XW, YW, 0, nw - 1, 3, yf, adif, mdif3, imdif, npar, c3, io3);
    FitMath::FitArray(XW, YW, 0, nw - 1, 2, yf, adif, mdif2, imdif, npar, c2, io2);
    const bool cubic = mdif2 > mdif3;
    const FitMath::TCoefficientArray& c = cubic ? c3 : c2;
    if (!(cubic ? io3 : io2) || c.size() < 3) return Status::Failure(StatusCode::NoConvergence);
    // What the arithmetic of the fit cannot resolve is none: the heights carry round-off relative
    // to their own size, so a slope or a curvature below that resolution over the fit window's
    // half-width (a symmetric crest, a straight stretch) is 0, not a number of the order 1e-18.
    double heights = 0, half = 0;
    for (int i = 0; i < nw; ++i) {
        heights = std::max(heights, std::abs(YW[i]));
        half = std::max(half, std::abs(XW[i]));
    }
    const double resolution = RoundOffUlps * std::numeric_limits<double>::epsilon() * heights;
    const double s = std::abs(c[1]) * half <= resolution ? 0.0 : c[1];
    const double B = std::abs(2 * c[2]) * half * half <= resolution ? 0.0 : 2 * c[2];

    // Curvature, surface and effective radius.
    g.Anstieg = s;
    const double K = B / std::pow(1 + s * s, 1.5);
    g.Kruemmung = K;
    double Rsurf = K != 0 ? -1 / K : std::numeric_limits<double>::infinity();
    if (!std::isfinite(Rsurf)) Rsurf = std::numeric_limits<double>::infinity();
    if (K > 0 && std::abs(Rsurf) < 1.05 * R) Rsurf = 1.05 * R;
    g.Rsurf = Rsurf;
    g.Reff = std::isfinite(Rsurf) ? R * Rsurf / (R + Rsurf) : R;
    g.SmallRadius = K > 0 && std::abs(Rsurf) < 1.1 * R;

    // Split of the load by the slope: a slope of magnitude 1 or more carries no lateral part.
    if (F == 0) {
        g.Ft = 0;
        g.Fn = 0;
    } else if (std::abs(s) < 1) {
        g.Ft = F * s;
        g.Fn = std::copysign(std::sqrt(F * F - g.Ft * g.Ft), F);
    } else {
        g.Ft = 0;
        g.Fn = F;
    }
    g.Ratio = g.Fn != 0 ? g.Ft / g.Fn : 0;

    // The drawn fit, normal and circle.
    const double h = span;
    g.normalX = {xc, K < 0 ? xc + h * s : xc - h * s};
    g.normalY = {yc, K < 0 ? yc - h : yc + h};
    g.fitX.resize(101);
    g.fitY.resize(101);
    for (int i = 0; i <= 100; ++i) {
        g.fitX[i] = x1 + i * (x2 - x1) / 100;
        g.fitY[i] = PolyValue(c, g.fitX[i] - xc);
    }
    if (std::isfinite(Rsurf) && yc < ymin + 1.5 * g.arc.maxh) {
        const double dx = 1.5 * a / 100;
        for (int i = -100; i <= 100; ++i) {
            const double xx = i * dx;
            if (!(std::abs(xx) < std::abs(Rsurf))) continue;
            const double r2 = Rsurf * Rsurf - xx * xx;
            double hc = r2 > 1e-8 ? std::abs(Rsurf) - std::sqrt(r2) : std::abs(Rsurf);
            if (K < 0) hc = -hc;
            g.circleX.push_back(xc + xx);
            g.circleY.push_back(yc + hc);
        }
    }
    return Status::Success(1);
}

QStringList PointText(int iPos, double position, const TPointGeometry& g, const TTextUnits& units,
                      QChar decimalSeparator)
{
    namespace R = RessourceStringUnit;
    // A number is rounded to `precision` significant digits; its integer digits are all written,
    // as lengths and forces are (40000 nm, not 4E4 nm).
    const auto num = [&](double v, int precision) {
        if (std::isfinite(v) && std::abs(v) >= 1) {
            const double scale = std::pow(10.0, std::floor(std::log10(std::abs(v))) + 1 - precision);
            const double rounded = std::round(v / scale) * scale;
            const int digits = int(std::floor(std::log10(std::abs(rounded)))) + 1;
            if (digits > precision && digits <= 15)
                return NumberFormat::FormatGeneral(rounded, digits, 0, decimalSeparator);
        }
        return NumberFormat::FormatGeneral(v, precision, 0, decimalSeparator);
    };
    const auto length = [&](double v) { return num(v * units.length, 4) + units.lengthName; };
    const auto force = [&](double v) { return num(v * units.force, 4) + units.forceName; };
    const QString tab(u'\t');
    QStringList lines{
        R::Profile_Point + tab + QString::number(iPos + 1),
        R::Profile_Pos + tab + length(position),
        R::Profile_Sradius + tab + (std::isfinite(g.Rsurf) ? length(g.Rsurf) : R::Main_Infinite),
        R::Profile_Eradius + tab + length(g.Reff),
        R::Profile_Flat + tab + force(g.Ft),
        R::Profile_Fnor + tab + force(g.Fn),
        R::Profile_Ratio + tab + num(g.Ratio, 3),
    };
    if (g.SmallRadius) lines << R::Profile_SmallRadius;
    return lines;
}

}  // namespace Profile
