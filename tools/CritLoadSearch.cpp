#include "CritLoadSearch.h"

#include "WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CritLoad {

using Tools::Criterion;
using Tools::LoadCase;
using Tools::RangeRules;

namespace {

constexpr double kForceFloor = 1e-16;  // mN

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

RadiusOutcome SolveRadius(const Parameter::Model& m, const TCritInput& in, int order, double Ra,
                          Tensoria::Feedback* progress)
{
    RadiusOutcome out;
    const Criterion c = Criterion(std::clamp(in.stressItem, 0, 3));
    LoadCase lc(m, order, in.myCrit);
    auto cancelled = [&] { return progress && progress->isCanceled(); };
    auto set = [&](double F, double start) {
        ++out.trials;
        return lc.Set(F, Ra, start).ok();
    };

    double Fa = HertzEstimate(m, c, Ra);
    if (!(Fa > kForceFloor)) Fa = StartForce(Ra);
    if (!set(Fa, 0)) return out.status = CritStatus::SolverFailed, out;
    // Only whether some layer is exceeded matters: the test stops at the first.
    const bool tooSmall = !lc.TestLayers(c, RangeRules::CritLoad, false, true);
    const double vf = tooSmall ? 2 : 0.5;
    if (cancelled()) return out;

    // Bracketing: doubling until a layer is exceeded, or halving until none is.
    double Flast = Fa;
    for (int n = 0;; ++n) {
        if (tooSmall && n >= kMaxDoublings) return out.status = CritStatus::NoLimits, out;
        Flast = Fa;
        Fa = vf * Fa;
        if (Fa < kForceFloor) return out.status = CritStatus::NoLimits, out;
        if (!set(Fa, lc.ak())) return out.status = CritStatus::SolverFailed, out;
        const bool exceeded = lc.TestLayers(c, RangeRules::CritLoad, true, true);
        if (exceeded == tooSmall) break;
    }

    // Refinement in three passes, each a tenth of the previous step or finer.
    for (double Fdiv = 5; Fdiv < 125.1; Fdiv *= 5) {
        if (cancelled()) return out;
        const double lo = std::min(Fa, Flast), hi = std::max(Fa, Flast);
        double dF = (hi - lo) / Fdiv;
        const double minStep = Fdiv < 6 ? 0.1 : Fdiv < 26 ? 0.01 : 0.001;
        if (dF / lo < minStep) dF = minStep * lo;
        Fa = lo;
        const int cap = int(4 * Fdiv) + 10;
        for (int n = 0;; ++n) {
            if (n >= cap) return out.status = CritStatus::NoLimits, out;
            Flast = Fa;
            Fa = Fa + dF;
            if (Fa < kForceFloor) return out.status = CritStatus::NoLimits, out;
            if (!set(Fa, lc.ak())) return out.status = CritStatus::SolverFailed, out;
            const bool topDown =
                lc.depths()[std::min<std::size_t>(1, lc.depths().size() - 1)] > 0.3 * lc.ak() && lc.layers() > 0;
            if (lc.TestLayers(c, RangeRules::CritLoad, topDown, true)) break;
        }
    }
    if (lc.ak() > 0.4 * Ra) return out.status = CritStatus::ResultsOutside, out;
    out.point.R = Ra;
    out.point.F = Fa;
    out.point.ak = lc.ak();
    out.point.pm = Fa / (std::numbers::pi * lc.ak() * lc.ak());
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
    if (radii.empty() || !(in.Rmin > 0) || !(in.Rmax > 0) || !std::isfinite(in.myCrit) || in.myCrit < 0)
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

TCritResult Berechnung2(const TCritInput& in, Tensoria::Feedback* progress)
{
    const Parameter::Model snapshot = Parameter::CurrentModel();
    return Calculate(in, snapshot, progress, &Tensoria::WorkerPool::Shared());
}

}  // namespace CritLoad
