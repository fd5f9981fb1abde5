// Homogeneous half-space solver: set-up, contact radius, impact, depths and value dispatch.

#include "NoLayer.h"

#include "FieldQuantity.h"
#include "InputRanges.h"
#include "NoLayerFields.h"
#include "Selectors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NoLayer {

using Tensoria::Status;
using Tensoria::StatusCode;

namespace {

Setup gCurrent;  // replaced by the named set-up and search routines only

/// Surface displacement uz at (r, z) along azimuth 0, normal plus tangential load.
double SurfaceUz(const State& s, std::uint8_t tip, double r, double z, bool tan)
{
    Ctx c;
    c.spitze = tip;
    c.r = r;
    c.z = z;
    LWerte(s, c);
    const double w = wwn(s, c);
    return tan ? w + wwt(s, c) : w;
}

void SetContactRadius(State& s, double a)
{
    s.ak = a;
    s.ak2 = a * a;
    s.ak3 = s.ak2 * a;
    s.unit = a > 0 && a < 0.01 ? 100 * a : 1.0;
}

}  // namespace

bool State::Tangential() const { return Tensoria::HasTangentialPart(Ft, Fn); }

bool State::Unloaded(std::uint8_t spitze) const
{
    if (!(Fn > 0.0)) return true;
    return spitze >= Tensoria::Sphere && spitze <= Tensoria::Cone && !(ak > 0.0);
}

Parameter::TIntStress IntStressProfile::At(double z) const
{
    const double D = depth;
    if (z > D || std::fabs(D) < 1e-5) return {};
    const double k = (D - z) / D;
    const Parameter::TIntStress& t = top;
    return {t.XX * k, t.YY * k, t.ZZ * k, t.XY * k, t.XZ * k, t.YZ * k};
}

IntStressProfile IntStressProfile::FromModel(const Parameter::Model& m)
{
    IntStressProfile p;
    if (!m.IntStress.empty()) {
        // A component whose top and bottom values are both 0 is 0; otherwise the top value counts.
        const Parameter::TIntStresses& t = m.IntStress[0];
        p.top = {t.XX[0], t.YY[0], t.ZZ[0], t.XY[0], t.XZ[0], t.YZ[0]};
    }
    p.depth = m.MaxIntStressDepth;
    return p;
}

Setup::Setup(const Parameter::Paramtyp& par, double Es, double Ei, double ns, double ni, const IntStressProfile& is)
    : is_(is)
{
    State& s = s_;
    s.Fn = par.Fn / 1000;
    s.Ft = par.Ft / 1000;
    s.my = par.my;
    s.radius = par.radius;
    SetContactRadius(s, par.ak);
    s.al0 = (90 - par.winkel) * std::numbers::pi / 180;
    s.al = s.al0;
    s.Es = Es / 1000;
    s.Ei = Ei / 1000;
    s.ns = ns;
    s.ni = ni;
    // A constant outside the range is no other material: the set-up refuses every contact.
    constantsWithin_ = InputRanges::Modulus.contains(Es) && InputRanges::Modulus.contains(Ei) &&
                       InputRanges::Ratio.contains(ns) && InputRanges::Ratio.contains(ni);
}

Tensoria::Status Setup::status() const
{
    return constantsWithin_ ? Status::Success() : Status::Failure(StatusCode::BadInput);
}

Setup Setup::FromModel(const Parameter::Model& m)
{
    const Parameter::Materialtyp3 sub = m.Mat.empty() ? Parameter::Materialtyp3{} : m.Mat[0];
    return Setup(m.Par, sub.E, m.Ind.E, sub.n, m.Ind.n, IntStressProfile::FromModel(m));
}

double Setup::EffectiveModulus() const
{
    return 1.0 / ((1 - s_.ns * s_.ns) / (s_.Es * 1000) + (1 - s_.ni * s_.ni) / (s_.Ei * 1000));
}

ContactResult Setup::WithContact(std::uint8_t tip, double Fn, double R) const
{
    ContactResult res{*this, 0.0, Status::Success()};
    State& s = res.setup.s_;
    s.radius = R;
    const double Estar = EffectiveModulus();
    double a = 1.0;
    bool valid = true;
    switch (tip) {
    case Tensoria::Sphere: {
        const double x = 0.75 * Fn * R / Estar;
        valid = x > 0;
        a = valid ? std::cbrt(x) : 0.0;
        break;
    }
    case Tensoria::Punch:
        valid = R > 0;
        a = valid ? R : 0.0;
        break;
    case Tensoria::Cone: {
        const double t = std::tan(s.al0);
        valid = Fn > 0 && t > 0;
        a = valid ? std::sqrt(2 * Fn / (std::numbers::pi * Estar * t)) : 0.0;
        break;
    }
    case Tensoria::PointForce: a = 0.01; break;
    default: valid = false; break;
    }
    if (!constantsWithin_) valid = false, a = 0.0;
    SetContactRadius(s, a);
    res.ak = a;
    if (!valid) res.status = Status::Failure(StatusCode::BadInput);
    if (tip == Tensoria::Cone) {
        // Effective flank angle: the half-space alone, with its own modulus, takes up the
        // indentation depth of half-space and indenter together. Steps of 0.001 rad down to 0.01.
        s.al = s.al0;
        if (a > 0) {
            const double ratio = (1 - s.ni * s.ni) / (1 - s.ns * s.ns) * (s.Es / s.Ei);
            const double w0 = SurfaceUz(s, Tensoria::Cone, 0.0, 0.0, false);
            int it = 0;
            bool found = false;
            while (it < 100000) {
                ++it;
                s.al -= 0.001;
                const double w = SurfaceUz(s, Tensoria::Cone, 0.0, 0.0, false);
                found = w + w * ratio < w0;
                if (found || s.al < 0.01) break;
            }
            // Ending on the floor of 0.01 rad (a nearly flat or a very compliant cone) is no solution.
            if (!found && res.status.ok()) res.status.code = StatusCode::NoConvergence;
            res.status.iterations = it;
        }
    }
    return res;
}

ImpactResult Setup::WithImpact(const Parameter::Paramtyp& par) const
{
    ImpactResult res{*this, 0.0, 0.0, 0.0, Status::Success()};
    const double Estar = EffectiveModulus();
    const double R = par.radius, m = par.m, v = par.v;
    res.Ui = m / 2 * v * v;
    const bool valid = constantsWithin_ && m > 0 && R > 0 && v != 0 && std::isfinite(m * v * R);
    const double Ui = res.Ui;
    res.ak = valid ? std::pow(0.9375 * m * v * v * R * R / Estar * 1e6, 0.2) : 0.0;
    res.Fn = valid ? std::pow(Ui * Ui * Ui * 250 * R * Estar * Estar / 9 * 1000, 0.2) * 1000 : 0.0;
    if (!valid) res.status = Status::Failure(StatusCode::BadInput);
    State& s = res.setup.s_;
    SetContactRadius(s, res.ak);
    s.Fn = res.Fn / 1000;
    s.Ft = 0.0;  // normal impact: the tangential field is off for every quantity
    return res;
}

Depths Setup::Depth(std::uint8_t tip) const
{
    const State& s = s_;
    Depths d;
    if (s.Unloaded(tip)) {
        d.status = Status::Failure(StatusCode::BadInput);
        return d;
    }
    const bool tan = s.Tangential();
    const double a = s.ak, z = (tan ? 1e-4 : 1e-8) * s.unit;
    if (tip == Tensoria::PointForce) {
        // The point force has no finite centre displacement: report the surface displacement at the
        // smallest radius the value request evaluates (0.01 µm), and no indenter deflection.
        d.wwa = SurfaceUz(s, tip, a > 0.01 ? a : 0.01, 1e-8, false);
        d.ww0 = SurfaceUz(s, tip, 0.01, 1e-8, false);
        return d;
    }
    d.wwa = SurfaceUz(s, tip, a, z, tan);
    d.ww0 = SurfaceUz(s, tip, 0.0, z, tan);
    int evaluations = 2;
    if (tan) {
        // Deepest point along the force direction (azimuth 0), starting near its fitted position:
        // out in steps of a/100 up to the edge, then back in steps of a/1000.
        const double nu = s.ns, mu = s.my;
        double r =
            (0.2965 - 0.38657 * nu + 0.56737 * nu * nu - 1.960179 * nu * nu * nu) * (mu <= 1 ? mu : std::sqrt(mu)) * a;
        if (r < 0) r = 0;
        if (r > 0.002 * s.unit) r -= 0.002 * s.unit;
        double prev;
        bool ended = false;
        for (int it = 0; it < 1000 && !ended; ++it) {
            prev = d.ww0;
            r += a / 100;
            d.ww0 = SurfaceUz(s, tip, r, z, true);
            ++evaluations;
            ended = prev > d.ww0 || r > a;
        }
        const bool outward = ended;
        ended = false;
        for (int it = 0; it < 100000 && !ended; ++it) {
            prev = d.ww0;
            r -= a / 1000;
            d.ww0 = SurfaceUz(s, tip, r, z, true);
            ++evaluations;
            ended = prev > d.ww0 || r < 1e-4 * s.unit;
        }
        if (!outward || !ended) d.status.code = StatusCode::NoConvergence;
    }
    d.status.iterations = evaluations;
    if (tip == Tensoria::Sphere)
        d.wwi0 = 0.75 * s.Fn * (1 - s.ni * s.ni) / (a * s.Ei);
    else if (tip == Tensoria::Punch || tip == Tensoria::Cone)
        d.wwi0 = d.ww0 * (1 - s.ni * s.ni) / (1 - s.ns * s.ns) * s.Es / s.Ei;
    return d;
}

namespace {

// The evaluation point of a value at radius cr, depth cz and azimuth cf, moved as a displacement's or
// as any other quantity's.
Ctx PointOf(const State& s, const IntStressProfile& is, std::uint8_t tip, double cr, double cz, double cf,
            bool displacement)
{
    using namespace Tensoria;
    const double a = s.ak;
    Ctx c;
    c.spitze = tip;
    c.r = cr;
    if (c.r < a / 2000) {
        c.r = a / 2000;
        if (c.r < 1e-4 * s.unit) c.r = 1e-4 * s.unit;
    }
    c.z = cz;
    c.f = cf;
    c.is = is.At(cz);
    // Displacements are finite at the punch edge and the cone tip; every other quantity is taken
    // a little away from them: 0.01 µm, or a/100 (punch) and a/10 (cone) for a small contact.
    const double edge = std::min(0.01, a / 100), tipFloor = std::min(0.01, a / 10);
    if (tip == Punch && !displacement && std::fabs(c.r - a) < edge) {
        c.r = a > c.r ? a - edge : a + edge;
    } else if (tip == Cone && !displacement && c.r < tipFloor) {
        c.r = tipFloor;
    } else if (tip == PointForce && c.r < 0.01) {
        c.r = 0.01;
    }
    c.r2 = c.r * c.r;
    c.z2 = c.z * c.z;
    return c;
}

}  // namespace

double Setup::Value(std::uint8_t tip, std::uint8_t stress, double cr, double cz, double cf, bool subtract) const
{
    using namespace Tensoria;
    const State& s = s_;
    Ctx c = PointOf(s, is_, tip, cr, cz, cf, IsDisplacement(stress));
    if (!IsSelector(stress)) return 0.0;
    if (!IsDerived(stress) && !(subtract && TakesDeviator(stress))) {
        // A single component: one field routine (and its tangential partner).
        double v = Component(s, c, stress);
        if (IsStressComponent(stress)) {
            const Parameter::TIntStress& is = c.is;
            const double add[6] = {is.XX, is.YY, is.ZZ, is.XY, is.XZ, is.YZ};
            v += add[stress - SigmaXX];
        }
        return v;
    }
    const StressTensor::Tensor t = StressTensor::ReadsTensor(stress) ? FullTensor(s, c) : StressTensor::Tensor{};
    StressTensor::Displacement u;
    if (StressTensor::ReadsDisplacement(stress)) u = {Component(s, c, Ux), Component(s, c, Uy), Component(s, c, Uz)};
    return StressTensor::Quantity(stress, t, u, s.Es * 1000.0, s.ns, subtract);
}

void Setup::Parts(std::uint8_t tip, double cr, double cz, double cf, bool displacements, double (&normal)[9],
                  double (&tangential)[9]) const
{
    using namespace Tensoria;
    std::fill(std::begin(normal), std::end(normal), 0.0);
    std::fill(std::begin(tangential), std::end(tangential), 0.0);
    Ctx stresses = PointOf(s_, is_, tip, cr, cz, cf, false);
    for (int q = 0; q < 6; ++q) ComponentParts(s_, stresses, SigmaXX + q, normal[q], tangential[q]);
    if (!displacements) return;
    Ctx moves = PointOf(s_, is_, tip, cr, cz, cf, true);
    for (int q = 6; q < 9; ++q) ComponentParts(s_, moves, SigmaXX + q, normal[q], tangential[q]);
}

const Setup& CurrentSetupNL() { return gCurrent; }

void SetConstantsNL(const Parameter::Paramtyp& cPar, double cEs, double cEi, double cns, double cni)
{
    gCurrent = Setup(cPar, cEs, cEi, cns, cni, IntStressProfile::FromModel(Parameter::CurrentModel()));
}

double GetAkNL(std::uint8_t Indenter, double cFn, double cradius)
{
    ContactResult res = gCurrent.WithContact(Indenter, cFn, cradius);
    gCurrent = res.setup;
    return res.ak;
}

void GetAkImpactNL(Parameter::Paramtyp& cPar)
{
    const ImpactResult res = gCurrent.WithImpact(cPar);
    cPar.Ui = res.Ui;
    cPar.ak = res.ak;
    cPar.Fn = res.Fn;
    gCurrent = res.setup;
}

void GetDepthNL(std::uint8_t Indenter, double& wwi0, double& ww0, double& wwa)
{
    const Depths d = gCurrent.Depth(Indenter);
    wwi0 = d.wwi0;
    ww0 = d.ww0;
    wwa = d.wwa;
}

double GetValueNL(std::uint8_t Indenter, std::uint8_t stress, double cr, double cz, double cf, bool subtract,
                  double& value)
{
    value = gCurrent.Value(Indenter, stress, cr, cz, cf, subtract);
    return value;
}

double GetValueNL(std::uint8_t Indenter, std::uint8_t stress, double cr, double cz, double cf, bool subtract)
{
    return gCurrent.Value(Indenter, stress, cr, cz, cf, subtract);
}

Parameter::TIntStress GetIntStressValueNL(double cz)
{
    return IntStressProfile::FromModel(Parameter::CurrentModel()).At(cz);
}

}  // namespace NoLayer
