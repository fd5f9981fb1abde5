/*
 * Answers one of four questions about a sphere on a layered stack by running trial calculations,
 * and turns the answer into text lines and bars. Calculation copies the current model and hands it
 * to Calculate, which checks the input and then runs trials: a single one for the load check and
 * the required strengths, a bracketing followed by finer and finer steps for the minimum radius or
 * top thickness. Each trial builds its own LoadCase. The status in the result tells how the run
 * ended, and StatusMessage, MemoLines and Bars read that result afterwards. Layer index 0 is the
 * substrate, the highest index the top coating.
 */
#include "OptimSearch.h"

#include "InputRanges.h"
#include "NumberFormat.h"
#include "RessourceStringUnit.h"

#include <algorithm>
#include <cmath>

namespace Optimization {

using Tools::Criterion;
using Tools::LayerStress;
using Tools::LoadCase;
using Tools::RangeRules;

namespace {

// Outcome of one trial. Read exceeded and stress only when ok is true: a failed set-up leaves them
// at their defaults, and a failed search leaves a layer without a usable maximum.
struct Trial {
    bool ok = false, exceeded = false;
    std::vector<LayerStress> stress;
};

// Sets up the stack of m at its load case with radius R and tests the layers (not ok when the set-up
// or a layer's search failed, or the run was stopped).
Trial Run(const Parameter::Model& m, double R, Criterion c, bool topDown, int& trials, Tensoria::Feedback* progress)
{
    Trial t;
    ++trials;
    // The cap follows the coatings of the stack passed in, so a bare material (0 coatings) may run
    // at order 8 even where the full stack is held to 3.
    LoadCase lc(m, OrderCap(m.schichten, m.accuracy), m.Par.my);
    lc.SetFeedback(progress);
    if (!lc.Set(m.Par.Fn, R, 0).ok()) return t;
    // Stopping at the first exceeded layer is off, because the callers report the stresses of all
    // layers and the next line checks each one's failed flag.
    t.exceeded = lc.TestLayers(c, RangeRules::Optimization, topDown, false, &t.stress);
    t.ok = std::none_of(t.stress.begin(), t.stress.end(), [](const LayerStress& s) { return s.failed; });
    return t;
}

// The end of a run whose trial was not ok: stopped, or failed.
OptimStatus Unsolved(Tensoria::Feedback* progress)
{
    // A stopped search also marks its layer as failed, so only the feedback can tell the two ends
    // apart; without feedback the end counts as a solver failure.
    return progress && progress->isCanceled() ? OptimStatus::Cancelled : OptimStatus::SolverFailed;
}

}  // namespace

// Lowers the accuracy to the cap but never below 1: accuracy 6 stays 6 with one coating, becomes 5
// with two and 3 with four, and accuracy 0 becomes 1.
int OrderCap(int coatings, int accuracy)
{
    const int cap = coatings <= 1 ? 8 : coatings == 2 ? 5 : 3;
    return std::max(1, std::min(accuracy, cap));
}

// Early ends set the status and return res through the comma operator, with whatever was filled in
// by then. Both searches rely on a single crossing: the layers exceed their strengths below some
// radius or thickness and hold above it.
TOptimResult Calculate(int art, int stressItem, const Parameter::Model& m, Tensoria::Feedback* progress)
{
    TOptimResult res;
    if (m.spitze != 1 || m.geo != Parameter::geSphere) return res.status = OptimStatus::NotSphere, res;
    // Mat holds the substrate besides the coatings, so it needs more entries than schichten before
    // the loop below may index it.
    if (art < 1 || art > 4 || m.Mat.size() <= m.schichten || !InputRanges::StackWithin(m))
        return res.status = OptimStatus::BadInput, res;
    // Items outside 0..2 move to the nearest end, so Hydrostatic cannot be selected here.
    const Criterion c = Criterion(std::clamp(stressItem, 0, 2));
    const int top = m.schichten;
    for (int k = 0; k <= top; ++k) {
        res.Y.push_back(m.Mat[std::size_t(k)].Y);
        res.T.push_back(m.Mat[std::size_t(k)].T);
        // A zero strength would be a divisor in the ratios. The lowest such layer is reported, and
        // if both of its strengths are 0, the yield strength is the one named.
        if (res.Y.back() == 0 || res.T.back() == 0) {
            res.undefinedLayer = k;
            res.undefinedTensile = res.Y.back() != 0;
            return res.status = OptimStatus::UndefinedStrength, res;
        }
    }
    auto cancelled = [&] { return progress && progress->isCanceled(); };
    Parameter::Model w = m;  // the private trial stack
    Trial t;

    if (art == LoadCheck || art == RequiredStrength) {
        t = Run(w, m.Par.radius, c, art == RequiredStrength, res.trials, progress);
        if (!t.ok) return res.status = Unsolved(progress), res;
        res.stress = t.stress;
        for (int i = 0; i <= top; ++i) {
            LayerStress& s = res.stress[std::size_t(i)];
            // A layer whose largest σxx is still compressive needs no tensile strength, so the
            // requirement is 0 rather than a negative number.
            if (art == RequiredStrength && s.smax2 < 0) s.smax2 = 0;
            const bool y = c != Criterion::Tensile, tt = c != Criterion::VonMises;
            for (int which = 0; which < 2; ++which) {
                if ((which == 0 && !y) || (which == 1 && !tt)) continue;
                const double v = which == 0 ? s.smax1 : s.smax2;
                const double lim = which == 0 ? res.Y[std::size_t(i)] : res.T[std::size_t(i)];
                const double r = v / lim;
                if (v > lim) {
                    res.limitex = true;
                    // Must compare with the old maxratio, before it is raised below. Ratios 0.8,
                    // 1.2 and 1.1 for layers 0 to 2 give imax 1 and maxratio 1.2.
                    if (r > res.maxratio) res.imax = i;
                }
                res.maxratio = std::max(res.maxratio, r);
            }
        }
        return res;
    }

    if (art == MinRadius) {
        // Doubled before use, so the first trial is at 1 µm and the last possible one at 2^30,
        // about 1.07e9 µm.
        double R = 0.5;
        for (;;) {  // bounded by the radius cap
            if (cancelled()) return res.status = OptimStatus::Cancelled, res;
            R *= 2;
            t = Run(w, R, c, true, res.trials, progress);
            if (!t.ok) return res.status = Unsolved(progress), res;
            if (!t.exceeded) break;
            // No radius up to the cap keeps the layers within their strengths: there is no answer.
            if (R > 1e9) return res.stress = t.stress, res.status = OptimStatus::NoRadius, res;
        }
        // Refines from the holding radius, reversing at each crossing with a tenth of the step.
        // With a crossing at 5.03, bracketing ends at 8; steps of 0.8 go down to 4.8, 0.08 up to
        // 5.04, 0.008 down to 5.024 and 0.0008 up to 5.0304, which holds.
        double step = R / 10;
        bool up = true;
        while (true) {
            if (cancelled()) return res.status = OptimStatus::Cancelled, res;
            // Flipped before the first pass, so that pass goes down from the holding radius.
            up = !up;
            for (int n = 0; n < 100; ++n) {
                const double next = R + (up ? step : -step);
                if (next <= 0) break;  // the radius never reaches 0
                // R changes only together with a new trial, so t belongs to the final R when its
                // stresses are stored.
                R = next;
                t = Run(w, R, c, true, res.trials, progress);
                if (!t.ok) return res.status = Unsolved(progress), res;
                if (up ? !t.exceeded : t.exceeded) break;
                if (R > 1e9) break;
            }
            step /= 10;
            if (step < R / 10000) break;
        }
        res.stress = t.stress;
        res.minRadius = R;
        return res;
    }

    // Minimum thickness of the top coating.
    if (top == 0) return res.status = OptimStatus::NoCoating, res;
    // Tests one material as an uncoated half-space under the same load and radius. If the
    // substrate alone holds, no coating is needed; if the top material alone fails, thickening it
    // cannot help.
    auto bare = [&](const Parameter::Materialtyp3& mat) {
        Parameter::Model b = m;
        b.schichten = 0;
        b.Mat.assign(1, mat);
        b.Dicken.assign(1, m.Dicken[0]);
        b.IntStress.resize(1);
        return Run(b, m.Par.radius, c, true, res.trials, progress);
    };
    t = bare(m.Mat[0]);
    if (!t.ok) return res.status = Unsolved(progress), res;
    if (!t.exceeded) return res.status = OptimStatus::SubstrateStrong, res;
    t = bare(m.Mat[std::size_t(top)]);
    if (!t.ok) return res.status = Unsolved(progress), res;
    if (t.exceeded) {
        const LayerStress& s = t.stress[0];
        res.weakY = c != Criterion::Tensile && s.smax1 > res.Y[std::size_t(top)];
        res.weakT = c != Criterion::VonMises && s.smax2 > res.T[std::size_t(top)];
        return res.status = OptimStatus::TopLayerWeak, res;
    }
    double d = m.Dicken[std::size_t(top)];
    auto at = [&](double thick) {
        w.Dicken[std::size_t(top)] = thick;
        return Run(w, m.Par.radius, c, true, res.trials, progress);
    };
    t = at(d);
    if (!t.ok) return res.status = Unsolved(progress), res;
    // Doubles the thickness while the stack exceeds, or halves it while it holds, until the
    // verdict changes or the thickness falls below 0.001 µm.
    const double f = t.exceeded ? 2 : 0.5;
    for (int n = 0; n < 60; ++n) {  // 60 doublings reach 1e18 times the start
        if (cancelled()) return res.status = OptimStatus::Cancelled, res;
        d *= f;
        t = at(d);
        if (!t.ok) return res.status = Unsolved(progress), res;
        if ((f < 1 ? t.exceeded : !t.exceeded) || d < 0.001) break;
        if (n == 59) return res.status = OptimStatus::NoConvergence, res;
    }
    // Steps back towards the crossing. Starting at 1 with a crossing at 0.3311, halving ends at
    // 0.25; steps of 0.025 go up to 0.35, 0.0025 down to 0.33 and 0.00025 up to 0.33125, and the
    // next step is below the 0.0001 limit.
    double step = f < 1 ? d / 10 : -d / 10;
    while (std::fabs(step) >= 0.0001) {
        if (cancelled()) return res.status = OptimStatus::Cancelled, res;
        for (int n = 0; n < 100; ++n) {
            d += step;
            t = at(d);
            if (!t.ok) return res.status = Unsolved(progress), res;
            if (step > 0 ? !t.exceeded : t.exceeded) break;
            if (d < 0.001) break;
        }
        step /= -10;
    }
    res.stress = t.stress;
    // The last trial may lie on either side of the crossing, so a small allowance is added; the
    // stored stresses belong to d itself.
    res.minThickness = d + 0.0005;
    return res;
}

TOptimResult Calculation(int art, int stressItem, Tensoria::Feedback* progress)
{
    // The whole run works on this copy, so later changes to the current model do not reach it.
    const Parameter::Model snapshot = Parameter::CurrentModel();
    return Calculate(art, stressItem, snapshot, progress);
}

}  // namespace Optimization

namespace Optimization {

QString UndefinedMessage(const TOptimResult& r)
{
    using namespace RessourceStringUnit;
    return (r.undefinedTensile ? ConfigFiles_Rm : ConfigFiles_Y) + u' ' + General_von + u' ' + AllResults_Schicht +
           u' ' + QString::number(r.undefinedLayer) + u' ' + General_is + u' ' + General_undefined + u'!';
}

QString StatusMessage(const TOptimResult& r)
{
    using namespace RessourceStringUnit;
    switch (r.status) {
    case OptimStatus::UndefinedStrength: return UndefinedMessage(r);
    case OptimStatus::NoConvergence: return CritLoad_NoLimits;
    case OptimStatus::NoRadius: return Optimization_NoRadius;
    case OptimStatus::SolverFailed: return CritLoad_Failed;
    default: return {};
    }
}

// Expects the same art and stressItem as the run; an item outside 0..2 matches no branch below and
// would leave bare layer names.
QStringList MemoLines(const TOptimResult& r, int art, int stressItem, QChar sep)
{
    using namespace RessourceStringUnit;
    QStringList l;
    auto percent = [&](double v) { return NumberFormat::FormatFixed(v, 1, sep) + u'%'; };
    switch (r.status) {
    case OptimStatus::SubstrateStrong: return {Optimization_Message6};
    case OptimStatus::TopLayerWeak: {
        QString second = Optimization_Message7;
        if (r.weakY) second += Optimization_Message7y;
        if (r.weakY && r.weakT) second += Optimization_and;
        if (r.weakT) second += Optimization_Message7t;
        return {Optimization_Message9, second};
    }
    case OptimStatus::Done: break;
    default: return l;
    }
    if (art == LoadCheck) {
        if (r.limitex) {
            // A maxratio of 1.25 reads as 25.0% over the limit; in the other branch 0.8 reads as
            // 20.0% in reserve.
            l << Optimization_Message1 + u' ' + percent((r.maxratio - 1) * 100);
            l << (r.imax == 0 ? Optimization_Message2 : Optimization_Message3 + u' ' + QString::number(r.imax));
        } else {
            l << Optimization_Message4 << Optimization_Message5 + u' ' + percent((1 - r.maxratio) * 100);
        }
    } else if (art == MinThickness || art == MinRadius) {
        const std::size_t li = std::min<std::size_t>(Parameter::BasicUnits.iLength, 5);
        const double v = art == MinThickness ? r.minThickness : r.minRadius;
        l << (art == MinThickness ? Optimization_MinThick : Optimization_MinR);
        l << NumberFormat::FormatFixed(v * Parameter::LengthFak[li], 3, sep) + u' ' + Parameter::LengthUnit[li];
    } else {
        const std::size_t si = std::min<std::size_t>(Parameter::BasicUnits.iStress, 5);
        auto stress = [&](double v) {
            return NumberFormat::FormatGeneral(v * Parameter::StressFak[si], 4, 0, sep) + u' ' +
                   Parameter::StressUnit[si];
        };
        // Runs from the top coating down to the substrate; the signed index lets the loop end
        // below 0.
        for (int i = int(r.stress.size()) - 1; i >= 0; --i) {
            const LayerStress& s = r.stress[std::size_t(i)];
            QString line = i > 0
                               ? AllResults_Schicht + (stressItem == 0 ? QStringLiteral("  ") : QStringLiteral("   ")) +
                                     QString::number(i)
                               : AllResults_Sub;
            const QString gap = i > 0 ? QStringLiteral("   ") : QStringLiteral("  ");
            if (stressItem == 0) line += gap + QStringLiteral("Y:  ") + stress(s.smax1);
            if (stressItem == 1) line += gap + QStringLiteral("T:  ") + stress(s.smax2);
            if (stressItem == 2)
                line += gap + QStringLiteral("Y:  ") + stress(s.smax1) + QStringLiteral("   T:  ") + stress(s.smax2);
            l << line;
        }
    }
    return l;
}

std::pair<std::vector<Bar>, std::vector<Bar>> Bars(const TOptimResult& r, int stressItem)
{
    using namespace RessourceStringUnit;
    std::pair<std::vector<Bar>, std::vector<Bar>> out;
    for (std::size_t i = 0; i < r.stress.size() && i < r.Y.size(); ++i) {
        const QString label = i == 0 ? AllResults_Sub : AllResults_Schicht + u' ' + QString::number(i);
        if (stressItem != 1) {
            // The magnitude is drawn, so a compressive σxx also gives a positive height. Exactly
            // 100 takes the exceeded colour, although the load check counts only stresses above
            // the limit.
            const double p = std::fabs(r.stress[i].smax1 / r.Y[i]) * 100;
            out.first.push_back({p, label, p < 100 ? 0x00FF00u : 0xFF0000u});
        }
        if (stressItem != 0) {
            const double p = std::fabs(r.stress[i].smax2 / r.T[i]) * 100;
            if (stressItem == 1)
                out.second.push_back({p, label, p < 100 ? 0x00FF00u : 0xFF0000u});
            else
                out.second.push_back({p, QString(), p < 100 ? 0x008000u : 0xFF00FFu});
        }
    }
    return out;
}

}  // namespace Optimization
