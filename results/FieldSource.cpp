/*
 * Turns a model snapshot into a factory of point evaluators, and supplies the extremes record and
 * display scale that go with a graph. MakeFieldSource branches on crack, uncoated body or coated
 * body, runs the contact search where the mode needs one, and writes what it found into the
 * returned load case. The finished set-up then moves into a shared const object that the
 * evaluators capture, so it lives as long as any of them.
 */
#include "FieldSource.h"

#include "Crack.h"
#include "AccuracyCheck.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>

namespace Results {

namespace {

// Keeps the model's own load case and leaves the factory empty, so callers must check the status
// before asking for an evaluator.
FieldSource Failed(const Parameter::Model& m, Tensoria::StatusCode code)
{
    FieldSource out;
    out.status = Tensoria::Status::Failure(code);
    out.par = m.Par;
    return out;
}

}  // namespace

FieldSource MakeFieldSource(const Parameter::Model& m, Tensoria::Feedback* feedback)
{
    FieldSource out;
    out.par = m.Par;
    const std::uint8_t selector = m.stress;
    const bool subtract = m.SubtractHyd;

    if (m.geo == Parameter::gePCrack) {
        auto s = std::make_shared<const Crack::Setup>(Crack::Setup::FromModel(m));
        if (!s->status()) return Failed(m, s->status().code);
        out.factory = [s, selector, subtract] {
            return PointEvaluator([s, selector, subtract](double r, double z, double f) {
                double v = 0;
                s->Value(selector, r, z, f, subtract, v);
                return v;
            });
        };
        return out;
    }
    if (m.schichten == 0) {
        NoLayer::Setup s = NoLayer::Setup::FromModel(m);
        const std::uint8_t tip = m.spitze;
        // In pressure mode the set-up and the contact radius stay as the model gives them.
        if (m.ContactMode != Parameter::cmPressure) {
            NoLayer::ContactResult c = s.WithContact(tip, m.Par.Fn, m.Par.radius);
            // A search may report success and still give a radius that is not finite; that becomes
            // NoConvergence, while a real failure keeps its own code.
            if (!c.status || !std::isfinite(c.ak))
                return Failed(m, c.status ? Tensoria::StatusCode::NoConvergence : c.status.code);
            s = c.setup;
            out.par.ak = c.ak;
        }
        auto sp = std::make_shared<const NoLayer::Setup>(std::move(s));
        out.factory = [sp, tip, selector, subtract] {
            return PointEvaluator([sp, tip, selector, subtract](double r, double z, double f) {
                return sp->Value(tip, selector, r, z, f, subtract);
            });
        };
        return out;
    }
    if (m.geo != Parameter::geSphere && m.geo != Parameter::gePunch) {
        out.factory = [] { return PointEvaluator([](double, double, double) { return 0.0; }); };
        return out;
    }
    Multilayer::Setup s = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m));
    if (m.ContactMode == Parameter::cmImpact) {
        Multilayer::ImpactResult r = Multilayer::SearchImpact(s, m.Par.Ui, feedback);
        if (!r.status) return Failed(m, r.status.code);
        s = std::move(r.setup);
        out.par.ak = r.ak;
        out.par.Fn = r.Fn;
        out.par.pm = r.pm;
        out.par.pmax = r.pmax;
    } else if (m.ContactMode == Parameter::cmContact) {
        Multilayer::ContactResult r = Multilayer::SearchContact(s, m.Par.Fn, m.Par.radius, 0, feedback);
        if (!r.status || !std::isfinite(r.ak))
            return Failed(m, r.status ? Tensoria::StatusCode::NoConvergence : r.status.code);
        s = std::move(r.setup);
        out.par.ak = r.ak;
    }
    auto sp = std::make_shared<const Multilayer::Setup>(std::move(s));
    // Deferred: the residuals are measured only when a caller invokes this, and again on each
    // call.
    out.estimatedError = [sp] { return Multilayer::MeasureResiduals(*sp).estimate(); };
    out.factory = [sp, selector, subtract] {
        // Created inside the factory call, so each evaluator gets its own context; copies of one
        // evaluator share it, so take a fresh one from the factory for each worker.
        auto ctx = std::make_shared<Multilayer::FieldContext>();
        return PointEvaluator([sp, ctx, selector, subtract](double r, double z, double f) {
            return Multilayer::Value(*sp, *ctx, selector, r, z, f, subtract);
        });
    };
    return out;
}

void LayerExtremes::reset(int coatings)
{
    const std::size_t n = std::size_t(coatings) + 1;
    // Both start far outside the expected values, so the first value counted replaces the minimum
    // and the maximum alike.
    vmin.assign(n, 1e32);
    vmax.assign(n, -1e32);
    pminX.assign(n, 0);
    pminY.assign(n, 0);
    pmaxX.assign(n, 0);
    pmaxY.assign(n, 0);
}

bool LayerExtremes::present(int k) const
{
    const std::size_t i = std::size_t(k);
    return k >= 0 && i < vmax.size() && i < vmin.size() && i < pminX.size() && i < pmaxX.size() && i < pminY.size() &&
           i < pmaxY.size() && vmax[i] > -9.99e31;  // reset leaves -1e32
}

// The depths in hh descend: hh[k] is the lower face of layer k and hh[k + 1] its upper one. With
// hh = {10, 3, 0}, depth 1 counts for layer 1 and depth 3 for the substrate, layer 0.
void LayerExtremes::add(std::span<const double> hh, double d, double v, double p1, double p2)
{
    for (int k = int(vmax.size()) - 1; k >= 0; --k) {
        if (std::size_t(k) + 1 >= hh.size()) continue;
        if (d >= hh[k + 1] - 1e-12 && d < hh[k] - 1e-8) {
            // Strict comparisons keep the first position among equal values, and a NaN changes
            // nothing.
            if (v > vmax[k]) {
                vmax[k] = v;
                pmaxX[k] = p1;
                pmaxY[k] = p2;
            }
            if (v < vmin[k]) {
                vmin[k] = v;
                pminX[k] = p1;
                pminY[k] = p2;
            }
        }
    }
}

ChartScale MakeChartScale(const Parameter::Model& m, const Parameter::Paramtyp& par, double unitFak, bool keepLengths)
{
    ChartScale c;
    const int kind = m.stress < Parameter::UnitTyp.size() ? Parameter::UnitTyp[m.stress] : 0;
    c.unitFak = unitFak;
    c.bfak = Parameter::LengthFak[std::min<std::size_t>(m.BasicUnits.iLength, Parameter::LengthFak.size() - 1)];
    c.bfak2 = Parameter::AngleFak[std::min<std::size_t>(m.BasicUnits.iAngle, Parameter::AngleFak.size() - 1)];
    const double a = par.ak, F = par.Fn;
    c.normalized = m.Normalized && std::isfinite(a) && a > 0 && std::isfinite(F) && F > 0;
    if (!c.normalized) return c;
    // With a = 5 a length of 10 is shown as 2.
    if (!keepLengths) c.bfak = 1 / a;
    // Lengths are divided by the contact radius and kind 3 by the mean pressure F/(πa²); other
    // kinds keep the divisor 1, and their normalised values then appear without unitFak.
    if (kind == 1)
        c.nfak = a;
    else if (kind == 3)
        c.nfak = F / (std::numbers::pi * a * a);
    return c;
}

}  // namespace Results
