// The model's contact radius brought up to date and checked against the indenter radius.

#include <cmath>
#include <functional>
#include <numbers>

#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Parameter.h"
#include "AutoRange.h"

namespace {

using namespace Multilayer;

// Halvings of the force at most: each shrinks the contact by 2^(1/3), so 200 cover any contact.
constexpr int kMaxHalvings = 200;

void SetUpHomogeneous()
{
    using namespace Parameter;
    NoLayer::SetConstantsNL(Par, Mat[0].E, Ind.E, Mat[0].n, Ind.n);
}

void SetUpLayered()
{
    using namespace Parameter;
    SetConstantsMulti(Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
}

// Contact radius for a force on the coated half-space, starting from the radius held; the held
// radius stays when the search finds none.
double LayeredRadius(double F)
{
    int status = csOk;
    const double a = GetAkMulti(F, Parameter::Par.radius, Parameter::Par.ak, &status);
    return status == csOk ? a : std::nan("");
}

// Halves the force until the contact falls below a quarter of the indenter radius. True when it did;
// otherwise (no finite radius, or the cap) the load case is left as it was.
bool HalveForce(const std::function<double(double)>& search)
{
    using Parameter::Par;
    if (!std::isfinite(Par.Fn) || !(Par.Fn > 0)) return false;
    double F = Par.Fn;
    for (int k = 0; k < kMaxHalvings; ++k) {
        F /= 2;
        const double a = search(F);
        if (!std::isfinite(a)) return false;
        if (a < 0.25 * Par.radius) {
            Par.Fn = F;
            Par.ak = a;
            return true;
        }
    }
    return false;
}

// Size test of a sphere's contact: 1 above a quarter of R (and a contact above 0.49 R that
// cannot be reduced: an impact, whose force the impact determines), 2 when the force was halved.
std::uint8_t SizeCode(const std::function<double(double)>& search)
{
    using namespace Parameter;
    const double R = Par.radius, a = Par.ak;
    if (ContactMode == cmPressure || !(a > 0.25 * R)) return 0;
    if (a <= 0.49 * R || ContactMode == cmImpact) return 1;
    return HalveForce(search) ? 2 : 1;
}

}  // namespace

namespace Multilayer {

void CalcContactRadius(std::uint8_t& res)
{
    using namespace Parameter;
    res = 4;
    const bool positiveRadius = std::isfinite(Par.radius) && Par.radius > 0;
    if ((geo == geSphere || geo == geCone) && schichten == 0) {
        SetUpHomogeneous();
        if (ContactMode == cmImpact) NoLayer::GetAkImpactNL(Par);
        if (ContactMode == cmContact) Par.ak = NoLayer::GetAkNL(spitze, Par.Fn, Par.radius);
        if (geo == geCone) res = 0;
        else if (positiveRadius)
            res = SizeCode([](double F) { return NoLayer::GetAkNL(spitze, F, Par.radius); });
    } else if (geo == gePunch) {
        Par.ak = Par.radius;
    } else if (geo == geSphere && schichten > 0) {
        SetUpLayered();
        if (ContactMode == cmImpact) GetAkImpact(Par);
        if (ContactMode == cmContact) {
            const double a = LayeredRadius(Par.Fn);
            if (std::isfinite(a)) Par.ak = a;
        }
        if (positiveRadius) res = SizeCode(LayeredRadius);
    }
    // Pressures; no contact, no pressure.
    Par.pm = Par.ak != 0 ? Par.Fn / (std::numbers::pi * Par.ak * Par.ak) : 0.0;
    Par.pmax = 1.5 * Par.pm;
    if (AutoRange) Calculations::SetAutoRange();
}

}  // namespace Multilayer
