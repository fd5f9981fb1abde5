// Layered solver (one to three coatings under a sphere or flat punch), driven as the program's
// calculations drive it: a set-up built from the model snapshot, its contact or impact found on
// that value, the field every calculation evaluates, then quantities at points around the contact
// through the same evaluator as the lines, maps and single points. An impact's search and the
// self-check that chooses the field (some forty points) take some 4 ms under the sanitizers, the
// surface depths (their searches) and the field with its values about 1 ms, the set-up and a contact
// search some 0.3 ms: an input takes one of the four, as two bits of its last byte choose (PathOf).
// Without the self-check an input takes the field the self-check tries first, summed in the
// transform domain; depths that the stack's surface compliance gives take no field.
//
// A cap on the work of an input: a stack whose elastic constants or thicknesses lie outside the
// field limits (raw bits: moduli of 1e-77 GPa, coatings of 1e-306 µm) ends the input before its
// set-up, as does a finite load outside them (the sphere's radius, the force, the impact's mass and
// speed): within the limits the work of a stack is bounded by their ratios (thickness 1e9, modulus
// 1e7). The searches refuse elastic constants outside the program's input ranges themselves. A load
// that is no number (NaN, infinite) still goes to the searches, which refuse it at their entry; the
// contact radius and the points may still leave their limits.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "AccuracyCheck.h"
#include "FuzzModel.h"
#include "MultilayerContact.h"
#include "MultilayerField.h"
#include "MultilayerSetup.h"
#include "TransformField.h"

namespace {

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

/// Whether every layer's and the indenter's constants, and every coating's thickness, lie within
/// the field limits.
bool StackWithinLimits(const Parameter::Model& m)
{
    using Fuzz::Limits;
    if (!Within(m.Ind.E, Limits::EMin, Limits::EIndMax) || !Within(m.Ind.n, Limits::NuMin, Limits::NuMax)) return false;
    for (std::size_t k = 0; k < m.Mat.size(); ++k) {
        if (!Within(m.Mat[k].E, Limits::EMin, Limits::EMax) || !Within(m.Mat[k].n, Limits::NuMin, Limits::NuMax))
            return false;
        if (k > 0 && !(k < m.Dicken.size() && Within(m.Dicken[k], Limits::DMin, Limits::DMax))) return false;
    }
    return true;
}

/// Whether no finite value of the load lies outside its field limits.
bool LoadWithinLimits(const Parameter::Model& m)
{
    using Fuzz::Limits;
    const auto within = [](double v, double lo, double hi) { return !std::isfinite(v) || Within(v, lo, hi); };
    return within(m.Par.radius, Limits::LoadMin, Limits::LoadMax) && within(m.Par.Fn, Limits::LoadMin, Limits::LoadMax) &&
           within(m.Par.m, Limits::LoadMin, Limits::LoadMax) && within(m.Par.v, 1e-3, 1e3);
}

/// What an input takes after its set-up and search, by two bits of its last byte. An impact's search
/// is its share: one impact in four goes on to the values of the quantities at its points. Other
/// inputs take the self-check that chooses the field (one in four; its field's values follow), the
/// surface depths, or the values.
enum class Path { None, Values, SelfCheck, Depths };
Path PathOf(Parameter::TContactmode mode, std::uint8_t asks)
{
    const bool both = (asks & 5) == 5;
    if (mode == Parameter::cmImpact) return both ? Path::Values : Path::None;
    if (both) return Path::SelfCheck;
    return asks & 2 ? Path::Depths : Path::Values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Parameter;
    Fuzz::Input in(data, size);
    const TGeometrie geo = (in.Byte() & 1) ? gePunch : geSphere;
    const int coatings = geo == gePunch ? 1 : 1 + in.Byte() % 3;
    const Model& m = Fuzz::DecodeModel(in, coatings, geo);
    if (!StackWithinLimits(m) || !LoadWithinLimits(m)) return 0;

    // Set-up and contact (or impact) search on values; without feedback a search is never cancelled.
    Multilayer::Setup s = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m));
    Tensoria::Status status;
    double a = m.Par.ak;
    if (m.ContactMode == cmImpact) {
        Multilayer::ImpactResult r = Multilayer::SearchImpact(s, m.Par.Ui);
        status = r.status;
        if (status.ok()) {
            s = std::move(r.setup);
            a = r.ak;
            Fuzz::ExpectFinite(in, r.Fn, "impact force");
            Fuzz::ExpectFinite(in, r.pmax, "impact peak pressure");
        }
    } else if (m.ContactMode == cmContact) {
        Multilayer::ContactResult r = Multilayer::SearchContact(s, m.Par.Fn, m.Par.radius);
        status = r.status;
        if (status.ok()) s = std::move(r.setup), a = r.ak;
    }
    if (!status.ok()) {
        if (status.code != Tensoria::StatusCode::BadInput && status.code != Tensoria::StatusCode::NoConvergence &&
            status.code != Tensoria::StatusCode::Singular)
            Fuzz::Fail("contact search failed with an unexpected status", double(status.code));
        return 0;
    }
    Fuzz::ExpectFinite(in, a, "contact radius");
    if (in.inside() && !(a > 0)) Fuzz::Fail("contact radius not positive", a);

    // Up to two points, the quantities taken at them, and which of the expensive parts the input takes.
    const Fuzz::Points points = Fuzz::DecodePoints(in, a, 2);
    const Fuzz::Quantities quantities = Fuzz::DecodeQuantities(in);
    const Path path = PathOf(m.ContactMode, in.Byte());
    if (path == Path::None) return 0;

    // The field every calculation evaluates: the one the self-check chooses, or the transform-domain
    // field it tries first; a stack either refuses ends the input, as it ends a calculation.
    std::shared_ptr<const Multilayer::Setup> chosen;
    if (path == Path::Depths && Multilayer::ExactSurface(s, a)) {
        chosen = std::make_shared<const Multilayer::Setup>(s);  // the depths take the surface compliance alone
    } else if (path == Path::SelfCheck) {
        const Multilayer::CheckedSetup checked = Multilayer::SelfChecked(s);
        if (!checked.status.ok()) {
            if (checked.status.code != Tensoria::StatusCode::Singular && checked.status.code != Tensoria::StatusCode::BadInput)
                Fuzz::Fail("self-check failed with an unexpected status", double(checked.status.code));
            return 0;
        }
        chosen = checked.setup;
    } else {
        Multilayer::Setup first = s;
        first.transform = Multilayer::TransformFieldOf(s);
        if (!first.transform) return 0;
        chosen = std::make_shared<const Multilayer::Setup>(std::move(first));
    }
    const Multilayer::Setup& field = *chosen;

    if (path == Path::Depths) {
        Multilayer::Depths d;
        if (Multilayer::SurfaceDepths(field, d).ok()) {
            if (d.indenter) Fuzz::ExpectFinite(in, d.wwi0, "indenter deflection");
            Fuzz::ExpectFinite(in, d.ww0, "largest surface displacement");
            Fuzz::ExpectFinite(in, d.wwa, "edge displacement");
        }
        return 0;
    }
    // One context for every input, as a worker keeps its own across set-ups: its buffers are sized
    // for the largest stack met and then reused.
    static Multilayer::FieldContext ctx;
    Fuzz::ForEachQuantity(points, quantities, [&](const Fuzz::Point& p, bool subtract, std::uint8_t sel) {
        Fuzz::ExpectFinite(in, Multilayer::Value(field, ctx, sel, p.r, p.z, p.f, subtract), "layered quantity");
    });
    return 0;
}
