// Contact radius of a sphere or punch on the coated half-space, indentation depths and impact.

#include "MultilayerContact.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "FieldLimits.h"
#include "GaussLegendre.h"
#include "InputRanges.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "RootFind.h"
#include "StackCompliance.h"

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
// Accepted residual of the contact condition, relative to the displacements it balances (the
// stack's surface compliance holds them to some 1e-11); beyond it, a residual within the rounding
// noise measured around the root (see WithinNoise).
constexpr double kResidualTolerance = 1e-6;
// The largest scatter of the residual taken for rounding, relative to the field: a residual within
// it at a sign change is a root. A scatter ten times larger is a compliance that jumps with the
// radius: no convergence.
constexpr double kNoise = 1e-4;
constexpr double kMaxNoise = 10 * kNoise;
// Neighbours of a root that measure the noise: at relative distances ±1, ±2, ±3 times this step,
// where the residual's own curvature stays far below the noise.
constexpr double kNoiseStep = 1e-4;
// A residual up to this many standard deviations of the noise lies within it.
constexpr double kNoiseFactor = 4;
// Accepted distance to the root, relative to the radius: the step the secant predicts from the
// last trial, or the width of the final bracket of the grid search.
constexpr double kRadiusTolerance = 1e-7;
// Accepted energy residual, relative to the impact energy (2e-6 of the radius, as the work grows
// with its fifth power).
constexpr double kEnergyTolerance = 1e-5;

bool Positive(double v) { return std::isfinite(v) && v > 0; }

// A valid set-up whose elastic constants, of every layer and of the indenter, lie within the ranges
// the program takes them in (InputRanges), as a calculation refuses its model before it sets the
// solver up. The searches and the depths refuse any other as bad input: outside those ranges
// neither their accuracy nor their work is bounded. (Any thickness is taken: the stack the
// compliance is built for takes a coating thinner or thicker than its limits at them, FieldLimits.h.)
bool ConstantsTaken(const Setup& s)
{
    if (!s.valid() || !InputRanges::ElasticWithin(1000 * s.Ei, s.ni)) return false;
    const StackKey& k = s.S().key;
    for (std::size_t i = 0; i <= std::size_t(s.lay); ++i)
        if (!InputRanges::ElasticWithin(k.E[i], k.n[i])) return false;
    return true;
}

// A load (force F, mN, or indenter radius R, µm) the searches take: positive and finite, and no
// larger than its input field takes. Smaller ones than the fields take are searched: the load-depth
// curve and the contact check take fractions of the force entered.
bool LoadTaken(double v, const InputRanges::Range& range) { return Positive(v) && v <= range.hi; }

// Vertical surface displacement (solver length) of set-up s at radius r, depth z, azimuth 0, with the
// context c of the points of s evaluated before (which share its row at one depth).
double W(const Setup& s, FieldContext& c, double r, double z, bool tangential)
{
    return SurfaceUz(s, c, r, z, 0, tangential);
}

// Start modulus and Poisson ratio: the substrate's under an indenter much larger than the coatings,
// otherwise the thickness-weighted means of the coatings.
void StartModulus(const Setup& s, double& E1, double& ny1)
{
    const StackData& d = s.S();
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

// Hertz estimate of the sphere's contact radius (µm) on set-up s (force and indenter radius set):
// the reduced modulus of the stack weighted by depth against the contact radius, the share of the
// depths down to z taken as (2/π)·atan(z/a) (σzz of the Hertz pressure on the axis falls as
// 1/(1 + z²/a²)); radius and weights iterated a few times from the start modulus. Exact for a
// homogeneous stack.
double HertzEstimate(const Setup& s)
{
    const StackData& d = s.S();
    double E1, ny1;
    StartModulus(s, E1, ny1);
    const double indenter = (1 - s.ni * s.ni) / s.Ei;
    const double FR = 0.75 * (s.Fn / s.ifak2) * (s.radius / s.ifak);  // solver units
    double a = std::cbrt(FR * ((1 - ny1 * ny1) / E1 + indenter));     // solver length
    for (int it = 0; it < 4 && Positive(a); ++it) {
        double inv = 0, above = 0;
        for (int k = 0; k <= s.lay; ++k) {
            const double share = k < s.lay ? 2 / pi * std::atan(s.h[std::size_t(k) + 1] / a) : 1.0;
            inv += (1 - d.ny[std::size_t(k)] * d.ny[std::size_t(k)]) / d.E[std::size_t(k)] * (share - above);
            above = share;
        }
        a = std::cbrt(FR * (inv + indenter));
    }
    return a * s.ifak;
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

// Surface displacements per unit force (µm/N) at the centre and at the edge of the pressure of
// the tip of `base` (the Hertz pressure of a sphere, that of a flat punch) of radius a (µm): the
// field is linear in the load, so that they depend on the stack, the tip and a alone, and every
// force's trial at a takes the same values.
struct UnitDisplacements {
    double u0 = NaN, ua = NaN;
};

// The stack's surface compliance in the transform domain that a search or the depths of a sphere's
// contact of radius a (µm) on `base` take: the stack's own up to StackCompliance::kMaxRadiusOverTop
// top-coating thicknesses; beyond, that of the stack with its top coating at kThinnestCoating contact
// radii, the thin-film limit its field takes (FieldLimits.h), from which the stack's own differs by
// less than a millionth relative. nullptr for other tips and where the transform domain cannot solve
// the stack's transfer system: such a contact is refused.
std::shared_ptr<const StackCompliance> ComplianceAt(const Setup& base, double a)
{
    std::shared_ptr<const StackCompliance> own = base.S().compliance;
    if (base.spitze != 1 || !own || !Positive(a) || own->Takes(a)) return base.spitze == 1 ? own : nullptr;
    const StackData& d = base.S();
    std::vector<TransformField::Layer> layers;
    for (int j = 0; j <= base.lay; ++j) {
        const std::size_t u = std::size_t(j);
        const double t = j == 0 ? kThinnestCoating * a : j < base.lay ? (d.h[u + 1] - d.h[u]) * d.ifak : 0.0;
        layers.push_back({d.E[u], d.ny[u], t});
    }
    return StackCompliance::Build(layers);
}

// Why a sphere's contact on `base` is refused: singular where the stack has no surface compliance
// (a transfer system the transform domain cannot solve), else bad input.
Status Refused(const Setup& base)
{
    return Status::Failure(base.S().compliance ? StatusCode::BadInput : StatusCode::Singular);
}

// The unit displacements of compliance c at the last radii evaluated on this thread: the
// neighbouring forces of a sweep, and the steps of a force search, try the same radii of the
// search's grid, and the depths of a contact found are those of its last trial. The compliance is
// held weakly: one freed is never taken for a new one at the same address.
class UnitCache {
public:
    static UnitCache& Mine()
    {
        thread_local UnitCache mine;
        return mine;
    }
    UnitDisplacements Get(const std::shared_ptr<const StackCompliance>& c, double a)
    {
        for (const Entry& e : entries_)
            if (e.a == a && e.of == c.get() && e.compliance.lock() == c) return e.value;
        const StackCompliance::Hertz u = c->At(a);
        const UnitDisplacements v{u.centre, u.edge};
        entries_[next_] = {c.get(), c, a, v};
        next_ = (next_ + 1) % kEntries;
        return v;
    }

private:
    struct Entry {
        const StackCompliance* of = nullptr;
        std::weak_ptr<const StackCompliance> compliance;
        double a = 0;
        UnitDisplacements value;
    };
    static constexpr std::size_t kEntries = 32;
    std::array<Entry, kEntries> entries_;
    std::size_t next_ = 0;
};

// The compliances (µm/N) of a sphere's contact of radius a (µm) with the indenter's, at the centre and
// at the edge, from the stack's surface compliance, which set-up st may hold in lengths λ times
// smaller than its stack data (an impact is solved so): compliances λ times larger.
struct HertzCompliances {
    double wg0, wga;
};
HertzCompliances WithIndenter(const Setup& st, double a)
{
    const StackData& d = st.S();
    const double lambda = (d.h[1] * d.ifak) / (st.h[1] * st.ifak);
    const StackCompliance::Hertz u = d.compliance->At(lambda * a);  // no derivatives: the work takes the approaches alone
    const double ci = (1 - st.ni * st.ni) / st.Ei;
    return {lambda * u.centre + 0.75 / a * ci, lambda * u.edge + 0.375 / a * ci};
}

// Residual of the sphere's contact condition at contact radius a (µm), relative to the height of
// the sphere's profile at the edge (which the approaches balance at the root): positive below the
// contact radius, negative above it. `base` carries force, indenter radius and the stack, c its
// surface compliance (NaN at a radius c does not take).
double Residual(const Setup& base, const std::shared_ptr<const StackCompliance>& c, double a)
{
    if (!c->Takes(a)) return NaN;
    const UnitDisplacements u = UnitCache::Mine().Get(c, a);
    const double F = base.Fn;  // N
    const double profile = a * a / (2 * base.radius);
    const double wi0 = 0.75 * F / a * (1 - base.ni * base.ni) / base.Ei;
    return ((F * u.u0 + wi0) - wi0 / 2 - F * u.ua) / profile - 1;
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
// f at x are within the noise of zero there (the larger of kNoise and kNoiseFactor times the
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
    const double within = std::max({tol, kNoise, kNoiseFactor * noise});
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

// The residual's logarithm g = ln(1 + f) against x = ln a is nearly a straight line of slope −3
// (the approaches of a homogeneous half-space grow as F/a, the profile as a²). The search first
// takes trials on the grid 2^(k/kFineGridPerOctave) until two neighbours of it bracket the root,
// jumping to the node nearest the root that the line through the last trials predicts: the
// displacements per unit force at a radius are kept per thread (UnitCache), so that the
// neighbouring forces of a sweep share these trials. The inverse quadratic through the
// bracket and the nearer next node then puts a trial within about 1e-8 of the root; secant steps
// from there, kept inside the bracket, where it is not yet within the tolerance.
constexpr double kHertzSlope = -3;
constexpr double kFineGridPerOctave = 64;
constexpr int kMaxGridTrials = 8;
constexpr int kMaxSecantSteps = 8;
constexpr double kMaxSecantFactor = 8;

struct SecantOutcome {
    bool ok = false;
    double x = NaN;  ///< the root, µm: the last trial
    int trials = 0;
};

/// Root of the sphere's residual f from the estimate a0: grid trials, then secant steps on
/// g = ln(1 + f) against ln a (see above). Converged where the step the secant predicts from the
/// last trial is within kRadiusTolerance of the radius and the residual there within
/// kResidualTolerance: the last trial is the root. Not converged (ok false) after the bounded
/// trials, on a residual that does not fall with the radius, a non-finite one or a cancel: the
/// caller then brackets the root on the coarse grid (PositiveRoot).
SecantOutcome SecantRoot(const std::function<double(double)>& f, double a0, Tensoria::Feedback* feedback)
{
    SecantOutcome out;
    const double ln2 = std::numbers::ln2, maxStep = std::log(kMaxSecantFactor);
    const auto nodeX = [ln2](long k) { return double(k) * ln2 / kFineGridPerOctave; };
    const auto nearestNode = [ln2](double x) { return std::lround(x / ln2 * kFineGridPerOctave); };
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    double glo = 0, ghi = 0;
    // Trial at ln a = x: g there, or NaN where the residual is not usable.
    double fx = NaN;  // the residual of the last trial
    const auto trial = [&](double x) {
        ++out.trials;
        const double a = std::exp(x);
        fx = f(a);
        if (!(fx > -1) || !std::isfinite(fx) || !(a > 0) || !std::isfinite(a)) return NaN;
        const double g = std::log1p(fx);
        if (g > 0 && x > lo) lo = x, glo = g;
        if (g <= 0 && x < hi) hi = x, ghi = g;
        return g;
    };
    const double x0 = std::log(a0);
    if (!std::isfinite(x0)) return out;
    // Grid trials: the nodes evaluated (k, g), until two neighbours bracket the root.
    struct Node {
        long k;
        double g;
    };
    Node nodes[kMaxGridTrials];
    int n = 0;
    const auto evaluated = [&](long k) {
        for (int m = 0; m < n; ++m)
            if (nodes[m].k == k) return true;
        return false;
    };
    long k = nearestNode(x0);
    double slope = kHertzSlope;
    while (n < kMaxGridTrials) {
        if (feedback && feedback->isCanceled()) return out;
        const double g = trial(nodeX(k));
        if (!std::isfinite(g)) return out;
        nodes[n++] = {k, g};
        if (n >= 2) {
            const Node& p = nodes[n - 2];
            slope = (g - p.g) / (nodeX(k) - nodeX(p.k));
            if (!(slope < 0) || !std::isfinite(slope)) return out;
        }
        if (std::isfinite(lo) && std::isfinite(hi) && nearestNode(hi) - nearestNode(lo) == 1) break;
        long next = nearestNode(nodeX(k) - std::clamp(g / slope, -maxStep, maxStep));
        if (evaluated(next)) next = k + (g > 0 ? 1 : -1);  // the neighbour on the root's side
        while (evaluated(next)) next += g > 0 ? 1 : -1;
        k = next;
    }
    if (!(std::isfinite(lo) && std::isfinite(hi) && nearestNode(hi) - nearestNode(lo) == 1)) return out;
    // The next node on the side nearer the root the bracket's secant gives: the inverse quadratic
    // through the three.
    const long klo = nearestNode(lo), khi = nearestNode(hi);
    double x1 = lo - glo * (hi - lo) / (ghi - glo);
    const long third = x1 - lo < hi - x1 ? klo - 1 : khi + 1;
    double g3 = NaN;
    for (int m = 0; m < n; ++m)
        if (nodes[m].k == third) g3 = nodes[m].g;
    if (!std::isfinite(g3)) {
        if (feedback && feedback->isCanceled()) return out;
        g3 = trial(nodeX(third));
        if (!std::isfinite(g3)) return out;
    }
    const double xs[3] = {lo, hi, nodeX(third)}, gs[3] = {glo, ghi, g3};
    if (gs[0] != gs[1] && gs[1] != gs[2] && gs[0] != gs[2]) {
        double q = 0;
        for (int i = 0; i < 3; ++i) {
            double w = xs[i];
            for (int j = 0; j < 3; ++j)
                if (j != i) w *= (0 - gs[j]) / (gs[i] - gs[j]);
            q += w;
        }
        if (q > lo && q < hi) x1 = q;
    }
    slope = (ghi - glo) / (hi - lo);
    if (!(slope < 0) || !std::isfinite(slope)) return out;
    // Secant steps from there, inside the bracket.
    double xPrev = glo < -ghi ? lo : hi, gPrev = glo < -ghi ? glo : ghi;
    for (int step = 0; step < kMaxSecantSteps; ++step) {
        if (feedback && feedback->isCanceled()) return out;
        if (!(x1 > lo && x1 < hi)) x1 = (lo + hi) / 2;
        const double g1 = trial(x1);
        if (!std::isfinite(g1)) return out;
        if (x1 != xPrev) slope = (g1 - gPrev) / (x1 - xPrev);
        if (!(slope < 0) || !std::isfinite(slope)) return out;
        if (std::fabs(g1 / slope) <= kRadiusTolerance && std::fabs(fx) <= kResidualTolerance) {
            out.ok = true;
            out.x = std::exp(x1);
            return out;
        }
        xPrev = x1, gPrev = g1;
        x1 -= std::clamp(g1 / slope, -maxStep, maxStep);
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
    if (!ConstantsTaken(s) || ((tip == 1 || tip == 2) &&
                      (!LoadTaken(F, InputRanges::NormalForce) || !LoadTaken(R, InputRanges::Radius)))) {
        out.status = Status::Failure(StatusCode::BadInput);
        return out;
    }
    Setup t = s;
    t.Fn = F / 1000;
    t.radius = R;
    if (tip == 1) {
        const double hertz = HertzEstimate(t);
        // The search starts from the Hertz estimate, so that the radius found depends on the
        // set-up, the force and the indenter radius alone; the start stands in where there is none.
        const double a0 = Positive(hertz) ? hertz : start >= 1e-6 ? start : NaN;
        if (!Positive(a0)) {
            out.status = Status::Failure(StatusCode::NoConvergence);
            return out;
        }
        // The stack's surface compliance (one for the whole search, so that its residual is smooth).
        const std::shared_ptr<const StackCompliance> compliance = ComplianceAt(t, a0);
        if (!compliance) {
            out.status = Refused(t);
            return out;
        }
        const auto residual = [&t, &compliance](double a) { return Residual(t, compliance, a); };
        const SecantOutcome quick = SecantRoot(residual, a0, feedback);
        double root = quick.x;
        int trials = quick.trials;
        if (!quick.ok) {
            const Tensoria::RootResult r =
                PositiveRoot(residual, a0, kResidualTolerance, feedback);
            trials += r.status.iterations;
            if (!r.status.ok() || !Positive(r.x)) {
                out.status = r.status.ok() ? Status::Failure(StatusCode::NoConvergence, trials)
                                           : Status::Failure(r.status.code, trials);
                return out;
            }
            root = r.x;
        }
        SetSphereContact(t, root / t.ifak);
        out.status = Status::Success(trials);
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

namespace {

// The depths of set-up `in`, with the tangential load's part where `tangential`; `own`: from the field
// the set-up carries (its transform-domain field), rather than the surface compliance of the
// contact search where the stack has one.
Tensoria::Status DepthsOf(const Setup& in, Depths& out, bool tangential, bool own)
{
    if (!ConstantsTaken(in) || !Positive(in.ak0)) return Status::Failure(StatusCode::BadInput);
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
    const double ak0 = s.ak0, ifak = s.ifak, unit = s.ifak / k;  // unit: µm per displacement evaluated
    int evaluations = 1;
    // The stack's surface compliance gives what the transform-domain field gives, exactly and at
    // less cost.
    const std::shared_ptr<const StackCompliance> compliance = ComplianceAt(in, in.ak0 * in.ifak);
    const bool searched = !tangential && compliance && (!own || !in.transform);
    // Every depth comes from the stack's surface compliance or the transform-domain field: a set-up
    // with neither is refused.
    if (!searched && !in.transform) return Refused(in);
    if (searched) {
        // Those the contact search evaluates (the same values where it tried this radius); a field
        // summed in the transform domain gives its own below.
        const UnitDisplacements u = UnitCache::Mine().Get(compliance, in.ak0 * in.ifak);
        out.ww0 = in.Fn * u.u0;
        out.wwa = in.Fn * u.ua;
        ++evaluations;
    } else if (!tangential) {
        FieldContext c;
        out.wwa = W(s, c, ak0, 1e-5, false) * unit;
        out.ww0 = W(s, c, 1e-5, 1e-5, false) * unit;
        ++evaluations;
    } else {
        // One context for every point: they share the row of their depth.
        FieldContext c;
        // Along azimuth 0, the direction of the tangential force.
        out.wwa = W(s, c, ak0, 1e-5, true) * unit;
        // The deepest point along the radius: coarse steps of a/100 from the estimate, outward
        // while the surface sinks and inward when it rises, then steps of a/1000 back over the last
        // coarse step; every walk stays inside the contact.
        const double nu = s.S().ny[s.lay];
        const double P = 0.2965 - 0.38657 * nu + 0.56737 * nu * nu - 1.960179 * nu * nu * nu;
        const double g = s.my <= 1 ? s.my : std::sqrt(s.my);
        const double rmin = 1e-5 / ifak;
        // uz at radius x, where the walk goes on by steps of `step` from it: a radius not met before is
        // taken with the next ones the walk would take in that direction (as many as one sum of the
        // field takes at the cost of one), each the value it has alone.
        std::vector<std::pair<double, double>> met;
        const auto At = [&](double x, double step) {
            ++evaluations;
            for (const auto& [mr, mw] : met)
                if (mr == x) return mw;
            double ahead[TransformField::kLanes], w[TransformField::kLanes];
            std::size_t n = 0;
            for (double y = x; n < std::size(ahead) && !(y > ak0 || y < rmin); y = y + step) ahead[n++] = y;
            if (n == 0) ahead[n++] = x;
            SurfaceUzAlong(s, c, std::span<const double>(ahead, n), 1e-5, true, std::span<double>(w, n));
            for (std::size_t i = 0; i < n; ++i) met.emplace_back(ahead[i], w[i]);
            return w[0];
        };
        double r = ak0 * P * g;
        if (!(r >= rmin)) r = rmin;
        if (r > rmin + 0.002 / ifak) r -= 0.002 / ifak;
        if (r > ak0) r = ak0;
        const double coarse = ak0 / 100, fine = ak0 / 1000;
        double w = At(r, coarse);
        // Towards the deeper neighbour; none deeper: the coarse walk stays.
        double dir = 0;
        if (r + coarse <= ak0 && At(r + coarse, coarse) > w)
            dir = 1;
        else if (r - coarse >= rmin && At(r - coarse, -coarse) > w)
            dir = -1;
        for (int step = 0; step < 101 && dir != 0; ++step) {
            const double rn = r + dir * coarse;
            if (rn > ak0 || rn < rmin) break;
            const double wn = At(rn, dir * coarse);
            if (wn <= w) break;
            r = rn, w = wn;
        }
        for (double d : {fine, -fine})
            for (int step = 0; step < 10; ++step) {
                const double rn = r + d;
                if (rn > ak0 || rn < rmin) break;
                const double wn = At(rn, d);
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

}  // namespace

Tensoria::Status SurfaceDepths(const Setup& s, Depths& out) { return DepthsOf(s, out, s.tangential(), false); }

bool ExactSurface(const Setup& s, double a) { return s.valid() && ComplianceAt(s, a) != nullptr; }

Tensoria::Status FieldNormalDepths(const Setup& s, Depths& out) { return DepthsOf(s, out, false, true); }

ImpactResult SearchImpact(const Setup& s, double Ui, Tensoria::Feedback* feedback)
{
    ImpactResult out;
    out.setup = s;
    // The energy of the heaviest mass at the highest speed the fields take.
    const double maxEnergy = Parameter::ImpactEnergy(InputRanges::Mass.hi, InputRanges::Speed.hi);
    if (!ConstantsTaken(s) || !(Positive(Ui) && Ui <= maxEnergy) || !LoadTaken(s.radius, InputRanges::Radius)) {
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
    // The stack's surface compliance; a contact beyond what it takes is refused.
    if (const StackCompliance* c = s.S().compliance.get(); !c || s.spitze != 1 || !c->Takes(a0)) {
        out.status = Refused(s);
        return out;
    }
    Setup u = s;
    u.ifak = s.ifak / L;
    u.ifak2 = u.ifak * u.ifak;
    u.radius = s.radius / L;
    const double Uu = U / (L * L * L);
    // The work ∫F dδ of the contact force F(x) = x²/(2R·(wg0 − wga)) over the approach δ = F·wg0,
    // with dδ/dx from the polynomial through δ at the quadrature nodes (δ is smooth on [a/100, a]), so
    // that the compliances are taken without their derivatives.
    constexpr int kNodes = 15;
    // The work at radius a and its logarithmic slope a·W'(a)/W(a): W' = F(a)·δ'(a) − F(a/100)·δ'(a/100)/100,
    // F and δ' taken at the ends from the same polynomials through the nodes.
    struct Work {
        double w = NaN, slope = NaN;
    };
    const auto work = [&](double a) {
        double x[kNodes], F[kNodes], d[kNodes], dd[kNodes];
        int n = 0;
        GaussLegendre::GaussLegendreQuadrature(a / 100, a, kNodes, [&](double t) {
            x[n++] = t;
            return 0.0;
        });
        double w[kNodes];
        for (int i = 0; i < kNodes; ++i) {
            const HertzCompliances c = WithIndenter(u, x[i]);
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
        Work out;
        out.w = GaussLegendre::GaussLegendreQuadrature(a / 100, a, kNodes, [&](double) {
            const int i = n++;
            return F[i] * dd[i];
        });
        // F·δ' at an end t of the interval (no node), from the barycentric form.
        const auto atEnd = [&](double t) {
            double num = 0, dnum = 0, den = 0;
            for (int i = 0; i < kNodes; ++i) {
                const double q = w[i] / (t - x[i]);
                num += q * F[i], dnum += q * dd[i], den += q;
            }
            return (num / den) * (dnum / den);
        };
        out.slope = a * (atEnd(a) - atEnd(a / 100) / 100) / out.w;
        return out;
    };
    // One trial radius: its work, reported as a step of the search.
    int trials = 0;
    const auto trial = [&](double a) {
        if (feedback) {
            feedback->addEvaluations(1);
            feedback->setProgress(100.0 * (1 - 1.0 / ++trials));  // no end known: approaches 100
        }
        return work(a);
    };
    const auto canceled = [&] { return feedback && feedback->isCanceled(); };
    // Newton's steps on g = ln(W/U) against y = ln a, nearly a line of slope 5 (W ∝ a⁵ on a
    // half-space), from the Hertz estimate: once trials lie on both sides of the root, a step that
    // leaves their bracket halves it instead. Converged where the step from a trial within the energy
    // tolerance is within the radius tolerance, or no longer shrinks (the compliances' rounding):
    // that trial is the root.
    double root = NaN;
    int newtonTrials = 0;
    {
        constexpr int kMaxNewtonTrials = 12;
        const double kMaxStep = std::log(8.0);
        double y = 0, lo = -HUGE_VAL, hi = HUGE_VAL, lastStep = HUGE_VAL;
        for (; newtonTrials < kMaxNewtonTrials; ++newtonTrials) {
            const Work t = trial(std::exp(y));
            if (canceled()) {
                out.status = Status::Failure(StatusCode::Cancelled, newtonTrials + 1);
                return out;
            }
            if (!Positive(t.w) || !Positive(t.slope)) break;
            const double g = std::log(t.w / Uu);
            if (g == 0) {
                root = std::exp(y);
                break;
            }
            (g < 0 ? lo : hi) = y;
            const double step = -g / t.slope;
            if (std::fabs(1 - t.w / Uu) <= kEnergyTolerance &&
                (std::fabs(step) <= kRadiusTolerance || std::fabs(step) >= 0.5 * lastStep)) {
                root = std::exp(y);
                break;
            }
            lastStep = std::fabs(step);
            double next = y + std::clamp(step, -kMaxStep, kMaxStep);
            if (!(next > lo && next < hi)) {
                if (!std::isfinite(lo) || !std::isfinite(hi)) break;  // the work does not grow with the radius
                next = 0.5 * (lo + hi);
            }
            if (!(next != y)) break;
            y = next;
        }
        if (!std::isnan(root)) ++newtonTrials;
    }
    Tensoria::RootResult r;
    if (!std::isnan(root)) {
        r.x = root;
        r.status = Status::Success(newtonTrials);
    } else {
        // Where the steps do not settle: the residual's root bracketed on the grid and refined.
        const auto D = [&](double a) { return 1 - trial(a).w / Uu; };
        r = PositiveRoot(D, 1.0, kEnergyTolerance, feedback);
        if (!r.status.ok()) {
            out.status = r.status;
            return out;
        }
    }
    const double aa = r.x * L;
    // The peak force from the compliances of the stack itself: the profile a²/2R over the approach difference.
    const HertzCompliances c = WithIndenter(s, aa);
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
    if (!SurfaceDepths(*CurrentShared(), d).ok()) return;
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
