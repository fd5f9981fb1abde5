#pragma once

// Homogeneous, isotropic half-space under a sphere (Hertz), flat punch, cone or point force,
// with normal and (for the sphere) tangential sliding load.
// Protocol: SetConstantsNL, then (contact or impact mode) GetAkNL or GetAkImpactNL, then
// GetValueNL / GetDepthNL. After the set-up, GetValueNL and GetDepthNL only read the shared
// constants and may run on several threads at once; the set-up must not overlap them.
// Inputs and results in internal units: µm, mN, GPa, rad (cone half-angle `winkel` in degrees).

#include "Parameter.h"

#include <cstdint>

namespace NoLayer {

/// Loads the load case and the elastic constants (GPa) of half-space (cEs, cns) and indenter
/// (cEi, cni); out-of-range constants become 200 GPa, 1000 GPa and 0.3. Also takes the substrate's
/// intrinsic stress and Parameter::MaxIntStressDepth.
void SetConstantsNL(const Parameter::Paramtyp& cPar, double cEs, double cEi, double cns, double cni);

/// Contact radius (µm) for tip code 1 sphere, 2 punch, 3 cone, 4 point force, normal force cFn (mN)
/// and radius cradius (µm); stored in the solver. A force ≤ 0 gives 0.
double GetAkNL(std::uint8_t Indenter, double cFn, double cradius);

/// Elastic impact of a sphere (cPar: radius, m, v): writes Ui, ak and the peak force Fn into cPar
/// and the solver; the solver's tangential force becomes 0.
void GetAkImpactNL(Parameter::Paramtyp& cPar);

/// Indenter deflection wwi0, largest surface displacement ww0 and displacement at the contact
/// edge wwa, µm. Under friction the deepest point is searched along the force direction.
void GetDepthNL(std::uint8_t Indenter, double& wwi0, double& ww0, double& wwa);

/// Value of result selector `stress` (1..25, otherwise 0) at radial distance cr (µm), depth cz
/// (µm, into the material) and azimuth cf (rad from the force direction x). `subtract` removes the
/// hydrostatic stress from the normal stresses (1–3) and the principal stresses (10–12).
double GetValueNL(std::uint8_t Indenter, std::uint8_t stress, double cr, double cz, double cf, bool subtract,
                  double& value);
/// As above, returning the value only.
double GetValueNL(std::uint8_t Indenter, std::uint8_t stress, double cr, double cz, double cf, bool subtract);

/// Effective modulus E* of half-space and indenter from the constants, GPa.
double EffectiveModulusNL();

}  // namespace NoLayer
