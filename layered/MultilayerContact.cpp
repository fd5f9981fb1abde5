// Contact radius of a sphere or punch on the coated half-space, indentation depths and impact.

#include "MultilayerContact.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "GaussLegendre.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "RootFind.h"

namespace Multilayer {

namespace {

using Tensoria::Status;
using Tensoria::StatusCode;

constexpr double pi = std::numbers::pi;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Trial radii are taken from the fixed grid 2^(k/4), so that the bracket, and with it the root,
// does not depend on the start; 800 grid steps cover a factor 2^±200.
constexpr double kGridPerOctave = 4;
constexpr int kMaxBracketSteps = 800;
// Iterations of the refinement; Brent needs a dozen on a smooth residual.
constexpr int kMaxRefineSteps = 200;
// Accepted residual of the contact condition, relative to the displacements it balances, where
// the series resolve it (their rounding leaves ~1e-9 of them at low orders); beyond it, a residual
// within the rounding noise of the series around the root (see WithinNoise).
constexpr double kResidualTolerance = 1e-6;
// Precision of the series' sums at the higher orders (their noise stays below 1e-4 of the field,
// see the series' growth limits): a residual within it at a sign change is a root. A scatter of
// the residual ten times larger is a field that jumps with the radius: no convergence.
constexpr double kSeriesNoise = 1e-4;
constexpr double kMaxNoise = 10 * kSeriesNoise;
// Neighbours of a root that measure the noise: at relative distances ±1, ±2, ±3 times this step,
// where the residual's own curvature stays far below the noise.
constexpr double kNoiseStep = 1e-4;
// A residual up to this many standard deviations of the noise lies within it.
constexpr double kNoiseFactor = 4;
// Width of the final bracket, relative to the radius. The bracket comes from the fixed grid, so
// the result is the same from every start whatever this width.
constexpr double kRadiusTolerance = 1e-7;
// Accepted energy residual, relative to the impact energy: the rounding of the series leaves
// ~1e-6 of it under small contacts (2e-7 of the radius, as the work grows with its fifth power).
constexpr double kEnergyTolerance = 1e-5;

bool Positive(double v) { return std::isfinite(v) && v > 0; }

// Vertical surface displacement (solver length) of set-up s at radius r, depth z, azimuth 0.
double W(const Setup& s, double r, double z, bool tangential)
{
    FieldContext c;
    SetPoint(s, c, r, z, 0);
    return SurfaceUz(c, tangential);
}

// Start modulus and Poisson ratio: the substrate's under an indenter much larger than the coatings,
// otherwise the thickness-weighted means of the coatings.
void StartModulus(const Setup& s, double& E1, double& ny1)
{
    const SeriesData& d = s.S();
    const int lay = s.lay;
    if (s.radius / s.ifak > 100 * s.h[lay]) {
        E1 = d.E[lay];
        ny1 = d.ny[lay];
        return;
    }
    E1 = ny1 = 0;
    for (int k = 0; k < lay; ++k) {
        E1 += d.E[k] * (s.h[k + 1] - s.h[k]);
        ny1 += d.ny[k] * (s.h[k + 1] - s.h[k]);
    }
    E1 /= s.h[lay];
    ny1 /= s.h[lay];
}

// The set-up s with its lengths held in units of f µm (h, di and the contact radius converted).
Setup Rescaled(Setup s, double f)
{
    const double ratio = s.ifak / f;
    s.ifak = f;
    s.ifak2 = f * f;
    for (double& d : s.di) d *= ratio;
    for (std::size_t n = 1; n + 1 < s.h.size(); ++n) s.h[n] *= ratio;
    s.ak0 *= ratio;
    s.ak2 = s.ak0 * s.ak0;
    s.ak3 = s.ak2 * s.ak0;
    return s;
}

// The sphere's contact state at contact radius a (solver length of s).
void SetSphereContact(Setup& s, double a)
{
    s.ak0 = a;
    s.ak2 = a * a;
    s.ak3 = s.ak2 * a;
    s.vorf = s.SphereAmplitude(s.Fn);
}

// A length unit (a power of 1000 µm) in which a µm lies in [1e3, 1e6): the sample points of the
// contact condition (1e-5 units off the axis and below the surface) then sit at the same small
// fraction of the contact whatever its size. The stack (depth µm) stays below 1e10 units, clear of
// the substrate's bound.
double UnitFor(double a, double depth)
{
    double f = 1;
    while (a / f >= 1e6 && f < 1e300) f *= 1000;
    while (a / f < 1e3 && f > 1e-300) f /= 1000;
    while (depth / f > 1e10 && f < 1e300) f *= 1000;
    return f;
}

// Residual of the sphere's contact condition at contact radius a (µm), relative to the height of
// the sphere's profile at the edge (which the approaches balance at the root): positive below the
// contact radius, negative above it. `base` carries force, indenter radius and the stack.
double Residual(const Setup& base, double a)
{
    Setup s = Rescaled(base, UnitFor(a, base.h[base.lay] * base.ifak));
    SetSphereContact(s, a / s.ifak);
    const double profile = s.ak0 * s.ak0 / (2 * s.radius / s.ifak);
    // The field is linear in the load: evaluated for a load that makes the displacements of the
    // order of the contact radius, so that no small displacement is flushed to zero.
    const double k = s.ak0 / profile;
    s.vorf *= k;
    const double wi0 = 0.75 * (s.Fn / s.ifak2) / s.ak0 * (1 - s.ni * s.ni) / s.Ei;
    const double w0 = W(s, 1e-5, 1e-5, false) / k;
    const double wa = W(s, s.ak0, 1e-5, false) / k;
    return ((w0 + wi0) - wi0 / 2 - wa) / profile - 1;
}

void RefineOnce(Setup& s, bool punch);

// A length unit 1000 times finer while the contact is below 0.9 of the current one (more than
// once for a contact many units below it, so that the point floors of 1e-5 units stay small
// against the contact).
void RefineScale(Setup& s, bool punch)
{
    RefineOnce(s, punch);  // as the search on the current set-up: once below 0.9
    // Further only while the stack stays clear of the substrate's bound of 1e12 units.
    for (int k = 0; k < 40 && s.ak0 < 0.9 && s.ak0 > 0 && s.h[s.lay] * 1000 < 1e10; ++k) RefineOnce(s, punch);
}

void RefineOnce(Setup& s, bool punch)
{
    if (!(s.ak0 < 0.9)) return;
    s.ifak /= 1000;
    s.ifak2 = s.ifak * s.ifak;
    for (double& d : s.di) d *= 1000;
    double depth = 0;
    for (int n = 1; n <= s.lay; ++n) {
        depth += s.di[s.lay + 1 - n];
        s.h[n] = depth;
    }
    s.ak0 *= 1000;
    s.vorf = punch ? s.PunchAmplitude(s.Fn) : s.vorf / 1000;
}

// Whether x, where f changes sign within a bracket too narrow for f to resolve, is a root of the
// residual f (decreasing through it) although |f(x)| = |fx| exceeds tol: the straight line through
// f at six neighbours decreases, they scatter about it by at most kMaxNoise, and both the line and
// f at x are within the noise of zero there (the larger of kSeriesNoise and kNoiseFactor times the
// scatter). A jump, a pole or a residual that does not fall through x is no root.
bool WithinNoise(const std::function<double(double)>& f, double x, double fx, double tol)
{
    constexpr int n = 6;
    double t[n], v[n];
    for (int k = 0; k < n; ++k) {
        t[k] = (k < 3 ? k - 3 : k - 2) * kNoiseStep;
        v[k] = f(x * (1 + t[k]));
        if (!std::isfinite(v[k])) return false;
    }
    double tm = 0, vm = 0;
    for (int k = 0; k < n; ++k) tm += t[k] / n, vm += v[k] / n;
    double stt = 0, stv = 0;
    for (int k = 0; k < n; ++k) stt += (t[k] - tm) * (t[k] - tm), stv += (t[k] - tm) * (v[k] - vm);
    const double slope = stv / stt;
    double ss = 0;
    for (int k = 0; k < n; ++k) {
        const double e = v[k] - (vm + slope * (t[k] - tm));
        ss += e * e;
    }
    const double noise = std::sqrt(ss / (n - 2));
    const double atX = vm - slope * tm;
    const double within = std::max({tol, kSeriesNoise, kNoiseFactor * noise});
    return slope < 0 && noise <= kMaxNoise && std::fabs(fx) <= within && std::fabs(atX) <= within;
}

/// Root of a decreasing residual f of a positive argument: bracketed between neighbours of the grid
/// 2^(k/4), stepping from the grid point nearest a0, refined by Brent, accepted when |f| ≤ fTol or
/// within the rounding noise of f around the root (WithinNoise).
Tensoria::RootResult PositiveRoot(const std::function<double(double)>& f, double a0, double fTol,
                                  Tensoria::Feedback* feedback)
{
    Tensoria::RootResult out;
    const double g0 = std::round(kGridPerOctave * std::log2(a0));
    const auto grid = [](double k) { return std::exp2(k / kGridPerOctave); };
    double klo = g0, khi = g0;
    double lo = grid(g0), hi = lo, flo = f(lo), fhi = flo;
    int steps = 1;
    if (!std::isfinite(flo)) {
        out.status = Status::Failure(StatusCode::NoConvergence, steps);
        return out;
    }
    while ((flo > 0) == (fhi > 0) && flo != 0 && fhi != 0) {
        if (steps > kMaxBracketSteps || (feedback && feedback->isCanceled())) {
            out.status = Status::Failure(
                feedback && feedback->isCanceled() ? StatusCode::Cancelled : StatusCode::NoConvergence, steps);
            return out;
        }
        if (fhi > 0) {  // still below the root: step out
            lo = hi, flo = fhi, klo = khi;
            hi = grid(++khi);
            fhi = f(hi);
        } else {  // above it: step in
            hi = lo, fhi = flo, khi = klo;
            lo = grid(--klo);
            flo = f(lo);
        }
        ++steps;
        if (!std::isfinite(flo) || !std::isfinite(fhi) || !(lo > 0) || !std::isfinite(hi)) {
            out.status = Status::Failure(StatusCode::NoConvergence, steps);
            return out;
        }
    }
    Tensoria::RootControl control;
    control.maxIterations = kMaxRefineSteps;
    control.xTolerance = kRadiusTolerance;
    control.feedback = feedback;
    out = Tensoria::BrentRoot(f, lo, hi, flo, fhi, control);
    out.status.iterations += steps;
    if (out.status.ok() && !(std::fabs(out.fx) <= fTol)) {
        out.status.iterations += 6;  // the neighbours that measure the noise
        if (!WithinNoise(f, out.x, out.fx, fTol))
            out.status = Status::Failure(StatusCode::NoConvergence, out.status.iterations);
    }
    return out;
}

}  // namespace

ContactResult SearchContact(const Setup& s, double F, double R, double start, Tensoria::Feedback* feedback)
{
    ContactResult out;
    out.setup = s;
    out.ak = NaN;
    const std::uint8_t tip = s.spitze;
    if (!s.valid() || ((tip == 1 || tip == 2) && (!Positive(F) || !Positive(R)))) {
        out.status = Status::Failure(StatusCode::BadInput);
        return out;
    }
    Setup t = s;
    t.Fn = F / 1000;
    t.radius = R;
    if (tip == 1) {
        double E1, ny1;
        StartModulus(t, E1, ny1);
        const double Er = 1 / ((1 - ny1 * ny1) / E1 + (1 - t.ni * t.ni) / t.Ei);
        const double hertz = std::cbrt(0.75 * (t.Fn / t.ifak2) * (t.radius / t.ifak) / Er) * t.ifak;  // µm
        // A start is only a hint: a far one (or none) is replaced by the Hertz estimate.
        double a0 = hertz;
        if (Positive(start) && start >= 1e-6 && (!Positive(hertz) || (start > 1e-3 * hertz && start < 1e3 * hertz)))
            a0 = start;
        if (!Positive(a0)) {
            out.status = Status::Failure(StatusCode::NoConvergence);
            return out;
        }
        const Tensoria::RootResult r =
            PositiveRoot([&t](double a) { return Residual(t, a); }, a0, kResidualTolerance, feedback);
        if (!r.status.ok() || !Positive(r.x)) {
            out.status = r.status.ok() ? Status::Failure(StatusCode::NoConvergence, r.status.iterations) : r.status;
            return out;
        }
        SetSphereContact(t, r.x / t.ifak);
        out.status = Status::Success(r.status.iterations);
    } else if (tip == 2) {
        t.ak0 = t.radius / t.ifak;
        t.vorf = t.PunchAmplitude(t.Fn);
        out.status = Status::Success();
    } else {
        out.status = Status::Success();
    }
    RefineScale(t, tip == 2);
    t.ak2 = t.ak0 * t.ak0;
    t.ak3 = t.ak2 * t.ak0;
    out.ak = t.ak0 * t.ifak;
    out.setup = std::move(t);
    return out;
}

Tensoria::Status SurfaceDepths(const Setup& in, Depths& out)
{
    if (!in.valid() || !Positive(in.ak0)) return Status::Failure(StatusCode::BadInput);
    // The field is linear in the load: evaluated for a load that makes the displacements of the
    // order of the contact radius (the Hertz approach on the substrate as the estimate), so that
    // no small displacement of a large indenter is flushed to zero; scaled back below.
    // The sample points (1e-5 units below the surface) sit at the same small fraction of the
    // contact in a unit where the contact radius is 1e3 .. 1e6 units.
    Setup s = Rescaled(in, UnitFor(in.ak0 * in.ifak, in.h[in.lay] * in.ifak));
    if (s.spitze == 1) s.vorf = s.SphereAmplitude(s.Fn);
    if (s.spitze == 2) s.vorf = s.PunchAmplitude(s.Fn);
    const double Esub = s.S().E[s.lay] / (1 - s.S().ny[s.lay] * s.S().ny[s.lay]);
    const double estimate = std::fabs(s.Fn) / (s.ifak2 * s.ak0 * Esub);
    const double k = estimate > 0 && std::isfinite(estimate) && s.Fn != 0 ? s.ak0 / estimate : 1.0;
    s.vorf *= k;
    const bool tangential = s.tangential();
    const double ak0 = s.ak0, ifak = s.ifak, unit = s.ifak / k;  // unit: µm per displacement evaluated
    int evaluations = 1;
    // Along azimuth 0, the direction of the tangential force.
    out.wwa = W(s, ak0, 1e-5, tangential) * unit;
    if (!tangential) {
        out.ww0 = W(s, 1e-5, 1e-5, false) * unit;
        ++evaluations;
    } else {
        // The deepest point along the radius: coarse steps of a/100 from the estimate, outward
        // while the surface sinks and inward when it rises, then steps of a/1000 back over the last
        // coarse step; every walk stays inside the contact.
        const double nu = s.S().ny[s.lay];
        const double P = 0.2965 - 0.38657 * nu + 0.56737 * nu * nu - 1.960179 * nu * nu * nu;
        const double g = s.my <= 1 ? s.my : std::sqrt(s.my);
        const double rmin = 1e-5 / ifak;
        const auto At = [&](double r) {
            ++evaluations;
            return W(s, r, 1e-5, true);
        };
        double r = ak0 * P * g;
        if (!(r >= rmin)) r = rmin;
        if (r > rmin + 0.002 / ifak) r -= 0.002 / ifak;
        if (r > ak0) r = ak0;
        double w = At(r);
        const double coarse = ak0 / 100, fine = ak0 / 1000;
        // Towards the deeper neighbour; none deeper: the coarse walk stays.
        double dir = 0;
        if (r + coarse <= ak0 && At(r + coarse) > w)
            dir = 1;
        else if (r - coarse >= rmin && At(r - coarse) > w)
            dir = -1;
        for (int step = 0; step < 101 && dir != 0; ++step) {
            const double rn = r + dir * coarse;
            if (rn > ak0 || rn < rmin) break;
            const double wn = At(rn);
            if (wn <= w) break;
            r = rn, w = wn;
        }
        for (double d : {fine, -fine})
            for (int step = 0; step < 10; ++step) {
                const double rn = r + d;
                if (rn > ak0 || rn < rmin) break;
                const double wn = At(rn);
                if (wn <= w) break;
                r = rn, w = wn;
            }
        out.ww0 = w * unit;
    }
    out.indenter = s.spitze == 1 || s.spitze == 2;
    if (s.spitze == 1) out.wwi0 = 0.75 * s.Fn / (ak0 * ifak) * (1 - s.ni * s.ni) / s.Ei;
    if (s.spitze == 2) out.wwi0 = s.Fn / (2 * ak0 * ifak) * (1 - s.ni * s.ni) / s.Ei;
    if (!out.indenter) out.wwi0 = NaN;
    return Status::Success(evaluations);
}

ImpactResult SearchImpact(const Setup& s, double Ui, Tensoria::Feedback* feedback)
{
    ImpactResult out;
    out.setup = s;
    if (!s.valid() || !Positive(Ui) || !Positive(s.radius)) {
        out.status = Status::Failure(StatusCode::BadInput);
        return out;
    }
    double E1, ny1;
    StartModulus(s, E1, ny1);
    // Work in µJ (N·µm) against the energy in mJ; start at the Hertz radius of the elastic impact.
    const double U = 1000 * Ui;
    const double Estar = 1 / ((1 - ny1 * ny1) / (E1 * 1000) + (1 - s.ni * s.ni) / (s.Ei * 1000));  // GPa
    const double a0 = std::pow(1.875 * Ui * 1e6 * s.radius * s.radius / Estar, 0.2);
    if (!Positive(a0)) {
        out.status = Status::Failure(StatusCode::BadInput);
        return out;
    }
    // The impact is solved on the stack scaled by 1/L, L the Hertz estimate, so that the kernels'
    // depth floors sit at the same fraction of the contact for every energy: lengths scale by 1/L,
    // compliances by L, forces by 1/L², the work by 1/L³.
    const double L = a0;
    Setup u = s;
    u.ifak = s.ifak / L;
    u.ifak2 = u.ifak * u.ifak;
    u.radius = s.radius / L;
    const double Uu = U / (L * L * L);
    const SurfaceTerms terms = PrepareSurfaceTerms(u);
    // The work ∫F dδ of the contact force F(x) = x²/(2R·(wg0 − wga)) over the approach δ = F·wg0,
    // with dδ/dx from the polynomial through δ at the quadrature nodes: the compliances themselves
    // are smooth where their derivative series lose their digits (deep images under a contact small
    // against the coatings), and δ is smooth on [a/100, a].
    constexpr int kNodes = 15;
    const auto work = [&](double a) {
        double x[kNodes], F[kNodes], d[kNodes], dd[kNodes];
        int n = 0;
        GaussLegendre::GaussLegendreQuadrature(a / 100, a, kNodes, [&](double t) {
            x[n++] = t;
            return 0.0;
        });
        double w[kNodes];
        for (int i = 0; i < kNodes; ++i) {
            const SurfaceCompliance c = Compliances(u, x[i], terms);
            F[i] = x[i] * x[i] * (0.5 / u.radius) / (c.wg0 - c.wga);
            d[i] = F[i] * c.wg0;
            w[i] = 1;
            for (int j = 0; j < kNodes; ++j)
                if (j != i) w[i] /= (x[i] - x[j]) / a;  // barycentric weights (scaled against overflow)
        }
        for (int i = 0; i < kNodes; ++i) {
            dd[i] = 0;
            for (int j = 0; j < kNodes; ++j)
                if (j != i) dd[i] += (w[j] / w[i]) * (d[j] - d[i]) / (x[i] - x[j]);
        }
        n = 0;
        return GaussLegendre::GaussLegendreQuadrature(a / 100, a, kNodes, [&](double) {
            const int i = n++;
            return F[i] * dd[i];
        });
    };
    // Energy residual relative to the energy: positive while the work falls short.
    int trials = 0;
    const auto D = [&](double a) {
        if (feedback) {
            feedback->addEvaluations(1);
            feedback->setProgress(100.0 * (1 - 1.0 / ++trials));  // no end known: approaches 100
        }
        return 1 - work(a) / Uu;
    };
    const Tensoria::RootResult r = PositiveRoot(D, 1.0, kEnergyTolerance, feedback);
    if (!r.status.ok()) {
        out.status = r.status;
        return out;
    }
    const double aa = r.x * L;
    // The peak force from the compliances of the stack itself: the profile a²/2R over the approach difference.
    const SurfaceCompliance c = Compliances(s, aa, PrepareSurfaceTerms(s));
    const double p = aa * aa * (0.5 / s.radius) / (c.wg0 - c.wga);  // N
    if (!Positive(aa) || !Positive(p)) {
        out.status = Status::Failure(StatusCode::NoConvergence, r.status.iterations);
        return out;
    }
    out.ak = aa;
    out.Fn = 1000 * p;
    out.pm = out.Fn / (pi * aa * aa);
    out.pmax = 1.5 * out.pm;
    Setup t = s;
    t.Fn = p;
    SetSphereContact(t, aa / t.ifak);
    out.setup = std::move(t);
    out.status = Status::Success(r.status.iterations);
    return out;
}

// ---- The program's routines on the current set-up ----

double GetAkMulti(double cFn, double cradius, double start, int* status)
{
    if (!std::isfinite(start)) start = 0;
    ContactResult r = SearchContact(Current(), cFn, cradius, start);
    const auto code = [&r] {
        switch (r.status.code) {
        case StatusCode::Ok: return csOk;
        case StatusCode::BadInput: return csBadInput;
        case StatusCode::Cancelled: return csCancelled;
        default: return csNoConvergence;
        }
    }();
    if (status) *status = code;
    if (!r.status.ok()) return NaN;
    MakeCurrent(std::move(r.setup));
    return r.ak;
}

void GetDepthMulti(double& wwi0, double& ww0, double& wwa)
{
    Depths d;
    if (!SurfaceDepths(Current(), d).ok()) return;
    ww0 = d.ww0;
    wwa = d.wwa;
    if (d.indenter) wwi0 = d.wwi0;
}

int GetAkImpact(Parameter::Paramtyp& cPar, const ContactProgress& progress)
{
    Tensoria::Feedback feedback;
    int trials = 0;
    Tensoria::Feedback* fb = nullptr;
    if (progress) {
        fb = &feedback;
        // The callback is asked at every trial radius; its refusal cancels at the next poll.
        feedback.onProgress = [&](double) {
            if (!progress(++trials)) feedback.cancel();
        };
    }
    ImpactResult r = SearchImpact(Current(), cPar.Ui, fb);
    switch (r.status.code) {
    case StatusCode::Ok: break;
    case StatusCode::BadInput: return csBadInput;
    case StatusCode::Cancelled: return csCancelled;
    default: return csNoConvergence;
    }
    cPar.ak = r.ak;
    cPar.Fn = r.Fn;
    cPar.pm = r.pm;
    cPar.pmax = r.pmax;
    MakeCurrent(std::move(r.setup));
    return csOk;
}

}  // namespace Multilayer
