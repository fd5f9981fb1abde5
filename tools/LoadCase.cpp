#include "LoadCase.h"

#include "AccuracyCheck.h"
#include "MultilayerContact.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Tools {

using Tensoria::Status;
using Tensoria::StatusCode;

LoadCase::LoadCase(const Parameter::Model& m, int order, double my)
    : lay_(m.schichten), my_(my), mode_(m.ContactMode), par_(m.Par)
{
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
        const Multilayer::ImpactResult r = Multilayer::SearchImpact(*base_, par_.Ui);
        if (r.status.ok()) {
            ml_ = Multilayer::SelfChecked(r.setup).setup;
            ak_ = r.ak;
        }
    }
}

Status LoadCase::Set(double F, double R, double start)
{
    if (lay_ == 0) {
        Parameter::Paramtyp p = par_;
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
        Multilayer::Setup t = *base_;
        t.Ft = F * my_ / 1000;
        Multilayer::ContactResult r = Multilayer::SearchContact(t, F, R, start);
        if (!r.status.ok()) return r.status;
        ml_ = Multilayer::SelfChecked(r.setup).setup;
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
        // load: that of the self-check (which may sum it in the transform domain).
        ml_ = Multilayer::SelfChecked(t).setup;
        ak_ = par_.ak;
        return Status::Success();
    }
    }
}

FindMinMax::PointEvaluator LoadCase::Evaluator(std::uint8_t selector) const
{
    if (lay_ == 0)
        return [s = nl_, selector](double r, double z, double f) { return s->Value(1, selector, r, z, f, false); };
    return FindMinMax::SetupEvaluator(ml_, selector);
}

double LoadCase::Extremum(int j, std::uint8_t selector, std::uint8_t rangeSelector, bool max, RangeRules rules,
                          bool& failed) const
{
    const std::vector<LayerRange> ranges = GetSearchRange(rules, rangeSelector, ak_, my_, lay_, hh_);
    const LayerRange& range = ranges[std::size_t(j)];
    double x = range.startX, z = range.startY, value = 0;
    int evaluations = 0;
    FindMinMax::SearchControl control;
    const double scale = std::min(ak_, range.rect.b - range.rect.t);
    if (tolerance_ > 0 && scale > 0) control.tolerance = tolerance_ * scale;
    const FindMinMax::PointEvaluator eval = Evaluator(selector);
    const int st =
        FindMinMax::FindMinimum(eval, Parameter::XZ, range.rect, max, 0, x, z, value, evaluations, control);
    ++searches;
    if (!std::isfinite(value) || st == FindMinMax::srCancelled) failed = true;
    // The largest tensile stress of the top layer lies on the surface, at the edge of the contact,
    // where it has a kink that fades within a small depth: the search of the plane, whose points
    // keep a small distance from the surface, meets it only to a few tenths of a percent on a
    // small contact. The surface line itself holds it exactly.
    if (selector == 1 && max && j == lay_ && !failed) {
        const double surface = SurfaceMaximum(eval, range.rect, x);
        if (surface > value) value = surface;
    }
    return value;
}

double LoadCase::SurfaceMaximum(const FindMinMax::PointEvaluator& eval, const FindMinMax::TSearchRect& rect,
                                double x0) const
{
    // The value on the surface line at x (y = 0): radius |x|, azimuth 0 ahead of the axis and π behind.
    const auto at = [&eval](double x) { return eval(std::fabs(x), 0.0, x < 0 ? std::numbers::pi : 0.0); };
    double best = -std::numeric_limits<double>::infinity();
    // Candidates: the point the plane search found and the two contact edges; around each, a
    // golden-section search over a fifth of the contact radius, on which the stress is unimodal.
    const double half = 0.2 * ak_;
    for (const double c : {x0, -ak_, ak_}) {
        double lo = std::max(rect.l, c - half), hi = std::min(rect.r, c + half);
        if (!(lo < hi)) continue;
        constexpr double g = 0.6180339887498949;
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = at(x1), f2 = at(x2);
        for (int n = 0; n < 80 && hi - lo > 1e-12 * ak_; ++n) {
            if (f1 >= f2) {
                hi = x2, x2 = x1, f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = at(x1);
            } else {
                lo = x1, x1 = x2, f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = at(x2);
            }
        }
        for (const double v : {f1, f2})
            if (std::isfinite(v)) best = std::max(best, v);
    }
    return best;
}

LayerStress LoadCase::Test(int j, Criterion c, RangeRules rules) const
{
    LayerStress s;
    const std::size_t k = std::size_t(j);
    if (c == Criterion::VonMises || c == Criterion::Both) {
        s.smax1 = Extremum(j, 13, 13, true, rules, s.failed);
        s.exceeded = s.smax1 > limit1[k];
    }
    if (c == Criterion::Tensile || c == Criterion::Both) {
        s.smax2 = Extremum(j, 1, 1, true, rules, s.failed);
        s.exceeded = s.exceeded || s.smax2 > limit2[k];
    }
    if (c == Criterion::Hydrostatic) {
        s.smax1 = -Extremum(j, 14, 13, false, rules, s.failed);
        s.exceeded = s.smax1 > limit1[k];
    }
    return s;
}

bool LoadCase::TestLayers(Criterion c, RangeRules rules, bool topDown, bool stopAtFirst,
                          std::vector<LayerStress>* out) const
{
    std::vector<int> order(std::size_t(lay_) + 1);
    for (int i = 0; i <= lay_; ++i) order[std::size_t(i)] = topDown ? lay_ - i : i;
    return TestLayers(c, rules, order, stopAtFirst, out);
}

bool LoadCase::TestLayers(Criterion c, RangeRules rules, const std::vector<int>& order, bool stopAtFirst,
                          std::vector<LayerStress>* out) const
{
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
