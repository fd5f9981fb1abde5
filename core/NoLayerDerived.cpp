// Quantities derived from the half-space field: principal and equivalent stresses, strains,
// strain energy density and displacement magnitude. Normal load, tangential load (one switch
// for every quantity) and the intrinsic stress at the point's depth are summed.

#include "NoLayerFields.h"

namespace NoLayer {

StressTensor::Tensor FullTensor(const State& s, Ctx& c, bool xyFirst)
{
    StressTensor::Tensor t{c.is.XX, c.is.YY, c.is.ZZ, c.is.XY, c.is.XZ, c.is.YZ};
    if (s.Unloaded(c.spitze)) return t;
    const bool tan = s.Tangential();
    t.xx += xxn(s, c) + (tan ? xxt(s, c) : 0.0);
    t.yy += yyn(s, c) + (tan ? yyt(s, c) : 0.0);
    t.zz += zzn(s, c) + (tan ? zzt(s, c) : 0.0);
    if (xyFirst) t.xy += tau_xyn(s, c) + (tan ? tau_xyt(s, c) : 0.0);
    t.xz += taun_r(s, c) + (tan ? taut_r(s, c) : 0.0);
    t.yz += taun_i(s, c) + (tan ? taut_i(s, c) : 0.0);
    if (!xyFirst) t.xy += tau_xyn(s, c) + (tan ? tau_xyt(s, c) : 0.0);
    return t;
}

double AbsDef(const State& s, Ctx& c)
{
    if (s.Unloaded(c.spitze)) return 0.0;
    const bool tan = s.Tangential();
    const double ux = uun_r(s, c) + (tan ? uut_r(s, c) : 0.0);
    const double uy = uun_i(s, c) + (tan ? uut_i(s, c) : 0.0);
    const double uz = wwn(s, c) + (tan ? wwt(s, c) : 0.0);
    return std::sqrt(ux * ux + uy * uy + uz * uz);
}

double Derived(const State& s, Ctx& c, int selector)
{
    using namespace StressTensor;
    if (selector == 16) return AbsDef(s, c);
    if (selector >= 10 && selector <= 17) {
        const Tensor t = FullTensor(s, c, false);
        switch (selector) {
        case 13:
            return VonMises(t);
        case 14:
            return Hydrostatic(t);
        default:
            break;
        }
        double p[3];
        Principal(t, p);
        switch (selector) {
        case 10:
            return p[0];
        case 11:
            return p[1];
        case 12:
            return p[2];
        case 15:
            return 0.5 * (p[0] - p[2]);
        default:  // 17
            return p[0] - p[2];
        }
    }
    if (selector >= 18 && selector <= 25) {
        const Tensor t = FullTensor(s, c, true);
        const double E = s.Es * 1000.0;  // GPa
        if (selector == 25) return EnergyDensity(t, E, s.ns);
        const Tensor e = Strain(t, E, s.ns);
        switch (selector) {
        case 18:
            return e.xx;
        case 19:
            return e.yy;
        case 20:
            return e.zz;
        case 21:
            return e.xy;
        case 22:
            return e.xz;
        case 23:
            return e.yz;
        default:  // 24
            return StressTensor::AbsStrain(e);
        }
    }
    return 0.0;
}

}  // namespace NoLayer
