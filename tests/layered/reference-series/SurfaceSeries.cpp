// Surface compliance of the layer system under a Hertz pressure of unit force, summed as image series.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "GaussLegendre.h"

#include "ImageSeries.h"
#include "MultilayerFieldSeries.h"
#include "MultilayerSetup.h"
#include "SeriesAcceleration.h"
#include "StackCompliance.h"
#include "SurfaceSeries.h"

namespace Multilayer {

namespace {

constexpr double pi = std::numbers::pi;

// Contact-geometry lengths l1 ≤ a ≤ l2 of the point (r, z) for contact radius a.
template <class R> void Lcalc(R z, R a, R r, R& l1, R& l2)
{
    using std::sqrt;
    if (z < R(1.1e-5)) {
        l1 = r > a ? a : r;
        l2 = r > a ? r : a;
    } else {
        const R P = sqrt((r + a) * (r + a) + z * z);
        const R M = sqrt((r - a) * (r - a) + z * z);
        l1 = (P - M) / 2;
        l2 = (P + M) / 2;
    }
    if (std::fabs(l1) < R(1e-16)) l1 = R(1e-16);
    if (std::fabs(l2) < R(1e-16)) l2 = R(1e-16);
}

// The three surface kernels in the precision R (see the public wrappers).
template <class R> R Phidz0Help(R z, R a, R r)
{
    using std::asin;
    using std::sqrt;
    R lc1, lc2;
    Lcalc<R>(z, a, r, lc1, lc2);
    const R a2 = a * a;
    const R lc12 = lc1 * lc1, lc22 = lc2 * lc2;
    const R hi1 = lc22 - a2 > R(1e-14) ? sqrt(lc22 - a2) : R(0);
    const R hi2 = a / lc2 < R(0.999999) ? asin(a / lc2) : R(pi / 2);
    return 3 / (4 * a * a2) * ((2 * a2 + 2 * z * z - r * r) * hi2 - (2 * a2 - 3 * lc12) / a * hi1);
}

// The Taylor coefficients of the derivatives by a of the centre and edge potentials of deep images
// in u = a/z: z²/u · f = Σ c_k u^(2k); the centre's are (−1)^(k+1)·6(k + 1)/((2k + 3)(2k + 5)).
constexpr auto kWg0DaDeep = [] {
    std::array<long double, 12> c{};
    for (int k = 0; k < 12; ++k) c[k] = (k % 2 == 1 ? 6.0L : -6.0L) * (k + 1) / ((2 * k + 3) * (2 * k + 5));
    return c;
}();
constexpr std::array<long double, 15> kWgaDaDeep = {-7.0L / 5,
                                                    297.0L / 70,
                                                    -715.0L / 56,
                                                    20995.0L / 528,
                                                    -2340135.0L / 18304,
                                                    1404081.0L / 3328,
                                                    -24750369.0L / 17408,
                                                    3224061225.0L / 661504,
                                                    -73846354725.0L / 4358144,
                                                    628942625025.0L / 10551296,
                                                    -31925127646269.0L / 150732800,
                                                    29846948742247.0L / 39321600,
                                                    -3000132951160345.0L / 1094713344,
                                                    75107546759942235.0L / 7541358592,
                                                    -416505486577861485.0L / 11442061312};

// f = (u/z²)·Σ c_k u^(2k), u = a/z, from the coefficients c.
template <class R, std::size_t N> R DeepSeries(const std::array<long double, N>& c, R z, R a)
{
    const R u = a / z, u2 = u * u;
    R p = R(c[N - 1]);
    for (std::size_t k = N - 1; k-- > 0;) p = p * u2 + R(c[k]);
    return u / (z * z) * p;
}

template <class R> R Wg0DaHelp(R z, R a)
{
    using std::asin;
    using std::sqrt;
    if (std::fabs(a) < R(1e-16)) return 0;
    if (std::fabs(z) < R(1e-6)) z = R(1e-6);
    // Below the contact by more than a/0.15 the closed form cancels as (z/a)^4 (1e-11 of itself in
    // double at z = 10a, 1e-6 at 200a): there its series in u = a/z (kWg0DaDeep, within 1e-20).
    if (a > 0 && a < R(0.15) * z) return DeepSeries<R>(kWg0DaDeep, z, a);
    const R a2 = a * a, z2 = z * z;
    const R s = sqrt(a2 + z2);
    const R hi = a / s < R(0.999999) ? asin(a / s) : R(pi / 2);
    const R hi1 = sqrt(z2 / (a2 + z2));
    return (6 * a * z + 3 * a * hi1 * s - 3 * (a2 + 3 * z2) * hi) / (2 * a2 * a2);
}

template <class R> R WgaDaHelp(R z, R a)
{
    using std::asin;
    using std::sqrt;
    if (std::fabs(a) < R(1e-16) && std::fabs(z) < R(1e-16)) return 0;
    if (std::fabs(z) < R(1e-6)) z = R(1e-6);
    // Below the contact by more than a/0.15 the closed form cancels as (z/a)^6 (1e-8 of itself in
    // double at z = 20a, 1e-4 at 100a; a thousandth of that in extended precision): there its
    // series, whose terms fall by 3.6·(a/z)² each (15 terms: within 4e-17).
    if (a > 0 && a < R(0.15) * z) return DeepSeries<R>(kWgaDaDeep, z, a);
    const R a2 = a * a, z2 = z * z;
    const R s = sqrt(4 * a2 + z2);
    const R qm = sqrt(z * (s - z));
    const R qp = sqrt(z * (z + s));
    const R B = 2 * a * (a2 + 2 * z2) * qm - 3 * s * (a2 + 3 * z2) * qp + z * (29 * a2 + 9 * z2) * qp;
    return (3 * sqrt(R(2)) * B - 12 * a * s * (a2 + 6 * z2) * asin(2 * a / (z + s))) / (16 * a2 * a2 * a * s);
}

constexpr std::size_t kMaxParts = ImageSeries::kMaxParts;

// The series and terms the surface series sum, with their weights: the levels of the field (with two
// coatings those its extended precision resolves) of the set-up's series, or where its displacements
// sum several series (see ImageSeries::parts), of those (at most kMaxParts).
template <class Visit> void ForEachPart(const Setup& st, Visit&& visit)
{
    const std::shared_ptr<const ImageSeries> held = ImagesOf(st);
    if (!held) return;
    const ImageSeries& S = *held;
    if (S.parts.empty()) return visit(0, S, S.field, 1.0);
    for (std::size_t k = 0; k < S.parts.size() && k < kMaxParts; ++k)
        if (S.parts[k].displacementWeight != 0.0)
            visit(int(k), *S.parts[k].series, *S.parts[k].field, S.parts[k].displacementWeight);
}

// Whether a surface series is extrapolated over the round trips in the top coating, as the field's
// displacements of two and three coatings are.
bool Extrapolated(const series::FieldSetup& F) { return F.lay > 1 && F.accelerate; }

// One coating's few surface terms cancel like its field series (amplitudes growing by two decades
// per round trip against kernels losing digits at depth), and so do the deep levels of two
// coatings (of any series the surface series sum): their depths are taken in extended precision,
// and their kernels are evaluated in it (one coating: at the contacts where its field is, see
// WideSurfaceAt).
bool WideSurface(const Setup& st)
{
    bool deep = false;
    ForEachPart(st, [&deep](int, const ImageSeries&, const series::FieldSetup& F, double) {
        deep = deep || F.shallowLevels > 0;
    });
    return st.lay == 1 || deep;
}

// The precision of the surface sums at contact radius a (µm): one coating's where its field's sums
// at that contact need more than double (see SelectSeries), in any series they sum.
bool WideSurfaceAt(const Setup& st, double a)
{
    if (st.lay != 1 || st.h.size() < 2) return WideSurface(st);
    const double d = (st.h[1] - st.h[0]) * st.ifak;
    bool wide = false;
    ForEachPart(st, [&](int, const ImageSeries&, const series::FieldSetup& F, double) {
        wide = wide || F.wide || series::OneCoatingWide(F, d, a);
    });
    return wide;
}

// Visits every image term of a point on the surface (layer 1, depth 0) of the series S whose terms F
// the field sums, with its signed weight ±(mn/Gn)·c times `scale`, its effective depth in µm and its
// pass level (the levels the field sums, see PrepareField); `direct` marks the terms that cross no
// interface.
template <class Visit>
void ForEachSurfaceTermOf(const Setup& st, const ImageSeries& S, const series::FieldSetup& F, double scale,
                          Visit&& visit)
{
    const int lay = st.lay, l1max = S.l1max;
    const double ifak = st.ifak;
    const auto &G1 = S.G1, &G2 = S.G2, &m1 = S.m1, &m2 = S.m2, &h = st.h;
    const auto &cp1 = S.cp1, &cp2 = S.cp2, &cm1 = S.cm1, &cm2 = S.cm2;
    if (lay < 1 || lay > 3 || G1.size() < std::size_t(lay) + 1 || h.size() < std::size_t(lay) + 2) return;
    // Depths in extended precision where the sums are (the deep levels' cancelling amplitudes
    // would magnify their rounding).
    using W = long double;
    const bool wide = WideSurface(st);
    const int levels = F.levels;
    // Two and three coatings: grouped by the round trips in the top coating that the field
    // extrapolates.
    const bool trips = Extrapolated(F);
    double th[3] = {};
    for (int n = 0; n < lay; ++n) th[n] = (h[n + 1] - h[n]) * ifak;
    const auto run = [&](const ImageArray& arr, bool up, bool pot1) {
        if (arr.size() < 2) return;
        const double G = pot1 ? G1[0] : G2[0];
        const double w = scale * (up ? -1.0 : 1.0) * (pot1 ? m1[0] : m2[0]) / G;
        const double z0 = up ? th[0] / G : 0.0;
        for (const ImageTerm& t : arr[1]) {
            if (!(std::fabs(t.value) > 1e-14)) continue;
            if (lay == 1 && (up ? (t.l1 % 2 != 1 || t.l1 >= l1max) : (t.l1 % 2 != 0 || t.l1 + 1 >= l1max))) continue;
            const int level = lay == 1 ? t.l1 / 2 : std::max({int(t.l1), int(t.l2), int(t.l3)});
            if (level >= levels) continue;
            const bool direct = !up && t.l1 == 0 && t.l2 == 0 && t.l3 == 0;
            const int group = trips ? std::min(t.l1 / 2, F.trips) : level;
            if (wide && lay == 2) {
                W D = th[0] * (t.k1 / W(G1[0]) + (t.l1 - t.k1) / W(G2[0]));
                D += th[1] * (t.k2 / W(G1[1]) + (t.l2 - t.k2) / W(G2[1]));
                visit(w * t.value, (up ? th[0] / W(G) : W(0)) + D, direct, group);
                continue;
            }
            double D = th[0] * (t.k1 / G1[0] + (t.l1 - t.k1) / G2[0]);
            if (lay >= 2) D += th[1] * (t.k2 / G1[1] + (t.l2 - t.k2) / G2[1]);
            if (lay == 3) D += th[2] * (t.k3 / G1[2] + (t.l3 - t.k3) / G2[2]);
            visit(w * t.value, W(z0 + D), direct, group);
        }
    };
    run(cp1, false, true);
    run(cp2, false, false);
    run(cm1, true, true);
    run(cm2, true, false);
}

// The same over the series the field sums (ForEachPart), each term with the index of its part.
template <class Visit> void ForEachSurfaceTerm(const Setup& st, Visit&& visit)
{
    if (!st.series) return;
    ForEachPart(st, [&](int part, const ImageSeries& S, const series::FieldSetup& F, double weight) {
        ForEachSurfaceTermOf(st, S, F, weight,
                             [&](double w, long double zw, bool d, int level) { visit(w, zw, d, level, part); });
    });
}

// Flushes a sum to 0 when it is below 1e-6 of its direct terms: rounding residue of a
// cancelling series, whatever the size of the contact.
double Flush(double sum, double direct) { return std::fabs(sum) < 1e-6 * std::fabs(direct) ? 0.0 : sum; }

// A series from its per-level sums: the extrapolated limit where the field takes it. For the
// derivative by a of a compliance series `weightsOf` is that series: the derivative of its
// extrapolated limit by the chain rule (gradient of the limit by the partial sums).
double Limit(const series::FieldSetup& F, const double* perLevel, const double* weightsOf)
{
    const bool trips = Extrapolated(F);
    const int n = trips ? F.groups : F.levels;
    double s[series::MaxLevels] = {}, sw[series::MaxLevels] = {}, w[series::MaxLevels] = {};
    double acc = 0, accw = 0;
    for (int m = 0; m < n; ++m) {
        s[m] = acc += perLevel[m];
        sw[m] = accw += weightsOf[m];
    }
    // Two and three coatings extrapolate over the complete round trips (the passes beyond them left
    // out), as the field does; where their levels do not resolve those, they sum them as they stand.
    if (!F.accelerate || n == 0 || (F.lay > 1 && !trips)) return acc;
    const int k = trips ? F.trips : n;
    if (perLevel == weightsOf) return SeriesLimit(s, k);
    SeriesLimitGradient(sw, k, w);
    double v = 0;
    for (int m = 0; m < k; ++m) v += w[m] * s[m];
    return v;
}

// Indenter compliance (1 − ν²)/E, µm²/N.
double IndenterCompliance(const Setup& st) { return (1 - st.ni * st.ni) / st.Ei; }

// The stack's surface compliance in the transform domain, where its stack data carry one (see
// StackData::compliance): in the set-up's lengths, which may be those of a similar stack scaled by
// 1/λ (an impact is solved so): there lengths are λ times smaller and compliances λ times larger.
const StackCompliance* TransformCompliance(const Setup& st, double& lambda)
{
    const StackData& d = st.S();
    const StackCompliance* c = d.compliance.get();
    if (!c || st.spitze != 1 || st.lay < 1 || st.h.size() < 2 || d.h.size() < 2) return nullptr;
    lambda = (d.h[1] * d.ifak) / (st.h[1] * st.ifak);
    return std::isfinite(lambda) && lambda > 0 ? c : nullptr;
}

}  // namespace

double phidzhelp0(double z, double a, double r) { return Phidz0Help<double>(z, a, r); }
double wg0dahelp(double z, double a) { return Wg0DaHelp<double>(z, a); }
double wgadahelp(double z, double a) { return WgaDaHelp<double>(z, a); }

// The image series of one surface kernel K(zw), per unit force, extrapolated with the weights of
// the series of the kernel W(zw) (K itself, or the compliance whose derivative K is).
template <class R, class Kernel, class WeightKernel>
double SurfaceSeriesIn(const Setup& st, bool derivative, Kernel&& kernel, WeightKernel&& weightKernel)
{
    R uf[kMaxParts][series::MaxLevels] = {}, wf[kMaxParts][series::MaxLevels] = {}, direct = 0;
    ForEachSurfaceTerm(st, [&](double w, long double zw, bool d, int level, int part) {
        const R term = R(w) * kernel(R(zw));
        uf[part][level] += term;
        wf[part][level] += R(w) * weightKernel(R(zw));
        if (d) direct += term;
    });
    double sum = 0;
    ForEachPart(st, [&](int part, const ImageSeries&, const series::FieldSetup& F, double) {
        double u[series::MaxLevels], v[series::MaxLevels];
        for (int m = 0; m < series::MaxLevels; ++m) u[m] = double(uf[part][m]), v[m] = double(wf[part][m]);
        sum += Limit(F, u, derivative ? v : u);
    });
    return Flush(sum, double(direct));
}

// Kernel and weight kernel as templates of the precision (K<R>(zw, a, r)).
// Kernel K at (a, r); for a derivative by a, W at (a, rw) is the compliance it derives.
template <template <class> class K, template <class> class W>
double SurfaceSeries(const Setup& st, bool derivative, double a, double r, double rw)
{
    if (!st.series) return 0.0;
    if (WideSurfaceAt(st, a))
        return SurfaceSeriesIn<long double>(
            st, derivative, [&](long double z) { return K<long double>::f(z, a, r); },
            [&](long double z) { return W<long double>::f(z, a, rw); });
    return SurfaceSeriesIn<double>(
        st, derivative, [&](double z) { return K<double>::f(z, a, r); },
        [&](double z) { return W<double>::f(z, a, rw); });
}

template <class R> struct Centre {
    static R f(R z, R a, R r) { return Phidz0Help<R>(z, a, r); }
};
template <class R> struct CentreDa {
    static R f(R z, R a, R) { return Wg0DaHelp<R>(z, a); }
};
template <class R> struct EdgeDa {
    static R f(R z, R a, R) { return WgaDaHelp<R>(z, a); }
};

double w0L(const Setup& st, double a, double r) { return SurfaceSeries<Centre, Centre>(st, false, a, r, r); }
double w0daL(const Setup& st, double a) { return SurfaceSeries<CentreDa, Centre>(st, true, a, 0, 0); }
double wadaL(const Setup& st, double a) { return SurfaceSeries<EdgeDa, Centre>(st, true, a, 0, a - 1e-6); }

// The compliances take the stack's compliance in the transform domain where it has one (see
// Compliances); the series of the surface displacement above are the image series themselves.
double wg0(const Setup& st, double a)
{
    double l;
    return TransformCompliance(st, l) ? Compliances(st, a, {}).wg0 : w0L(st, a, 0) + 0.75 / a * IndenterCompliance(st);
}
double wga(const Setup& st, double a)
{
    double l;
    return TransformCompliance(st, l) ? Compliances(st, a, {}).wga
                                      : w0L(st, a, a - 1e-6) + 0.375 / a * IndenterCompliance(st);
}
double wg0da(const Setup& st, double a)
{
    double l;
    return TransformCompliance(st, l) ? Compliances(st, a, {}).wg0da
                                      : w0daL(st, a) - 0.75 / (a * a) * IndenterCompliance(st);
}
double wgada(const Setup& st, double a)
{
    double l;
    return TransformCompliance(st, l) ? Compliances(st, a, {}).wgada
                                      : wadaL(st, a) - 0.375 / (a * a) * IndenterCompliance(st);
}

double w0L(double a, double r) { return w0L(Current(), a, r); }
double w0daL(double a) { return w0daL(Current(), a); }
double wadaL(double a) { return wadaL(Current(), a); }
double wg0(double a) { return wg0(Current(), a); }
double wga(double a) { return wga(Current(), a); }
double wg0da(double a) { return wg0da(Current(), a); }
double wgada(double a) { return wgada(Current(), a); }

SurfaceTerms PrepareSurfaceTerms(const Setup& st)
{
    // The compliance in the transform domain needs no terms (Compliances).
    double lambda = 1;
    if (TransformCompliance(st, lambda)) return {};
    struct T {
        long double zw;
        double w;
        bool direct;
        int level, part;
    };
    std::vector<T> all;
    ForEachSurfaceTerm(st, [&all](double w, long double zw, bool d, int level, int part) {
        all.push_back({zw, w, d, level, part});
    });
    // Terms at one depth share their kernel values: add their weights (down-travelling images of the
    // two potentials with the same passes meet at the same depth).
    std::stable_sort(all.begin(), all.end(),
                     [](const T& x, const T& y) { return x.direct != y.direct ? x.direct : x.zw < y.zw; });
    SurfaceTerms out;
    for (const T& t : all) {
        if (!out.zw.empty() && out.zw.back() == t.zw && bool(out.direct.back()) == t.direct &&
            out.level.back() == t.level && out.part.back() == t.part) {
            out.w.back() += t.w;
            continue;
        }
        out.zw.push_back(t.zw);
        out.w.push_back(t.w);
        out.direct.push_back(t.direct);
        out.level.push_back(std::uint8_t(t.level));
        out.part.push_back(std::uint8_t(t.part));
    }
    return out;
}

namespace {
template <class R> SurfaceCompliance CompliancesIn(const Setup& st, double a, const SurfaceTerms& terms)
{
    R s[kMaxParts][4][series::MaxLevels] = {}, d[4] = {};
    const R A = a, re = a - 1e-6;
    for (std::size_t j = 0; j < terms.w.size(); ++j) {
        const R w = terms.w[j], zw = terms.zw[j];
        const R t[4] = {w * Phidz0Help<R>(zw, A, 0), w * Phidz0Help<R>(zw, A, re), w * Wg0DaHelp<R>(zw, A),
                        w * WgaDaHelp<R>(zw, A)};
        for (int k = 0; k < 4; ++k) {
            s[terms.part[j]][k][terms.level[j]] += t[k];
            if (terms.direct[j]) d[k] += t[k];
        }
    }
    const double ci = IndenterCompliance(st);
    double f[4] = {};
    ForEachPart(st, [&](int part, const ImageSeries&, const series::FieldSetup& F, double) {
        double sd[4][series::MaxLevels];
        for (int k = 0; k < 4; ++k)
            for (int m = 0; m < series::MaxLevels; ++m) sd[k][m] = double(s[part][k][m]);
        for (int k = 0; k < 4; ++k) f[k] += Limit(F, sd[k], sd[k < 2 ? k : k - 2]);
    });
    for (int k = 0; k < 4; ++k) f[k] = Flush(f[k], double(d[k]));
    return {f[0] + 0.75 / a * ci, f[1] + 0.375 / a * ci, f[2] - 0.75 / (a * a) * ci, f[3] - 0.375 / (a * a) * ci};
}
}  // namespace

SurfaceCompliance Compliances(const Setup& st, double a, const SurfaceTerms& terms)
{
    if (!st.series) return {0.0, 0.0, 0.0, 0.0};
    double lambda = 1;
    if (const StackCompliance* c = TransformCompliance(st, lambda)) {
        const StackCompliance::Hertz u = c->At(lambda * a, true);
        const double ci = IndenterCompliance(st), l2 = lambda * lambda;
        return {lambda * u.centre + 0.75 / a * ci, lambda * u.edge + 0.375 / a * ci,
                l2 * u.dCentre - 0.75 / (a * a) * ci, l2 * u.dEdge - 0.375 / (a * a) * ci};
    }
    return WideSurfaceAt(st, a) ? CompliancesIn<long double>(st, a, terms) : CompliancesIn<double>(st, a, terms);
}

SurfaceTerms PrepareSurfaceTerms() { return PrepareSurfaceTerms(Current()); }
SurfaceCompliance Compliances(double a, const SurfaceTerms& terms) { return Compliances(Current(), a, terms); }
double Fktn(double x, const SurfaceTerms& terms) { return Fktn(Current(), x, terms); }
double ImpactWork(double a, const SurfaceTerms& terms) { return ImpactWork(Current(), a, terms); }

SurfaceCompliance Compliances(double a) { return Compliances(Current(), a, PrepareSurfaceTerms(Current())); }

double Fktn(const Setup& st, double x, const SurfaceTerms& terms)
{
    const double zR = 0.25 / (st.radius * st.radius);
    const SurfaceCompliance c = Compliances(st, x, terms);
    double fu = c.wg0 - c.wga;
    if (std::fabs(fu) < 1e-14) fu = 1e-14;
    return x * x * x * x * zR * c.wg0da / (fu * fu) -
           x * x * x * zR * c.wg0 * (2 * c.wga - 2 * c.wg0 + x * (c.wg0da - c.wgada)) / (fu * fu * fu);
}

double Fktn(double x) { return Fktn(Current(), x, PrepareSurfaceTerms(Current())); }

double ImpactWork(const Setup& st, double a, const SurfaceTerms& terms)
{
    return GaussLegendre::GaussLegendreQuadrature(a / 100, a, 15,
                                                  [&st, &terms](double x) { return Fktn(st, x, terms); });
}

double ImpactWork(double a) { return ImpactWork(Current(), a, PrepareSurfaceTerms(Current())); }

}  // namespace Multilayer
