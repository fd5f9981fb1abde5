// The model's contact radius brought up to date and checked against the indenter radius.

#include <cmath>
#include <functional>
#include <numbers>

#include "AutoRange.h"
#include "MultilayerContact.h"
#include "MultilayerSetup.h"
#include "NoLayer.h"
#include "Parameter.h"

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

ContactCheckResult CheckContact(const Setup& s, const Parameter::Paramtyp& par, Parameter::TContactmode mode)
{
    ContactCheckResult out;
    out.par = par;
    out.setup = std::make_shared<const Setup>(s);
    Parameter::Paramtyp& p = out.par;
    if (mode == Parameter::cmImpact) {
        ImpactResult r = SearchImpact(s, p.Ui);
        out.status = r.status;
        if (r.status.ok()) {
            p.ak = r.ak, p.Fn = r.Fn, p.pm = r.pm, p.pmax = r.pmax;
            out.setup = std::make_shared<const Setup>(std::move(r.setup));
        }
    } else if (mode == Parameter::cmContact) {
        ContactResult r = SearchContact(s, p.Fn, p.radius, p.ak);
        out.status = r.status;
        if (r.status.ok()) {
            p.ak = r.ak;
            out.setup = std::make_shared<const Setup>(std::move(r.setup));
        }
    }
    const double R = p.radius;
    if (std::isfinite(R) && R > 0 && mode != Parameter::cmPressure && p.ak > 0.25 * R) {
        out.code = 1;
        // A contact above 0.49 R in contact mode: the force is halved until it falls below 0.25 R.
        if (p.ak > 0.49 * R && mode == Parameter::cmContact && std::isfinite(p.Fn) && p.Fn > 0) {
            double F = p.Fn;
            for (int k = 0; k < kMaxHalvings; ++k) {
                F /= 2;
                ContactResult r = SearchContact(s, F, R, p.ak);
                out.status = r.status;
                if (!r.status.ok()) {
                    // A failed check leaves the load case and the set-up as they were.
                    p = par;
                    out.setup = std::make_shared<const Setup>(s);
                    break;
                }
                if (r.ak < 0.25 * R) {
                    p.Fn = F, p.ak = r.ak;
                    out.setup = std::make_shared<const Setup>(std::move(r.setup));
                    out.code = 2;
                    break;
                }
            }
        }
    }
    Parameter::SetPressures(p);
    return out;
}

void CalcContactRadius(std::uint8_t& res)
{
    using namespace Parameter;
    res = 4;
    const bool positiveRadius = std::isfinite(Par.radius) && Par.radius > 0;
    if ((geo == geSphere || geo == geCone) && schichten == 0) {
        SetUpHomogeneous();
        if (ContactMode == cmImpact) NoLayer::GetAkImpactNL(Par);
        if (ContactMode == cmContact) Par.ak = NoLayer::GetAkNL(spitze, Par.Fn, Par.radius);
        if (geo == geCone)
            res = 0;
        else if (positiveRadius)
            res = SizeCode([](double F) { return NoLayer::GetAkNL(spitze, F, Par.radius); });
    } else if (geo == gePunch) {
        Par.ak = Par.radius;
    } else if (geo == geSphere && schichten > 0) {
        SetUpLayered();
        const ContactCheckResult r = CheckContact(Current(), Par, ContactMode);
        Par = r.par;
        MakeCurrent(*r.setup);
        res = r.code;
    }
    SetPressures(Par);
    if (AutoRange) Calculations::SetAutoRange();
}

}  // namespace Multilayer
