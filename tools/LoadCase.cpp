/*
 * Solves the contact for a given force and radius on a homogeneous or coated half-space and tests
 * whether the stress in each layer exceeds its strength. The constructor prepares what is common
 * to all forces, Set solves one load and leaves the field setup and the contact radius, and
 * TestLayers then searches that field layer by layer through Test and Extremum. Stacks without a
 * coating use the NoLayer solver, the others Multilayer. A successful Set has to come before any
 * test, because the evaluator dereferences the setup it left.
 */
#include "LoadCase.h"

#include "AccuracyCheck.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace Tools {

using Tensoria::Status;
using Tensoria::StatusCode;

LoadCase::LoadCase(const Parameter::Model& m, int order, double my)
    : lay_(m.schichten), my_(my), mode_(m.ContactMode), par_(m.Par)
{
    // Index 0 is the substrate and lay_ the top coating. Entries the model lacks stay 0, and a
    // strength of 0 counts as exceeded by any positive stress.
    std::vector<double> d(std::size_t(lay_) + 1, 0.0);
    limit1.assign(std::size_t(lay_) + 1, 0.0);
    limit2.assign(std::size_t(lay_) + 1, 0.0);
    for (std::size_t k = 0; k <= std::size_t(lay_); ++k) {
        if (k < m.Dicken.size()) d[k] = m.Dicken[k];
        if (k < m.Mat.size()) {
            limit1[k] = m.Mat[k].Y;
            limit2[k] = m.Mat[k].T;
        }
    }
    hh_ = DepthTable(d, lay_);
    par_.my = my;
    if (lay_ == 0) {
        if (!m.Mat.empty()) sub_ = m.Mat[0];
        ind_ = m.Ind;
        is_ = NoLayer::IntStressProfile::FromModel(m);
        return;
    }
    Multilayer::SetupInput in = Multilayer::SetupInput::FromModel(m);
    in.accuracy = order;
    in.spitze = 1;
    in.par.my = my;
    // The tangential rows of the series exist exactly when there is friction.
    if (mode_ != Parameter::cmPressure || in.par.Fn <= 0) in.par.Fn = 1;
    in.par.Ft = in.par.Fn * my;
    base_ = std::make_shared<const Multilayer::Setup>(Multilayer::BuildSetup(in));
    if (mode_ == Parameter::cmImpact) {
        // An impact fixes its own load, so it is solved once here. If the search or the self-check
        // fails, ml_ stays empty and each later Set reports NoConvergence.
        const Multilayer::ImpactResult r = Multilayer::SearchImpact(*base_, par_.Ui);
        if (r.status.ok()) {
            const Multilayer::CheckedSetup c = Multilayer::SelfChecked(r.setup);
            if (c.status.ok()) ml_ = c.setup, ak_ = r.ak;
        }
    }
}

Status LoadCase::Set(double F, double R, double start)
{
    if (lay_ == 0) {
        Parameter::Paramtyp p = par_;
        // This solver takes F as given, whereas the Multilayer setups below take it divided by
        // 1000.
        p.Fn = F;
        p.Ft = F * my_;
        p.radius = R;
        const NoLayer::Setup s(p, sub_.E, ind_.E, sub_.n, ind_.n, is_);
        NoLayer::ContactResult r = s.WithContact(1, F, R);
        nl_ = std::make_shared<const NoLayer::Setup>(std::move(r.setup));
        ak_ = r.ak;
        return r.status;
    }
    switch (mode_) {
    case Parameter::cmImpact:
        // The impact data set the load; the force searched does not change it.
        return ml_ ? Status::Success() : Status::Failure(StatusCode::NoConvergence);
    case Parameter::cmContact: {
        // Works on a copy, since base_ is shared and must stay the same starting point for each
        // force tried.
        Multilayer::Setup t = *base_;
        t.Ft = F * my_ / 1000;
        Multilayer::ContactResult r = Multilayer::SearchContact(t, F, R, start);
        if (!r.status.ok()) return r.status;
        const Multilayer::CheckedSetup c = Multilayer::SelfChecked(r.setup);
        if (!c.status.ok()) return c.status;
        // Reached only after the search and the self-check succeeded; a failed call leaves the
        // previous field and contact radius in place.
        ml_ = c.setup;
        ak_ = r.ak;
        return r.status;
    }
    default: {
        if (!(par_.ak > 0)) return Status::Failure(StatusCode::BadInput);  // no contact radius to keep
        Multilayer::Setup t = *base_;
        t.Fn = F / 1000;
        t.Ft = F * my_ / 1000;
        t.radius = R;
        t.vorf = t.SphereAmplitude(t.Fn);
        // Every field of a load case is the one the graph and the table show for the same stack and
        // load: that of the self-check (summed in the transform domain).
        const Multilayer::CheckedSetup c = Multilayer::SelfChecked(t);
        if (!c.status.ok()) return c.status;
        ml_ = c.setup;
        // The contact radius is prescribed in this mode and does not follow the force.
        ak_ = par_.ak;
        return Status::Success();
    }
    }
}

FindMinMax::BatchEvaluator LoadCase::Evaluator(std::uint8_t selector) const
{
    using Span = std::span<const double>;
    if (lay_ == 0)
        return [s = nl_, selector](Span r, Span z, Span f, std::span<double> v) {
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = s->Value(1, selector, r[i], z[i], f[i], false);
        };
    // The evaluator of the maps: points at one depth share its row, points at one radius its factors.
    return [s = ml_, selector, ctx = std::make_shared<Multilayer::FieldContext>()](Span r, Span z, Span f,
                                                                                  std::span<double> v) {
        Multilayer::Values(*s, *ctx, selector, false, r, z, f, v);
    };
}

std::vector<double> LayerGridColumns(double a)
{
    std::vector<double> x;
    // 33 columns at a spacing of 0.1 a out to 1.6 a, then 12 wider ones out to 3.5 a, the least
    // half-width Extremum searches. The list is not sorted.
    for (int k = -16; k <= 16; ++k) x.push_back(a * k / 10.0);
    for (const double c : {1.8, 2.0, 2.3, 2.6, 3.0, 3.5}) x.push_back(-c * a), x.push_back(c * a);
    return x;
}

double LoadCase::Extremum(int j, std::uint8_t selector, std::uint8_t rangeSelector, bool max, RangeRules rules,
                          bool& failed) const
{
    // The layer's part of the section: across 3.5 contact radii either side of the axis (the rules'
    // rectangle and beyond, where a stiff coating bends), the whole coating down to 3 contact radii
    // below its top, the substrate to 3 contact radii below its top. The rules' start point is the
    // first candidate.
    const std::vector<LayerRange> ranges = GetSearchRange(rules, rangeSelector, ak_, my_, lay_, hh_);
    const LayerRange& range = ranges[std::size_t(j)];
    FindMinMax::TSearchRect rect = range.rect;
    const double top = hh_[std::size_t(j) + 1];
    rect.l = std::min(rect.l, -3.5 * ak_);
    rect.r = std::max(rect.r, 3.5 * ak_);
    rect.t = top;
    // The lower end is the coating's underside or 3 contact radii below its top, whichever is
    // higher: a coating from 2 to 5 with ak_ = 0.5 is searched down to 3.5.
    rect.b = j > 0 ? std::min(hh_[std::size_t(j)], top + 3 * ak_) : top + 3 * ak_;
    FindMinMax::GlobalControl control;
    control.columns = LayerGridColumns(ak_);
    const double relative = tolerance_ > 0 ? tolerance_ : 1e-6;
    control.toleranceX = relative * ak_;
    // Scaled by the smaller length so that a coating much thinner than the contact radius is still
    // resolved.
    control.toleranceZ = relative * std::min(ak_, rect.b - rect.t);
    if (feedback_) control.cancelled = [f = feedback_] { return f->isCanceled(); };
    const std::array<double, 2> start{range.startX, range.startY};
    const FindMinMax::GlobalResult r = FindMinMax::FindGlobalExtremum(Evaluator(selector), rect, max, {&start, 1}, control);
    ++searches;
    // The flag is set but not cleared here, so one bad search marks the layer even if the next one
    // succeeds. A NaN compares as not exceeded in Test, so callers must look at failed as well as
    // exceeded.
    if (!std::isfinite(r.value) || r.status == FindMinMax::srCancelled) failed = true;
    return r.value;
}

LayerStress LoadCase::Test(int j, Criterion c, RangeRules rules) const
{
    LayerStress s;
    const std::size_t k = std::size_t(j);
    if (c == Criterion::VonMises || c == Criterion::Both) {
        s.smax1 = Extremum(j, 13, 13, true, rules, s.failed);
        // The comparison is strict: a stress equal to the strength does not count as exceeded.
        s.exceeded = s.smax1 > limit1[k];
    }
    if (c == Criterion::Tensile || c == Criterion::Both) {
        s.smax2 = Extremum(j, 1, 1, true, rules, s.failed);
        // Both searches run under Both even when the first already exceeded its limit, so smax1
        // and smax2 are both filled.
        s.exceeded = s.exceeded || s.smax2 > limit2[k];
    }
    if (c == Criterion::Hydrostatic) {
        // Searches the minimum and flips its sign: a lowest value of -3 becomes 3 and is compared
        // with the same limit as von Mises. The search range is the one for selector 13.
        s.smax1 = -Extremum(j, 14, 13, false, rules, s.failed);
        s.exceeded = s.smax1 > limit1[k];
    }
    return s;
}

bool LoadCase::TestLayers(Criterion c, RangeRules rules, bool topDown, bool stopAtFirst,
                          std::vector<LayerStress>* out) const
{
    std::vector<int> order(std::size_t(lay_) + 1);
    // With two coatings, topDown gives 2, 1, 0 and otherwise 0, 1, 2.
    for (int i = 0; i <= lay_; ++i) order[std::size_t(i)] = topDown ? lay_ - i : i;
    return TestLayers(c, rules, order, stopAtFirst, out);
}

bool LoadCase::TestLayers(Criterion c, RangeRules rules, const std::vector<int>& order, bool stopAtFirst,
                          std::vector<LayerStress>* out) const
{
    // Sized for all layers up front, so layers skipped by an early stop or absent from order hold
    // default values, not results of an earlier call.
    if (out) out->assign(std::size_t(lay_) + 1, LayerStress{});
    bool any = false;
    for (const int j : order) {
        if (j < 0 || j > lay_) continue;
        const LayerStress s = Test(j, c, rules);
        if (out) (*out)[std::size_t(j)] = s;
        if (s.exceeded) {
            any = true;
            if (stopAtFirst) break;
        }
    }
    return any;
}

}  // namespace Tools
