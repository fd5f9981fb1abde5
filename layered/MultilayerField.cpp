// Point evaluation of the layered field, the derived quantities and the intrinsic stress.

#include "MultilayerField.h"

#include "MultilayerFieldSeries.h"
#include "MultilayerSetup.h"
#include "StressTensor.h"

#include <cmath>

namespace Multilayer {

namespace {

constexpr double Pi = 3.141592653589793;

StressTensor::Tensor Total(FieldContext& c)
{
    double t[6];
    TotalStress(c, t[0], t[1], t[2], t[3], t[4], t[5]);
    return {t[0], t[1], t[2], t[3], t[4], t[5]};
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
    const int L = c.layer;  // 1 top coating .. lay + 1 substrate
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
    const double ifak = s.ifak, ak0 = s.ak0, Ft = s.Ft;
    const auto& h = s.h;
    const bool BadRatio = s.S().BadRatio;
    // Keep the point off the axis, the surface and the punch edge; pin angles near 0 and ±π.
    if (cr < 1e-5) cr = 1e-5;
    if (cz < 1e-5) cz = 1e-5;
    double r = cr / ifak, z = cz / ifak, f = cf;
    if (s.S().field.spitze == 2 && std::fabs(r - ak0) < 0.01) r = ak0 > r ? ak0 - 0.01 : ak0 + 0.01;
    const bool ftOn = std::fabs(Ft) >= 1e-8;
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

    bool principal = false;
    StressTensor::Tensor t;
    switch (stress) {
        case 1: value = xx(c); break;
        case 2: value = yy(c); break;
        case 3: value = zzAll(c) + a.ZZ; break;
        case 4: value = tau_xy(c); break;
        case 5: value = tauAll(c, 1) + a.XZ; break;
        case 6: value = tauAll(c, 2) + a.YZ; break;
        case 7: value = uuAll(c, 1) * ifak; break;
        case 8: value = uuAll(c, 2) * ifak; break;
        case 9: value = wwAll(c) * ifak; break;
        case 10:
        case 11:
        case 12: {
            t = Total(c);
            double s[3];
            StressTensor::Principal(t, s);
            value = s[stress - 10];
            principal = true;
            break;
        }
        case 13: value = StressTensor::VonMises(Total(c)); break;
        case 14: value = hyd(c); break;
        case 15: value = StressTensor::MaxShear(Total(c)); break;
        case 16: value = AbsDef(c) * ifak; break;
        case 17: value = StressTensor::Tresca(Total(c)); break;
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24: {
            const StressTensor::Tensor e = StressTensor::Strain(Total(c), Emod(c) * 1000.0, nmod(c));
            const double v[6] = {e.xx, e.yy, e.zz, e.xy, e.xz, e.yz};
            value = stress == 24 ? StressTensor::AbsStrain(e) : v[stress - 18];
            break;
        }
        case 25: value = StressTensor::EnergyDensity(Total(c), Emod(c) * 1000.0, nmod(c)); break;
        default: break;
    }
    // Deviatoric option: the normal and principal stresses lose the hydrostatic part; shear
    // stresses are unchanged by it.
    if (subtract && (stress <= 3 || principal)) {
        c.shyd = principal ? StressTensor::Hydrostatic(t) : hyd(c);
        value -= c.shyd;
    }
    return value;
}

void GetValueMulti(FieldContext& c, std::uint8_t stress, double cr, double cz, double cf, bool subtract,
                   double& value)
{
    value = Value(Current(), c, stress, cr, cz, cf, subtract);
}

void GetValueMulti(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value)
{
    thread_local FieldContext ctx;
    GetValueMulti(ctx, stress, cr, cz, cf, subtract, value);
}

}  // namespace Multilayer
