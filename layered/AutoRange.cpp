/*
 * Finds the contact radius where the load determines it, then derives the plotted region and its
 * grid steps from that radius. The radius travels through the model: AutoRangeCalculation stores
 * it in Par.ak and SetAutoRange reads it there, so the search has to come first. A failed search
 * still gets a range, from the radius already stored, and is reported only by the returned status.
 */
#include "AutoRange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "InputRanges.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Parameter.h"

namespace Calculations {

namespace {

// Grid step of a range; a count below 2 is taken as 2 (the two bounds) instead of dividing by 0 or less.
double Step(double lo, double hi, std::int32_t n) { return (hi - lo) / ((n < 2 ? 2 : n) - 1); }

}  // namespace

void SetAutoRange(Parameter::Model& m)
{
    using namespace Parameter;
    // Never beyond what the range's fields take.
    const double A = std::min(m.TimesContact * m.Par.ak, InputRanges::PlotBound.hi);
    TPosition &lo = m.Pmin, &hi = m.Pmax, &step = m.Delta;
    if (m.KoordinateType == koZyl) {
        // The radius starts at the axis and the angle spans half a turn, -π/2 to π/2; 7 angles
        // give a step of π/6.
        lo.R = 0;
        hi.R = A;
        lo.F = -1.5707963267948966;
        hi.F = 1.5707963267948966;
        step.R = Step(lo.R, hi.R, m.Points.nR);
        step.F = Step(lo.F, hi.F, m.Points.nF);
    } else {
        // With TimesContact 3 and ak 2, A is 6 if the cap allows it; 13 points from -6 to 6 then
        // lie 1 apart.
        lo.X = -A;
        hi.X = A;
        lo.Y = -A;
        hi.Y = A;
        step.X = Step(lo.X, hi.X, m.Points.nX);
        step.Y = Step(lo.Y, hi.Y, m.Points.nY);
    }
    if (m.geo == gePCrack) {
        lo.Z = -A;
        hi.Z = A;
    } else {
        lo.Z = 0;
        hi.Z = A;
        // Deepens the range past the last coating's entry: with A = 6, an entry of 10 gives 12,
        // while 4 gives 4.8 and 6 stays. The index tests come first so that a short list is never
        // read beyond its end.
        if (m.schichten > 0 && m.schichten < m.Dicken.size() && 1.2 * m.Dicken[m.schichten] > hi.Z)
            hi.Z = std::min(1.2 * m.Dicken[m.schichten], InputRanges::PlotBound.hi);
    }
}

void SetAutoRange() { SetAutoRange(Parameter::CurrentModel()); }

int AutoRangeCalculation(Parameter::Model& m)
{
    using namespace Parameter;
    // A reference, so what is stored through p is what SetAutoRange(m) reads.
    Paramtyp& p = m.Par;
    // Constants outside the ranges the fields take are refused, the model left as it is.
    if (!InputRanges::StackWithin(m)) return Multilayer::csBadInput;
    if (m.schichten == 0) {
        if (m.ContactMode != cmPressure && !m.Mat.empty()) {
            const NoLayer::Setup s(p, m.Mat[0].E, m.Ind.E, m.Mat[0].n, m.Ind.n);
            const double a = s.WithContact(m.spitze, p.Fn, p.radius).ak;
            // A radius that is not finite would spoil every bound, so the earlier one stays.
            if (std::isfinite(a)) p.ak = a;
        }
        SetAutoRange(m);
        return Multilayer::csOk;
    }
    int status = Multilayer::csOk;
    if ((m.geo == geSphere || m.geo == gePunch) && m.ContactMode != cmPressure) {
        const Multilayer::Setup s = Multilayer::BuildSetup(Multilayer::SetupInput::FromModel(m));
        // Codes not named here, such as Singular, come out as csNoConvergence.
        const auto code = [](const Tensoria::Status& st) {
            return st.ok()                                      ? Multilayer::csOk
                   : st.code == Tensoria::StatusCode::Cancelled ? Multilayer::csCancelled
                   : st.code == Tensoria::StatusCode::BadInput  ? Multilayer::csBadInput
                                                                : Multilayer::csNoConvergence;
        };
        if (m.ContactMode == cmImpact) {
            const Multilayer::ImpactResult r = Multilayer::SearchImpact(s, p.Ui);
            status = code(r.status);
            // An impact yields the force and pressures along with the radius, so all four are
            // stored together, and none on failure. The other branch takes the force as given and
            // changes only ak.
            if (r.status.ok()) p.ak = r.ak, p.Fn = r.Fn, p.pm = r.pm, p.pmax = r.pmax;
        } else {
            const Multilayer::ContactResult r = Multilayer::SearchContact(s, p.Fn, p.radius, 0);
            status = code(r.status);
            if (r.status.ok()) p.ak = r.ak;
        }
    }
    SetAutoRange(m);
    return status;
}

int AutoRangeCalculation() { return AutoRangeCalculation(Parameter::CurrentModel()); }

}  // namespace Calculations
