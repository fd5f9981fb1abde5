// Surface compliance of the layer system under a Hertz pressure of unit force.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "GaussLegendre.h"

#include "MultilayerContact.h"
#include "MultilayerSetup.h"

namespace Multilayer {

namespace {

// Sums image series into the centre and edge displacements under a Hertz pressure of unit force,
// and their derivatives by contact radius. A walk over the set-up's series hands signed weights
// and effective depths to closed-form kernels, either term by term or through a prepared list that
// many radii can share. Sums that cancel to rounding residue are flushed before the indenter's own
// compliance is added. The impact work integrates contact force times approach rate over these
// values. Overloads without a set-up work on the current one.
constexpr double pi = std::numbers::pi;

// Contact-geometry lengths l1 ≤ a ≤ l2 of the point (r, z) for contact radius a.
void Lcalc(double z, double a, double r, double& l1, double& l2)
{
    // At the surface the two roots reduce to min(a, r) and max(a, r), so they are set directly: a
    // = 3, r = 5 gives l1 = 3, l2 = 5.
    if (z < 1.1e-5) {
        l1 = r > a ? a : r;
        l2 = r > a ? r : a;
    } else {
        const double P = std::sqrt((r + a) * (r + a) + z * z);
        const double M = std::sqrt((r - a) * (r - a) + z * z);
        l1 = (P - M) / 2;
        l2 = (P + M) / 2;
    }
    // On the axis P equals M and l1 would be 0. The floor on l2 also keeps the quotient a / l2 in
    // the kernel finite.
    if (std::fabs(l1) < 1e-16) l1 = 1e-16;
    if (std::fabs(l2) < 1e-16) l2 = 1e-16;
}

// Visits every image term of a point on the surface (layer 1, depth 0) with its signed weight
// ±(mn/Gn)·c and its effective depth in µm; `direct` marks the terms that cross no interface.
template <class Visit>
void ForEachSurfaceTerm(const Setup& st, Visit&& visit)
{
    if (!st.series) return;
    const SeriesData& S = st.S();
    const int lay = st.lay, l1max = S.l1max;
    const double ifak = st.ifak;
    const auto &G1 = S.G1, &G2 = S.G2, &m1 = S.m1, &m2 = S.m2, &h = st.h;
    const auto &cp1 = S.cp1, &cp2 = S.cp2, &cm1 = S.cm1, &cm2 = S.cm2;
    // The layer formulas below cover one to three coatings; for other counts or short arrays
    // nothing is visited and the sums stay 0.
    if (lay < 1 || lay > 3 || G1.size() < std::size_t(lay) + 1 || h.size() < std::size_t(lay) + 2) return;
    double th[3] = {};
    for (int n = 0; n < lay; ++n) th[n] = (h[n + 1] - h[n]) * ifak;
    const auto run = [&](const ImageArray& arr, bool up, bool pot1) {
        if (arr.size() < 2) return;
        const double G = pot1 ? G1[0] : G2[0];
        const double w = (up ? -1.0 : 1.0) * (pot1 ? m1[0] : m2[0]) / G;
        // Upward images start one top-layer thickness deep, scaled by the constant of their own
        // potential.
        const double z0 = up ? th[0] / G : 0.0;
        for (const ImageTerm& t : arr[1]) {
            if (!(std::fabs(t.value) > 1e-14)) continue;
            // With one coating, downward images have even l1 and upward ones odd, cut so that they
            // pair up: l1max = 5 keeps 0 and 2 downward, 1 and 3 upward.
            if (lay == 1 && (up ? (t.l1 % 2 != 1 || t.l1 >= l1max) : (t.l1 % 2 != 0 || t.l1 + 1 >= l1max)))
                continue;
            // Of the l1 passes through the layer, k1 are scaled by 1/G1 and the rest by 1/G2:
            // thickness 2, G1 = 1, G2 = 2, l1 = 2, k1 = 1 gives 2·(1 + 0.5) = 3. This S hides the
            // series data above.
            double S = th[0] * (t.k1 / G1[0] + (t.l1 - t.k1) / G2[0]);
            if (lay >= 2) S += th[1] * (t.k2 / G1[1] + (t.l2 - t.k2) / G2[1]);
            if (lay == 3) S += th[2] * (t.k3 / G1[2] + (t.l3 - t.k3) / G2[2]);
            visit(w * t.value, z0 + S, !up && t.l1 == 0 && t.l2 == 0 && t.l3 == 0);
        }
    };
    run(cp1, false, true);
    run(cp2, false, false);
    run(cm1, true, true);
    run(cm2, true, false);
}

// Flushes a sum to 0 when it is below 1e-6 of its direct terms: rounding residue of a
// cancelling series, whatever the size of the contact.
double Flush(double sum, double direct) { return std::fabs(sum) < 1e-6 * std::fabs(direct) ? 0.0 : sum; }

// Indenter compliance (1 − ν²)/E, µm²/N.
double IndenterCompliance(const Setup& st) { return (1 - st.ni * st.ni) / st.Ei; }

}  // namespace

// Surface check: at z = 0 the bracket gives 3π/(4a) on the axis and 3π/(8a) at r = a, the same 2:1
// ratio as the indenter terms 0.75/a and 0.375/a.
double phidzhelp0(double z, double a, double r)
{
    double lc1, lc2;
    Lcalc(z, a, r, lc1, lc2);
    const double a2 = a * a;
    const double lc12 = lc1 * lc1, lc22 = lc2 * lc2;
    // Rounding can bring l2 slightly below a, or a / l2 slightly above 1; the two thresholds keep
    // the root and the arcsine from returning NaN.
    const double hi1 = lc22 - a2 > 1e-14 ? std::sqrt(lc22 - a2) : 0.0;
    const double hi2 = a / lc2 < 0.999999 ? std::asin(a / lc2) : pi / 2;
    return 3 / (4 * a * a2) * ((2 * a2 + 2 * z * z - r * r) * hi2 - (2 * a2 - 3 * lc12) / a * hi1);
}

// Derivative by a of phidzhelp0 on the axis; it tends to −3π/(4a²) as z goes to 0.
double wg0dahelp(double z, double a)
{
    if (std::fabs(a) < 1e-16) return 0;
    if (std::fabs(z) < 1e-6) z = 1e-6;
    const double a2 = a * a, z2 = z * z;
    const double s = std::sqrt(a2 + z2);
    const double hi = a / s < 0.999999 ? std::asin(a / s) : pi / 2;
    const double hi1 = std::sqrt(z2 / (a2 + z2));
    return (6 * a * z + 3 * a * hi1 * s - 3 * (a2 + 3 * z2) * hi) / (2 * a2 * a2);
}

// Derivative by a of the edge value, where r moves along with a; it tends to −3π/(8a²) at the
// surface.
double wgadahelp(double z, double a)
{
    if (std::fabs(a) < 1e-16 && std::fabs(z) < 1e-16) return 0;
    if (std::fabs(z) < 1e-6) z = 1e-6;
    const double a2 = a * a, z2 = z * z;
    const double s = std::sqrt(4 * a2 + z2);
    const double qm = std::sqrt(z * (s - z));
    const double qp = std::sqrt(z * (z + s));
    const double B = 2 * a * (a2 + 2 * z2) * qm - 3 * s * (a2 + 3 * z2) * qp + z * (29 * a2 + 9 * z2) * qp;
    return (3 * std::sqrt(2.0) * B - 12 * a * s * (a2 + 6 * z2) * std::asin(2 * a / (z + s))) /
           (16 * a2 * a2 * a * s);
}

// The image series of one surface kernel K(zw), per unit force.
template <class Kernel>
double SurfaceSeries(const Setup& st, Kernel&& kernel)
{
    // The direct terms are summed separately because they set the scale against which Flush judges
    // the total.
    double uf = 0, direct = 0;
    ForEachSurfaceTerm(st, [&](double w, double zw, bool d) {
        const double term = w * kernel(zw);
        uf += term;
        if (d) direct += term;
    });
    return Flush(uf, direct);
}

double w0L(const Setup& st, double a, double r)
{
    return SurfaceSeries(st, [a, r](double zw) { return phidzhelp0(zw, a, r); });
}
double w0daL(const Setup& st, double a) { return SurfaceSeries(st, [a](double zw) { return wg0dahelp(zw, a); }); }
double wadaL(const Setup& st, double a) { return SurfaceSeries(st, [a](double zw) { return wgadahelp(zw, a); }); }

double wg0(const Setup& st, double a) { return w0L(st, a, 0) + 0.75 / a * IndenterCompliance(st); }
// The edge is sampled 1e-6 inside the contact; Compliances uses the same offset, so both routes
// must change together.
double wga(const Setup& st, double a) { return w0L(st, a, a - 1e-6) + 0.375 / a * IndenterCompliance(st); }
// The indenter part is the derivative of 0.75/a: at a = 2 that term is 0.375 and its slope
// −0.1875, each times the compliance.
double wg0da(const Setup& st, double a) { return w0daL(st, a) - 0.75 / (a * a) * IndenterCompliance(st); }
double wgada(const Setup& st, double a) { return wadaL(st, a) - 0.375 / (a * a) * IndenterCompliance(st); }

double w0L(double a, double r) { return w0L(Current(), a, r); }
double w0daL(double a) { return w0daL(Current(), a); }
double wadaL(double a) { return wadaL(Current(), a); }
double wg0(double a) { return wg0(Current(), a); }
double wga(double a) { return wga(Current(), a); }
double wg0da(double a) { return wg0da(Current(), a); }
double wgada(double a) { return wgada(Current(), a); }

// The list depends on the set-up but not on the contact radius, so one list serves a whole
// integration; it must be rebuilt when the set-up changes.
SurfaceTerms PrepareSurfaceTerms(const Setup& st)
{
    struct T { double zw, w; bool direct; };
    std::vector<T> all;
    ForEachSurfaceTerm(st, [&all](double w, double zw, bool d) { all.push_back({zw, w, d}); });
    // Terms at one depth share their kernel values: add their weights (down-travelling images of the
    // two potentials with the same passes meet at the same depth).
    std::stable_sort(all.begin(), all.end(), [](const T& x, const T& y) {
        // Direct terms come first, then rising depth, which puts mergeable terms next to each
        // other for the single pass below.
        return x.direct != y.direct ? x.direct : x.zw < y.zw;
    });
    SurfaceTerms out;
    for (const T& t : all) {
        // Direct and other terms at one depth stay apart, since Flush needs the direct sum:
        // weights 0.4 and 0.1 direct and −0.2 not, all at depth 0, become 0.5 and −0.2.
        if (!out.zw.empty() && out.zw.back() == t.zw && bool(out.direct.back()) == t.direct) {
            out.w.back() += t.w;
            continue;
        }
        out.zw.push_back(t.zw);
        out.w.push_back(t.w);
        out.direct.push_back(t.direct);
    }
    return out;
}

SurfaceCompliance Compliances(const Setup& st, double a, const SurfaceTerms& terms)
{
    double s[4] = {}, d[4] = {};
    const double re = a - 1e-6;
    for (std::size_t j = 0; j < terms.w.size(); ++j) {
        const double w = terms.w[j], zw = terms.zw[j];
        // Order: centre, edge, then their derivatives by a; the return below relies on it.
        const double t[4] = {w * phidzhelp0(zw, a, 0), w * phidzhelp0(zw, a, re), w * wg0dahelp(zw, a),
                             w * wgadahelp(zw, a)};
        for (int k = 0; k < 4; ++k) {
            s[k] += t[k];
            if (terms.direct[j]) d[k] += t[k];
        }
    }
    const double ci = IndenterCompliance(st);
    double f[4];
    // Each sum is flushed on its own before the indenter part is added, which would otherwise mask
    // a cancelled series.
    for (int k = 0; k < 4; ++k) f[k] = Flush(s[k], d[k]);
    return {f[0] + 0.75 / a * ci, f[1] + 0.375 / a * ci, f[2] - 0.75 / (a * a) * ci, f[3] - 0.375 / (a * a) * ci};
}

SurfaceTerms PrepareSurfaceTerms() { return PrepareSurfaceTerms(Current()); }
SurfaceCompliance Compliances(double a, const SurfaceTerms& terms) { return Compliances(Current(), a, terms); }
double Fktn(double x, const SurfaceTerms& terms) { return Fktn(Current(), x, terms); }
double ImpactWork(double a, const SurfaceTerms& terms) { return ImpactWork(Current(), a, terms); }

SurfaceCompliance Compliances(double a) { return Compliances(Current(), a, PrepareSurfaceTerms(Current())); }

// Integrand F·dδ/dx of the impact work, with F = x²/(2R·(wg0 − wga)) and δ = F·wg0.
double Fktn(const Setup& st, double x, const SurfaceTerms& terms)
{
    const double zR = 0.25 / (st.radius * st.radius);
    const SurfaceCompliance c = Compliances(st, x, terms);
    double fu = c.wg0 - c.wga;
    // Keeps the divisions finite where centre and edge compliance coincide; a tiny difference of
    // either sign becomes +1e-14.
    if (std::fabs(fu) < 1e-14) fu = 1e-14;
    // Product rule written out: the first term is F²·wg0da, the second F·F'·wg0. With x = R = 1,
    // wg0 = 2, wga = 1, wg0da = −2, wgada = −1 it gives −0.5 + 1.5 = 1.
    return x * x * x * x * zR * c.wg0da / (fu * fu) -
           x * x * x * zR * c.wg0 * (2 * c.wga - 2 * c.wg0 + x * (c.wg0da - c.wgada)) / (fu * fu * fu);
}

double Fktn(double x) { return Fktn(Current(), x, PrepareSurfaceTerms(Current())); }

double ImpactWork(const Setup& st, double a, const SurfaceTerms& terms)
{
    // Starting at a/100 avoids the 1/x growth at zero; as the work grows like a⁵ on a half-space,
    // the part left out is about 1e-10 of the total.
    return GaussLegendre::GaussLegendreQuadrature(a / 100, a, 15,
                                                  [&st, &terms](double x) { return Fktn(st, x, terms); });
}

// The list is built once here and shared by the quadrature nodes.
double ImpactWork(double a) { return ImpactWork(Current(), a, PrepareSurfaceTerms(Current())); }

}  // namespace Multilayer
