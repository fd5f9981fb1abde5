// Point evaluation of the layered field, the derived quantities and the intrinsic stress.

#include "MultilayerField.h"

#include "FieldQuantity.h"
#include "MultilayerFieldSeries.h"
#include "MultilayerSetup.h"

#include <cmath>
#include <numbers>

namespace Multilayer {

namespace {

constexpr double Pi = std::numbers::pi;

StressTensor::Tensor Total(FieldContext& c)
{
    double t[6];
    TotalStress(c, t[0], t[1], t[2], t[3], t[4], t[5]);
    return {t[0], t[1], t[2], t[3], t[4], t[5]};
}

// Extrapolation to a zero raise of A11 from the raise r and 2r: f(0) = 2 f(r) − f(2r) + O(r²). The
// weights add up to one, so the parts that do not depend on the raise (intrinsic stress) stay.
double ZeroRaise(double at1, double at2) { return 2 * at1 - at2; }
StressTensor::Tensor ZeroRaise(const StressTensor::Tensor& a, const StressTensor::Tensor& b)
{
    return {ZeroRaise(a.xx, b.xx), ZeroRaise(a.yy, b.yy), ZeroRaise(a.zz, b.zz),
            ZeroRaise(a.xy, b.xy), ZeroRaise(a.xz, b.xz), ZeroRaise(a.yz, b.yz)};
}

// A stress (or the stress tensor) f at the point of c: where the set-up's series has a twin (one
// coating), extrapolated to a zero raise of A11 from both. The sums of the twin run in a copy of
// the context, so c keeps the set-up's own partial results.
template <class F> auto StressOf(FieldContext& c, F&& f)
{
    const auto v = f(c);
    const SeriesData* twin = c.setup->S().twin.get();
    if (!twin) return v;
    FieldContext t = c;
    SelectSeries(t, *twin);
    return ZeroRaise(v, f(t));
}

// Linear profile of one intrinsic-stress component (top value T, bottom value B) at depth cz, µm.
double IntComponent(const double v[5], bool substrate, double cz, double Htop, double Hbot, double maxDepth)
{
    const double T = v[0], B = v[1];
    if (T == 0.0 && B == 0.0) return 0.0;
    if (substrate) {
        if (cz > maxDepth || !(maxDepth > Htop)) return 0.0;
        return T * (maxDepth - cz) / (maxDepth - Htop);
    }
    return B + (T - B) * (Hbot - cz) / (Hbot - Htop);
}

}  // namespace

void GetIntStressValue(FieldContext& c, double cz)
{
    c.aIntStress = Parameter::TIntStress{};
    const Setup& st = *c.setup;
    const int lay = st.lay;
    const auto& h = st.h;
    const auto& mIntStress = st.mIntStress;
    const double ifak = st.ifak;
    const int L = c.layer;      // 1 top coating .. lay + 1 substrate
    const int k = lay + 1 - L;  // model order, 0 = substrate
    if (L < 1 || k < 0 || k >= int(mIntStress.size()) || L > int(h.size()) - 1) return;
    const bool substrate = k == 0;
    const double Htop = ifak * h[L - 1];
    const double Hbot = substrate ? 0.0 : ifak * h[L];
    const Parameter::TIntStresses& s = mIntStress[k];
    const double md = st.maxIntStressDepth;
    c.aIntStress.XX = IntComponent(s.XX, substrate, cz, Htop, Hbot, md);
    c.aIntStress.YY = IntComponent(s.YY, substrate, cz, Htop, Hbot, md);
    c.aIntStress.ZZ = IntComponent(s.ZZ, substrate, cz, Htop, Hbot, md);
    c.aIntStress.XY = IntComponent(s.XY, substrate, cz, Htop, Hbot, md);
    c.aIntStress.XZ = IntComponent(s.XZ, substrate, cz, Htop, Hbot, md);
    c.aIntStress.YZ = IntComponent(s.YZ, substrate, cz, Htop, Hbot, md);
}

double Emod(const FieldContext& c) { return c.setup->S().E[c.layer - 1]; }
double nmod(const FieldContext& c) { return c.setup->S().ny[c.layer - 1]; }

double Value(const Setup& s, FieldContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract)
{
    double value = 0.0;
    c.shyd = 0.0;
    if (stress < 1 || stress > 25 || !s.valid()) return value;
    const double ifak = s.ifak, ak0 = s.ak0;
    const auto& h = s.h;
    const bool BadRatio = s.S().BadRatio;
    // Keep the point off the axis, the surface and the punch edge; pin angles near 0 and ±π.
    if (cr < 1e-5) cr = 1e-5;
    if (cz < 1e-5) cz = 1e-5;
    double r = cr / ifak, z = cz / ifak, f = cf;
    if (s.S().field.spitze == 2 && std::fabs(r - ak0) < 0.01) r = ak0 > r ? ak0 - 0.01 : ak0 + 0.01;
    const bool ftOn = s.tangential();
    const double rmin = BadRatio ? (ftOn ? ak0 / 200 : ak0 / 500) : (ftOn ? ak0 / 250 : ak0 / 1000);
    if (r < rmin) r = rmin;
    if (z < ak0 / 5000) z = h[1] / 4 > ak0 / 5000 ? ak0 / 5000 : h[1] / 8;
    if (std::fabs(f) < 1e-5) f = 0.0;
    if (std::fabs(f - Pi) < 1e-5) f = Pi;
    if (std::fabs(f + Pi) < 1e-5) f = -Pi;
    SetPoint(s, c, r, z, f);
    // The intrinsic stress takes the layer the field uses, at the caller's depth.
    GetIntStressValue(c, cz);
    const Parameter::TIntStress& a = c.aIntStress;

    switch (stress) {
    case Tensoria::SigmaXX: value = StressOf(c, [](FieldContext& x) { return xx(x); }); break;
    case Tensoria::SigmaYY: value = StressOf(c, [](FieldContext& x) { return yy(x); }); break;
    case Tensoria::SigmaZZ: value = StressOf(c, [](FieldContext& x) { return zzAll(x); }) + a.ZZ; break;
    case Tensoria::TauXY: value = StressOf(c, [](FieldContext& x) { return tau_xy(x); }); break;
    case Tensoria::TauXZ: value = StressOf(c, [](FieldContext& x) { return tauAll(x, 1); }) + a.XZ; break;
    case Tensoria::TauYZ: value = StressOf(c, [](FieldContext& x) { return tauAll(x, 2); }) + a.YZ; break;
    case Tensoria::Ux: value = uuAll(c, 1) * ifak; break;
    case Tensoria::Uy: value = uuAll(c, 2) * ifak; break;
    case Tensoria::Uz: value = wwAll(c) * ifak; break;
    default: {
        // Derived quantities from the fused stress tensor; the series give the displacement's
        // magnitude in one pass, which enters as a vector along x.
        const StressTensor::Tensor t = StressTensor::ReadsTensor(stress) ? StressOf(c, Total) : StressTensor::Tensor{};
        StressTensor::Displacement u;
        if (StressTensor::ReadsDisplacement(stress)) u.ux = AbsDef(c) * ifak;
        value = StressTensor::Quantity(stress, t, u, Emod(c) * 1000.0, nmod(c), subtract);
        if (subtract && Tensoria::TakesDeviator(stress)) c.shyd = StressTensor::Hydrostatic(t);
        return value;
    }
    }
    // Deviatoric option on the normal stresses: the hydrostatic stress of the single sums.
    if (subtract && Tensoria::TakesDeviator(stress)) {
        c.shyd = StressOf(c, [](FieldContext& x) { return hyd(x); });
        value -= c.shyd;
    }
    return value;
}

double Setup::Value(FieldContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract) const
{
    return Multilayer::Value(*this, c, stress, cr, cz, cf, subtract);
}

void GetValueMulti(FieldContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value)
{
    value = Value(Current(), c, stress, cr, cz, cf, subtract);
}

void GetValueMulti(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value)
{
    thread_local FieldContext ctx;
    GetValueMulti(ctx, stress, cr, cz, cf, subtract, value);
}

}  // namespace Multilayer
