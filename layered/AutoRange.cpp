#include "AutoRange.h"

#include <algorithm>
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

void SetAutoRange()
{
    using namespace Parameter;
    // Never beyond what the range's fields take.
    const double A = std::min(TimesContact * Par.ak, InputRanges::PlotBound.hi);
    if (KoordinateType == koZyl) {
        Pmin.R = 0;
        Pmax.R = A;
        Pmin.F = -1.5707963267948966;
        Pmax.F = 1.5707963267948966;
        Delta.R = Step(Pmin.R, Pmax.R, Points.nR);
        Delta.F = Step(Pmin.F, Pmax.F, Points.nF);
    } else {
        Pmin.X = -A;
        Pmax.X = A;
        Pmin.Y = -A;
        Pmax.Y = A;
        Delta.X = Step(Pmin.X, Pmax.X, Points.nX);
        Delta.Y = Step(Pmin.Y, Pmax.Y, Points.nY);
    }
    if (geo == gePCrack) {
        Pmin.Z = -A;
        Pmax.Z = A;
    } else {
        Pmin.Z = 0;
        Pmax.Z = A;
        if (schichten > 0 && schichten < Dicken.size() && 1.2 * Dicken[schichten] > Pmax.Z)
            Pmax.Z = std::min(1.2 * Dicken[schichten], InputRanges::PlotBound.hi);
    }
}

int AutoRangeCalculation()
{
    using namespace Parameter;
    // Constants outside the ranges the fields take are refused, the model left as it is.
    if (!InputRanges::StackWithin(CurrentModel())) return Multilayer::csBadInput;
    int status = Multilayer::csOk;
    if (schichten == 0) {
        NoLayer::SetConstantsNL(Par, Mat[0].E, Ind.E, Mat[0].n, Ind.n);
        if (ContactMode != cmPressure) Par.ak = NoLayer::GetAkNL(spitze, Par.Fn, Par.radius);
    } else if (geo == geSphere || geo == gePunch) {
        Multilayer::SetConstantsMulti(Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
        if (ContactMode == cmImpact) status = Multilayer::GetAkImpact(Par);
        if (ContactMode == cmContact) {
            const double a = Multilayer::GetAkMulti(Par.Fn, Par.radius, 0, &status);
            if (status == Multilayer::csOk) Par.ak = a;
        }
    }
    SetAutoRange();
    return status;
}

}  // namespace Calculations
