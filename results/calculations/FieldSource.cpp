/*
 * Prepares the stress and displacement field of a model and hands it out as factories of
 * evaluators, together with the load case that the contact search found. MakeFieldSource picks the
 * solver, for a crack, an uncoated half-space or a coated stack, and BindQuantity ties its general
 * evaluators to one quantity. SharedFieldSource keeps the last successful source behind a mutex,
 * and SameSolverInputs decides whether it serves another model. ContactLoadCase and
 * CheckModelContact draw on that store for the contact radius, force and pressures. LayerExtremes
 * and MakeChartScale serve the display of the values.
 */
#include "FieldSource.h"

#include "Crack.h"
#include "AccuracyCheck.h"
#include "InputRanges.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>

namespace Results {

namespace {

// A failed source carries the model's own load case and no evaluators, so status has to be checked
// before a factory is called.
FieldSource Failed(const Parameter::Model& m, Tensoria::StatusCode code)
{
    FieldSource out;
    out.status = Tensoria::Status::Failure(code);
    out.par = m.Par;
    return out;
}

}  // namespace

// The order of the cases matters: a crack is taken before the coatings are counted, and the
// uncoated half-space before the coated stack. Each case fills quantities first and calls
// BindQuantity last, since that builds factory and batches from what is set by then.
FieldSource MakeFieldSource(const Parameter::Model& m, Tensoria::Feedback* feedback)
{
    FieldSource out;
    out.par = m.Par;
    // A material outside the range is reported, never computed as another one.
    if (!InputRanges::StackWithin(m)) return Failed(m, Tensoria::StatusCode::BadInput);

    if (m.geo == Parameter::gePCrack) {
        auto s = std::make_shared<const Crack::Setup>(Crack::Setup::FromModel(m));
        if (!s->status()) return Failed(m, s->status().code);
        // The lambdas own the set-up through the shared pointer. Copies of the source therefore
        // use one constant set-up, which lives as long as any evaluator needs it.
        out.quantities = [s] {
            return QuantityEvaluator([s](std::uint8_t selector, double r, double z, double f, bool subtract) {
                double v = 0;
                s->Value(selector, r, z, f, subtract, v);
                return v;
            });
        };
        // A crack reports no depths; false tells the caller that the model was left as it was.
        out.depths = [](Parameter::Model&) { return false; };
        BindQuantity(out, m.stress, m.SubtractHyd);
        return out;
    }
    if (m.schichten == 0) {
        NoLayer::Setup s = NoLayer::Setup::FromModel(m);
        const std::uint8_t tip = m.spitze;
        // With cmPressure the contact radius in the model is an input and stays. Otherwise it is
        // found from force and radius, and out.par must receive it too, so that the load case
        // agrees with the set-up.
        if (m.ContactMode != Parameter::cmPressure) {
            NoLayer::ContactResult c = s.WithContact(tip, m.Par.Fn, m.Par.radius);
            if (!c.status || !std::isfinite(c.ak))
                return Failed(m, c.status ? Tensoria::StatusCode::NoConvergence : c.status.code);
            // The set-up returned by the search replaces the first one, so the field belongs to
            // the contact found.
            s = c.setup;
            out.par.ak = c.ak;
        }
        auto sp = std::make_shared<const NoLayer::Setup>(std::move(s));
        out.quantities = [sp, tip] {
            return QuantityEvaluator([sp, tip](std::uint8_t selector, double r, double z, double f, bool subtract) {
                return sp->Value(tip, selector, r, z, f, subtract);
            });
        };
        out.orderIndependent = [] { return true; };
        const bool withDepths = m.geo == Parameter::geSphere || m.geo == Parameter::gePunch || m.geo == Parameter::geCone;
        out.depths = [sp, tip, withDepths](Parameter::Model& into) {
            // For other geometries the model is left untouched and the caller gets false.
            if (!withDepths) return false;
            const NoLayer::Depths d = sp->Depth(tip);
            into.wwi0 = d.wwi0;
            into.ww0 = d.ww0;
            into.wwa = d.wwa;
            return true;
        };
        BindQuantity(out, m.stress, m.SubtractHyd);
        return out;
    }
    // Coatings are calculated under a sphere or a flat punch alone: any other arrangement is
    // refused (InputRanges::ArrangementProblem says why), never given a field of zeros.
    if (InputRanges::CoatedTipRefused(m)) return Failed(m, Tensoria::StatusCode::BadInput);
    Multilayer::Setup s = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m));
    if (m.ContactMode == Parameter::cmImpact) {
        // The impact search determines radius, force and both pressures together, so all four go
        // into the load case. The contact search below starts from a given force and yields the
        // radius alone.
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
    // The self-check gives the field summed in the transform domain and its estimate: once, for the
    // field, its depths and its estimate.
    struct Checked {
        Multilayer::Setup built;
        // Lets several threads call get(): the first runs the self-check and the others wait for
        // its result. Because a once_flag cannot be copied or moved, the object is built in place
        // by make_shared.
        std::once_flag once;
        Multilayer::CheckedSetup checked;
        Multilayer::TransformField::RowTable rows;      // what the batch evaluators share: depths
        Multilayer::TransformField::RadiiTable radii;  // and radii
        const Multilayer::CheckedSetup& get()
        {
            std::call_once(once, [this] { checked = Multilayer::SelfChecked(built); });
            return checked;
        }
    };
    auto chk = std::make_shared<Checked>();
    // Must come before the first get(), which checks whatever built holds at that moment and does
    // so once.
    chk->built = std::move(s);
    // A stack whose transfer system the transform domain cannot solve has no field: refused, as a
    // failed solver, rather than given another.
    if (!chk->get().status) return Failed(m, chk->get().status.code);
    // The check has already run by now, so this returns the stored estimate.
    out.estimatedError = [chk] { return chk->get().estimate; };
    out.orderIndependent = [] { return true; };
    out.quantities = [chk] {
        auto sp = chk->get().setup;
        // Each evaluator made here has its own working context and shares the set-up. Copies of
        // one evaluator, however, share its context through the pointer.
        auto ctx = std::make_shared<Multilayer::FieldContext>();
        return QuantityEvaluator([sp, ctx](std::uint8_t selector, double r, double z, double f, bool subtract) {
            return Multilayer::Value(*sp, *ctx, selector, r, z, f, subtract);
        });
    };
    out.batchQuantities = [chk] {
        auto sp = chk->get().setup;
        auto ctx = std::make_shared<Multilayer::FieldContext>();
        // Capturing chk keeps the depth and radius tables alive; batch evaluators of this source
        // share them, while each has its own context.
        return BatchQuantityEvaluator([chk, sp, ctx](std::uint8_t selector, bool subtract, std::span<const double> r,
                                                     std::span<const double> z, std::span<const double> f,
                                                     std::span<double> v) {
            Multilayer::Values(*sp, *ctx, selector, subtract, r, z, f, v, &chk->rows, &chk->radii);
        });
    };
    // Writes to the model after both tests have passed, so false means no change. The indenter's
    // depth wwi0 is set just when the result has one.
    out.depths = [chk](Parameter::Model& into) {
        const Multilayer::Setup& sp = *chk->get().setup;
        if (!sp.valid()) return false;
        Multilayer::Depths d;
        if (!Multilayer::SurfaceDepths(sp, d).ok()) return false;
        into.ww0 = d.ww0;
        into.wwa = d.wwa;
        if (d.indenter) into.wwi0 = d.wwi0;
        return true;
    };
    BindQuantity(out, m.stress, m.SubtractHyd);
    return out;
}

// Derives the evaluators for one quantity from the general ones and leaves those in place. It can
// therefore be called again on a copy of a stored source to switch to another quantity without a
// new contact search.
void BindQuantity(FieldSource& source, std::uint8_t selector, bool subtract)
{
    // Cleared first, so that a source without batch evaluation does not keep an earlier binding.
    source.batches = nullptr;
    if (source.batchQuantities)
        source.batches = [make = source.batchQuantities, selector, subtract] {
            // make() runs when an evaluator is requested, not at binding, so each request gets a
            // fresh one with its own context.
            return BatchEvaluator([q = make(), selector, subtract](std::span<const double> r, std::span<const double> z,
                                                                  std::span<const double> f, std::span<double> v) {
                q(selector, subtract, r, z, f, v);
            });
        };
    if (!source.quantities) {
        source.factory = nullptr;
        return;
    }
    source.factory = [make = source.quantities, selector, subtract] {
        return PointEvaluator([q = make(), selector, subtract](double r, double z, double f) {
            return q(selector, r, z, f, subtract);
        });
    };
}

namespace {

bool SameMaterial(const Parameter::Materialtyp3& a, const Parameter::Materialtyp3& b)
{
    // Exact comparison on purpose: the smallest change of either value counts as another material,
    // and NaN equals nothing, which leads to a new calculation.
    return a.E == b.E && a.n == b.n;
}

bool SameIntStresses(const Parameter::TIntStresses& a, const Parameter::TIntStresses& b)
{
    return std::equal(std::begin(a.XX), std::end(a.XX), std::begin(b.XX)) &&
           std::equal(std::begin(a.YY), std::end(a.YY), std::begin(b.YY)) &&
           std::equal(std::begin(a.ZZ), std::end(a.ZZ), std::begin(b.ZZ)) &&
           std::equal(std::begin(a.XY), std::end(a.XY), std::begin(b.XY)) &&
           std::equal(std::begin(a.XZ), std::end(a.XZ), std::begin(b.XZ)) &&
           std::equal(std::begin(a.YZ), std::end(a.YZ), std::begin(b.YZ));
}

// A store for one source and the model it was made from. The mutex guards the other three members,
// which must change together.
struct SharedSource {
    std::mutex mutex;
    bool valid = false;
    Parameter::Model model;
    FieldSource source;
};

SharedSource& Shared()
{
    static SharedSource* shared = new SharedSource;  // read by workers up to the program's end
    return *shared;
}

}  // namespace

// True when a stored source can serve both models. The stress selector and SubtractHyd are left
// out because BindQuantity sets them afterwards. An input that a solver newly reads has to be
// added here, or a stored field would be returned for a model it does not fit.
bool SameSolverInputs(const Parameter::Model& a, const Parameter::Model& b)
{
    if (a.geo != b.geo || a.spitze != b.spitze || a.ContactMode != b.ContactMode || a.schichten != b.schichten ||
        a.MaxIntStressDepth != b.MaxIntStressDepth)
        return false;
    if (!SameMaterial(a.Ind, b.Ind)) return false;
    // One entry more than there are coatings: two coatings compare entries 0, 1 and 2.
    const std::size_t n = std::size_t(a.schichten) + 1;
    // Gives null past the end of a vector. An entry missing on both sides counts as equal, one
    // missing on a single side as different.
    const auto at = [](const auto& v, std::size_t i) { return i < v.size() ? &v[i] : nullptr; };
    for (std::size_t i = 0; i < n; ++i) {
        const auto *ma = at(a.Mat, i), *mb = at(b.Mat, i);
        if (!ma != !mb || (ma && !SameMaterial(*ma, *mb))) return false;
        const auto *da = at(a.Dicken, i), *db = at(b.Dicken, i);
        if (!da != !db || (da && *da != *db)) return false;
        const auto *ia = at(a.IntStress, i), *ib = at(b.IntStress, i);
        if (!ia != !ib || (ia && !SameIntStresses(*ia, *ib))) return false;
    }
    const Parameter::Paramtyp &p = a.Par, &q = b.Par;
    if (p.radius != q.radius || p.winkel != q.winkel || p.Ft != q.Ft || p.my != q.my) return false;
    // The mode decides which load values are inputs. In cmContact the radius ak is a result, so a
    // different ak in the model does not force a new search.
    switch (a.ContactMode) {
    case Parameter::cmPressure: return p.Fn == q.Fn && p.ak == q.ak;
    case Parameter::cmContact: return p.Fn == q.Fn;
    case Parameter::cmImpact: return p.m == q.m && p.v == q.v && p.Ui == q.Ui;
    }
    // An unknown mode counts as different, which costs a calculation but cannot return a wrong
    // field.
    return false;
}

// The lock covers the lookup and the storing, not the calculation, so a long search does not block
// other threads. Two threads asking for the same new model may both calculate it, and the later
// one's result stays stored.
FieldSource SharedFieldSource(const Parameter::Model& m, Tensoria::Feedback* feedback)
{
    SharedSource& shared = Shared();
    {
        const std::lock_guard lock(shared.mutex);
        if (shared.valid && SameSolverInputs(shared.model, m)) {
            // The copy is taken under the lock and bound to this model's quantity; the stored
            // source keeps its own binding.
            FieldSource out = shared.source;
            BindQuantity(out, m.stress, m.SubtractHyd);
            return out;
        }
    }
    FieldSource made = MakeFieldSource(m, feedback);
    // A failure is not stored: the former entry remains, and the next call with this model tries
    // again.
    if (made.status.ok()) {
        const std::lock_guard lock(shared.mutex);
        shared.model = m;
        shared.source = made;
        shared.valid = true;
    }
    return made;
}

// Gives the load case with the contact radius as far as it can be had quickly. For coatings it
// looks in the store and does not start a search; if nothing fits, the model's own values are
// used.
Parameter::Paramtyp ContactLoadCase(const Parameter::Model& m)
{
    Parameter::Paramtyp par = m.Par;
    // A typed contact radius is the set-up's own; the half-space finds its contact in closed form.
    if (m.ContactMode == Parameter::cmPressure || m.geo == Parameter::gePCrack) {
        Parameter::SetPressures(par);
        return par;
    }
    const bool cheap = m.schichten == 0;
    bool found = false;
    if (cheap) {
        const FieldSource s = SharedFieldSource(m);
        if (s.status.ok()) par = s.par, found = true;
    } else {
        SharedSource& shared = Shared();
        const std::lock_guard lock(shared.mutex);
        if (shared.valid && SameSolverInputs(shared.model, m)) par = shared.source.par, found = true;
    }
    // A coated impact from the store already brings pm and pmax from its search, and they are
    // kept.
    if (m.ContactMode != Parameter::cmImpact || !found) Parameter::SetPressures(par);
    return par;
}

namespace {

// Halvings of the force at most: each shrinks the contact by 2^(1/3), so 200 cover any contact.
constexpr int kMaxHalvings = 200;

// Size test of a sphere's contact in load case p: 1 above a quarter of R (and a contact above 0.49 R
// that cannot be reduced: an impact, whose force the impact determines, or a force that would fall
// below the least the force field takes), 2 when the force was halved until the contact fell below
// 0.25 R; search(F) gives the contact radius of force F.
template <class Search>
std::uint8_t SizeCode(Parameter::Paramtyp& p, Parameter::TContactmode mode, Search search)
{
    const double R = p.radius;
    // Written as a negation so that a NaN radius also ends here. With R = 10, a contact of 2.5
    // gives 0, one of 4 gives 1, and one of 6 in cmContact goes on to the halving.
    if (mode == Parameter::cmPressure || !(p.ak > 0.25 * R)) return 0;
    if (p.ak <= 0.49 * R || mode == Parameter::cmImpact) return 1;
    if (!std::isfinite(p.Fn) || !(p.Fn > 0)) return 1;
    double F = p.Fn;
    for (int k = 0; k < kMaxHalvings; ++k) {
        // Tested before halving, so search is not called with a force below the limit.
        if (F / 2 < InputRanges::NormalForce.lo) return 1;
        F /= 2;
        const double a = search(F);
        if (!std::isfinite(a)) return 1;
        // If the contact shrinks by 2^(1/3) per halving, 6 at R = 10 goes through 4.76, 3.78 and 3
        // to 2.38, which is below 2.5: the force ends at a sixteenth. The load case is written
        // here alone, so code 1 leaves it as it came.
        if (a < 0.25 * R) {
            p.Fn = F;
            p.ak = a;
            return 2;
        }
    }
    return 1;
}

}  // namespace

// Finds the contact of the model, rates its size against the sphere radius and returns both,
// leaving the model unchanged. A coated sphere takes its contact from the shared source, so a
// field calculation that follows can reuse the search.
ModelContactCheck CheckModelContact(const Parameter::Model& m)
{
    using namespace Parameter;
    ModelContactCheck out;
    Paramtyp& p = out.par;
    p = m.Par;
    const double R = p.radius;
    const bool positiveRadius = std::isfinite(R) && R > 0;
    if ((m.geo == geSphere || m.geo == geCone) && m.schichten == 0) {
        const NoLayer::Setup s = NoLayer::Setup::FromModel(m);
        if (m.ContactMode == cmImpact) {
            // The impact comes first because the size test below needs its contact radius.
            const NoLayer::ImpactResult r = s.WithImpact(p);
            p.Ui = r.Ui, p.ak = r.ak, p.Fn = r.Fn;
        }
        const std::uint8_t tip = m.spitze;
        if (m.ContactMode == cmContact) p.ak = s.WithContact(tip, p.Fn, R).ak;
        // The size is measured against a sphere's radius, so a cone gets 0.
        if (m.geo == geCone)
            out.code = 0;
        else if (positiveRadius)
            out.code = SizeCode(p, m.ContactMode, [&](double F) { return s.WithContact(tip, F, R).ak; });
    } else if (m.geo == gePunch) {
        // A flat punch touches with its whole face, so its own radius is the contact radius.
        p.ak = p.radius;
    } else if (m.geo == geSphere && m.schichten > 0) {
        out.code = 0;
        if (m.ContactMode != cmPressure) {
            // The calculation context searches the contact once and keeps the set-up; a failed search
            // leaves the load case as it was.
            const FieldSource source = SharedFieldSource(m);
            if (source.status.ok()) p = source.par;
            if (positiveRadius && p.ak > 0.25 * R) {
                out.code = 1;
                // Repeats the conditions under which SizeCode halves the force, so the set-up is
                // built just for that case.
                if (p.ak > 0.49 * R && m.ContactMode == cmContact && std::isfinite(p.Fn) && p.Fn > 0) {
                    const Multilayer::Setup base = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m));
                    bool failed = false;
                    out.code = SizeCode(p, m.ContactMode, [&](double F) {
                        const Multilayer::ContactResult r = Multilayer::SearchContact(base, F, R, p.ak);
                        if (r.status.ok()) return r.ak;
                        // The NaN makes SizeCode stop with 1. The flag is needed because 1 also
                        // stands for a force that could not be reduced, where the load case found
                        // is kept.
                        failed = true;
                        return std::numeric_limits<double>::quiet_NaN();
                    });
                    // A failed search leaves the load case as the model has it.
                    if (failed) p = m.Par;
                }
            }
        }
    }
    // Comes last because the pressures have to follow the final force and radius.
    SetPressures(p);
    return out;
}

// Makes room for one entry more than there are coatings. The minimum starts very high and the
// maximum very low, so that the first ordinary value replaces both.
void LayerExtremes::reset(int coatings)
{
    const std::size_t n = std::size_t(coatings) + 1;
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
    // The limit lies just above the starting value, so a layer counts once its maximum has been
    // raised. An index outside the vectors gives false.
    return k >= 0 && i < vmax.size() && i < vmin.size() && i < pminX.size() && i < pmaxX.size() && i < pminY.size() &&
           i < pmaxY.size() && vmax[i] > -9.99e31;  // reset leaves -1e32
}

// Returns one bit per layer, where layer k reaches from hh[k + 1] up to hh[k] and the boundaries
// fall with k. For hh = 5, 3, 0 a d of 4 sets bit 0 and a d of 1 sets bit 1. At d = 3 the boundary
// belongs to layer 0, so the result is 1. Outside the stack it is 0.
std::uint32_t LayerExtremes::layersAt(std::span<const double> hh, double d) const
{
    std::uint32_t mask = 0;
    // The mask has 32 bits; a shift by 32 or more would be undefined.
    for (std::size_t k = 0; k < std::min<std::size_t>(vmax.size(), 32); ++k)
        if (k + 1 < hh.size() && d >= hh[k + 1] - 1e-12 && d < hh[k] - 1e-8) mask |= std::uint32_t(1) << k;
    return mask;
}

void LayerExtremes::add(std::span<const double> hh, double d, double v, double p1, double p2)
{
    addTo(layersAt(hh, d), v, p1, p2);
}

ChartScale MakeChartScale(const Parameter::Model& m, const Parameter::Paramtyp& par, double unitFak, bool keepLengths)
{
    ChartScale c;
    // A selector beyond the table gets kind 0 and so no scale of its own.
    const int kind = m.stress < Parameter::UnitTyp.size() ? Parameter::UnitTyp[m.stress] : 0;
    c.unitFak = unitFak;
    c.bfak = Parameter::LengthFak[std::min<std::size_t>(m.BasicUnits.iLength, Parameter::LengthFak.size() - 1)];
    c.bfak2 = Parameter::AngleFak[std::min<std::size_t>(m.BasicUnits.iAngle, Parameter::AngleFak.size() - 1)];
    const double a = par.ak, F = par.Fn;
    // Both values serve as divisors or scales below, so zero, negative, infinite or NaN input
    // switches normalizing off and the plain units remain.
    c.normalized = m.Normalized && std::isfinite(a) && a > 0 && std::isfinite(F) && F > 0;
    if (!c.normalized) return c;
    // Expresses lengths in contact radii: a = 2 gives a factor of 0.5. With keepLengths the chosen
    // length unit stays.
    if (!keepLengths) c.bfak = 1 / a;
    // Kind 1 is scaled by the contact radius, kind 3 by the mean contact pressure: F = 100 and a =
    // 2 give 100 / (4 pi), about 7.96.
    if (kind == 1)
        c.nfak = a;
    else if (kind == 3)
        c.nfak = F / (std::numbers::pi * a * a);
    else if (unitFak > 0)
        c.nfak = 1 / unitFak;  // strains and the energy density have no scale: shown in their unit
    return c;
}

}  // namespace Results
