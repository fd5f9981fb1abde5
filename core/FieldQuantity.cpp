/*
 * Turns a result selector into one number at a point, taken from the stress tensor, the
 * displacement or a value derived from them. Neighbouring selectors share a branch and are told
 * apart by their offset from the first, so their order has to match that of Part or of the
 * principal stresses.
 */
#include "FieldQuantity.h"

#include <cmath>

namespace StressTensor {

namespace {

/// Component i of a tensor in selector order: xx, yy, zz, xy, xz, yz.
double Part(const Tensor& t, int i)
{
    const double c[6] = {t.xx, t.yy, t.zz, t.xy, t.xz, t.yz};
    return c[i];
}

}  // namespace

double Quantity(int s, const Tensor& t, const Displacement& u, double E, double nu, bool subtract)
{
    namespace T = Tensoria;
    double v = 0.0;
    double p[3];
    switch (s) {
    case T::SigmaXX:
    case T::SigmaYY:
    case T::SigmaZZ:
    case T::TauXY:
    case T::TauXZ:
    case T::TauYZ: v = Part(t, s - T::SigmaXX); break;
    case T::Ux: v = u.ux; break;
    case T::Uy: v = u.uy; break;
    case T::Uz: v = u.uz; break;
    case T::Principal1:
    case T::Principal2:
    case T::Principal3:
        Principal(t, p);
        v = p[s - T::Principal1];
        break;
    case T::VonMises: v = StressTensor::VonMises(t); break;
    case T::HydrostaticStress: v = Hydrostatic(t); break;
    case T::MaxShear: v = StressTensor::MaxShear(t); break;
    case T::AbsDisplacement: v = std::sqrt(u.ux * u.ux + u.uy * u.uy + u.uz * u.uz); break;
    case T::Tresca: v = StressTensor::Tresca(t); break;
    case T::StrainXX:
    case T::StrainYY:
    case T::StrainZZ:
    case T::StrainXY:
    case T::StrainXZ:
    case T::StrainYZ: v = Part(Strain(t, E, nu), s - T::StrainXX); break;
    case T::AbsStrain: v = StressTensor::AbsStrain(Strain(t, E, nu)); break;
    case T::EnergyDensity: v = StressTensor::EnergyDensity(t, E, nu); break;
    default: return 0.0;
    }
    // Done after the switch so that one line serves all selectors TakesDeviator accepts; the
    // hydrostatic part comes from the same t as the value.
    if (subtract && T::TakesDeviator(s)) v -= Hydrostatic(t);
    return v;
}

}  // namespace StressTensor
