#include "CritLoadSearch.h"

#include "InputRanges.h"
#include "RessourceStringUnit.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace CritLoad {

using Tools::Criterion;
using Tools::LoadCase;
using Tools::RangeRules;

namespace {

constexpr double kForceFloor = 1e-16;     // mN
constexpr double kForceTol = 1e-3;        // relative width of the final force bracket
constexpr double kPositionTol = 1e-5;     // extremum positions, relative to the contact radius or layer depth
constexpr double kFirstStepBound = 1024;  // the first bracketing step follows the prediction this far
constexpr int kMaxNarrowing = 60;         // bisection alone needs fewer steps from the widest bracket
constexpr int kMaxHalvings = 1100;        // halving reaches the force floor from any finite force in fewer

struct RadiusOutcome {
    CritStatus status = CritStatus::Cancelled;
    TCritPoint point;
    int trials = 0;
};

// The homogeneous critical force of the weakest layer material (Hertz), a start close to the answer;
// 0 when no layer has a usable strength.
double HertzEstimate(const Parameter::Model& m, Criterion c, double R)
{
    double best = 0;
    for (int k = 0; k <= m.schichten && std::size_t(k) < m.Mat.size(); ++k) {
        const Parameter::Materialtyp3& mat = m.Mat[std::size_t(k)];
        if (mat.E <= 0 || m.Ind.E <= 0) continue;
        const double Es = 1 / ((1 - mat.n * mat.n) / mat.E + (1 - m.Ind.n * m.Ind.n) / m.Ind.E);
        double p0 = 0;
        if (c == Criterion::Tensile)
            p0 = mat.n < 0.5 ? 3 * mat.T / (1 - 2 * mat.n) : 0;
        else if (c == Criterion::Hydrostatic)
            p0 = 1.5 * mat.Y / (1 + mat.n);
        else
            p0 = mat.Y / 0.62;
        if (c == Criterion::Both && mat.n < 0.5) p0 = std::min(p0, 3 * mat.T / (1 - 2 * mat.n));
        if (!(p0 > 0)) continue;
        const double F = std::pow(std::numbers::pi, 3) * R * R * p0 * p0 * p0 / (6 * Es * Es);
        if (std::isfinite(F) && (best == 0 || F < best)) best = F;
    }
    return best;
}

// How far the chosen stress of layer s is towards its strengths: the stress over the strength
// (the larger of the two for both criteria). A strength that is not positive gives +inf when it is
// exceeded and no ratio (NaN) otherwise.
double Ratio(const Tools::LayerStress& s, Criterion c, double limit1, double limit2)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const bool use1 = c != Criterion::Tensile, use2 = c == Criterion::Tensile || c == Criterion::Both;
    const double r1 = !use1 ? nan : limit1 > 0 ? s.smax1 / limit1 : s.smax1 > limit1 ? inf : nan;
    const double r2 = !use2 ? nan : limit2 > 0 ? s.smax2 / limit2 : s.smax2 > limit2 ? inf : nan;
    return std::isnan(r1) ? r2 : std::isnan(r2) ? r1 : std::max(r1, r2);
}

// The critical force of one radius: the smallest force found at which some layer exceeds its
// strength, with a force less than kForceTol below it at which none does. Each layer's stress ratio
// is followed on a straight line in log force through its last two trials (from one trial, slope
// 1/3: Hertz stresses grow with the cube root of the force); the next trial is where the first
// layer reaches its strength on its line. A bracket is grown from the Hertz estimate towards that
// force and narrowed, with bisection whenever it shrinks too slowly. The layer closest to its
// strength is tested first.
RadiusOutcome SolveRadius(const Parameter::Model& m, const TCritInput& in, int order, double Ra,
                          Tensoria::Feedback* progress)
{
    RadiusOutcome out;
    const Criterion c = Criterion(std::clamp(in.stressItem, 0, 3));
    LoadCase lc(m, order, in.myCrit);
    lc.SetSearchTolerance(kPositionTol);
    lc.SetFeedback(progress);
    const std::size_t nLayers = std::size_t(lc.layers()) + 1;
    std::vector<int> layerOrder(nLayers);
    std::vector<double> lastRatio(nLayers, -std::numeric_limits<double>::infinity());
    std::vector<Tools::LayerStress> stress;
    for (std::size_t j = 0; j < nLayers; ++j) layerOrder[j] = int(j);
    // The last two trials of a layer with a positive ratio: log force, log ratio (+inf: a strength
    // that is not positive exceeded).
    struct Line {
        double lnF[2] = {0, 0}, lnR[2] = {0, 0};
        int n = 0;
    };
    std::vector<Line> lines(nLayers);
    auto cancelled = [&] { return progress && progress->isCanceled(); };
    // The end of a trial that did not solve: stopped, or failed.
    auto unsolved = [&] { return out.status = cancelled() ? CritStatus::Cancelled : CritStatus::SolverFailed, out; };

    // One trial force: whether a layer is exceeded (false when the solver or a layer's search failed,
    // or the run was stopped).
    bool solved = true;
    double ak = 0;
    auto trial = [&](double F, bool allLayers) {
        ++out.trials;
        solved = lc.Set(F, Ra, out.trials > 1 ? lc.ak() : 0).ok();
        if (!solved) return false;
        ak = lc.ak();
        const bool exceeded = lc.TestLayers(c, RangeRules::CritLoad, layerOrder, !allLayers, &stress);
        for (const Tools::LayerStress& s : stress)
            if (s.failed) solved = false;
        if (!solved) return false;
        for (const int j : layerOrder) {
            const std::size_t k = std::size_t(j);
            const double r = Ratio(stress[k], c, lc.limit1[k], lc.limit2[k]);
            lastRatio[k] = std::isnan(r) ? -std::numeric_limits<double>::infinity() : r;
            if (r > 0) {
                Line& l = lines[k];
                if (l.n == 2) l.lnF[0] = l.lnF[1], l.lnR[0] = l.lnR[1];
                l.n = std::min(l.n + 1, 2);
                l.lnF[l.n - 1] = std::log(F);
                l.lnR[l.n - 1] = std::log(r);
            }
            if (!allLayers && stress[k].exceeded) break;
        }
        std::stable_sort(layerOrder.begin(), layerOrder.end(),
                         [&](int a, int b) { return lastRatio[std::size_t(a)] > lastRatio[std::size_t(b)]; });
        return exceeded;
    };
    // Log of the force at which the first layer reaches its strength on its line; NaN without any
    // line, -inf when a strength that is not positive is exceeded.
    auto predicted = [&] {
        double best = std::numeric_limits<double>::quiet_NaN();
        for (const Line& l : lines) {
            if (l.n == 0) continue;
            double slope = 1.0 / 3.0;
            if (l.n == 2 && std::fabs(l.lnF[1] - l.lnF[0]) > 1e-9) {
                const double s = (l.lnR[1] - l.lnR[0]) / (l.lnF[1] - l.lnF[0]);
                if (s >= 0.02 && s <= 3) slope = s;
            }
            const double x = l.lnF[l.n - 1] - l.lnR[l.n - 1] / slope;
            if (std::isnan(best) || x < best) best = x;
        }
        return best;
    };

    const double eps = std::log1p(kForceTol), margin = 0.45 * eps;
    double F = HertzEstimate(m, c, Ra);
    if (!(F > kForceFloor)) F = StartForce(Ra);
    if (cancelled()) return out;
    bool exceeded = trial(F, true);
    if (!solved) return unsolved();

    double lo = 0, hi = 0, akHi = 0;
    auto keep = [&] {
        if (exceeded)
            hi = F, akHi = ak;
        else
            lo = F;
    };
    keep();
    // Bracketing: a step goes past the predicted force by the margin, so that a good prediction
    // closes the bracket; it follows the prediction for a factor up to kFirstStepBound at first and
    // up to 16 later, and grows to doubling or halving at least after a few steps.
    for (int n = 0; lo == 0 || hi == 0; ++n) {
        const bool up = hi == 0;
        // Doubling ends after kMaxDoublings steps, halving at the force floor.
        if ((up && n >= kMaxDoublings) || n >= kMaxHalvings) return out.status = CritStatus::NoLimits, out;
        const double x = std::log(F), target = predicted();
        double step = std::isnan(target) ? std::log(2.0) : up ? target + margin - x : x - (target - margin);
        step = std::clamp(step, std::min(std::ldexp(margin, n), std::log(2.0)),
                          n == 0 ? std::log(kFirstStepBound) : std::log(16.0));
        F = std::exp(up ? x + step : x - step);
        if (F < kForceFloor || !std::isfinite(F)) return out.status = CritStatus::NoLimits, out;
        if (cancelled()) return out;
        exceeded = trial(F, false);
        if (!solved) return unsolved();
        keep();
    }

    // Narrowing the bracket [lo, hi] in log F to kForceTol.
    double widthBefore[2] = {0, 0};  // the widths one and two steps back
    for (int n = 0;; ++n) {
        const double L = std::log(lo), H = std::log(hi), w = H - L;
        if (w <= eps) break;
        if (n >= kMaxNarrowing) return out.status = CritStatus::NoLimits, out;
        if (cancelled()) return out;
        double x = 0.5 * (L + H);
        const double target = predicted();
        if (!(n >= 2 && w > 0.5 * widthBefore[1]) && std::isfinite(target)) {
            x = target;
            // A prediction close to one end: step past it by the margin, so that the bracket closes.
            if (x + margin - L <= eps)
                x += margin;
            else if (H - (x - margin) <= eps)
                x -= margin;
            x = std::clamp(x, L + 0.25 * eps, H - 0.25 * eps);
        }
        widthBefore[1] = widthBefore[0];
        widthBefore[0] = w;
        F = std::exp(x);
        exceeded = trial(F, false);
        if (!solved) return unsolved();
        keep();
    }
    if (akHi > 0.4 * Ra) return out.status = CritStatus::ResultsOutside, out;
    out.point.R = Ra;
    out.point.F = hi;
    out.point.ak = akHi;
    out.point.pm = hi / (std::numbers::pi * akHi * akHi);
    out.status = CritStatus::Done;
    return out;
}

}  // namespace

TCritInput TCritInput::FromModel(const Parameter::Model& m, int stressItem, int paramItem)
{
    TCritInput in;
    in.Rmin = m.Rmin;
    in.Rmax = m.Rmax;
    in.Rsteps = m.Rsteps;
    in.myCrit = m.myCrit;
    in.stressItem = stressItem;
    in.paramItem = paramItem;
    return in;
}

std::vector<double> Radii(const TCritInput& in)
{
    std::vector<double> r;
    if (in.Rsteps < 1) return r;
    const double dR = in.Rsteps > 1 ? (in.Rmax - in.Rmin) / (in.Rsteps - 1) : 0;
    for (int k = 1; k <= in.Rsteps; ++k) r.push_back(in.Rmin + (k - 1) * dR);
    return r;
}

double StartForce(double R)
{
    if (R < 1.0001) return 5e-6;
    if (R < 10.0001) return 0.0005;
    if (R < 100.001) return 0.05;
    if (R < 1000.01) return 5;
    if (R < 10000.1) return 500;
    return 5000;
}

TCritResult Calculate(const TCritInput& in, const Parameter::Model& m, Tensoria::Feedback* progress,
                      Tensoria::WorkerPool* pool)
{
    TCritResult res;
    if (m.geo != Parameter::geSphere) return res.status = CritStatus::NotSphere, res;
    const std::vector<double> radii = Radii(in);
    if (radii.empty() || !(in.Rmin > 0) || !(in.Rmax > 0) || !std::isfinite(in.myCrit) || in.myCrit < 0 ||
        !InputRanges::StackWithin(m))
        return res.status = CritStatus::BadInput, res;
    const int order = std::max(int(m.accuracy) - 1, 1);
    std::vector<RadiusOutcome> outcomes(radii.size());
    if (pool && pool->size() > 1) {
        pool->Run(
            radii.size(), [&](std::size_t k) { outcomes[k] = SolveRadius(m, in, order, radii[k], progress); },
            progress);
    } else {
        for (std::size_t k = 0; k < radii.size(); ++k) {
            outcomes[k] = SolveRadius(m, in, order, radii[k], progress);
            if (outcomes[k].status != CritStatus::Done) break;
            if (progress) progress->setProgress(100.0 * double(k + 1) / double(radii.size()));
        }
    }
    // The radii in order up to the first that did not end with a point.
    for (const RadiusOutcome& o : outcomes) {
        res.trials += o.trials;
        if (res.status != CritStatus::Done) continue;
        if (o.status != CritStatus::Done) {
            res.status = o.status;
            continue;
        }
        res.points.push_back(o.point);
    }
    return res;
}

QString StatusMessage(CritStatus s)
{
    using namespace RessourceStringUnit;
    switch (s) {
    case CritStatus::NoLimits: return CritLoad_NoLimits;
    case CritStatus::ResultsOutside: return CritLoad_ResultsOutside;
    case CritStatus::BadInput: return CritLoad_BadInput;
    case CritStatus::SolverFailed: return CritLoad_Failed;
    case CritStatus::Done:
    case CritStatus::Cancelled:
    case CritStatus::NotSphere: break;
    }
    return {};
}

TCritResult Berechnung2(const TCritInput& in, Tensoria::Feedback* progress)
{
    const Parameter::Model snapshot = Parameter::CurrentModel();
    return Calculate(in, snapshot, progress, &Tensoria::WorkerPool::Shared());
}

}  // namespace CritLoad
