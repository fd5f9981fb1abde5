#pragma once

// Penny-shaped crack of radius a in the interface between a film (z < 0) and its substrate
// (z > 0), loaded by a uniform remote normal tension p (σzz, opens the crack) and a uniform
// remote shear pt (τxz); the crack faces are traction-free. Set up once, then evaluate points from
// any number of threads. Lengths µm, stresses GPa (the unit of p and pt), displacements µm.

#include <cstdint>

#include "StressTensor.h"

namespace Crack {

/// Displacements (µm) and stresses (GPa) at one point.
struct Field {
    double ux = 0, uy = 0, uz = 0;
    StressTensor::Tensor s;
};

enum class Load { Normal, Shear };

/// Loads the remote normal and shear stress (GPa), the moduli of film, substrate and indenter
/// (GPa), their Poisson ratios and the crack radius (µm). The indenter's constants are not used.
/// Returns false (and every later value is NaN) unless E > 0, −1 < ν < 0.5 and a > 0.
bool SetConstantsPCrack(double cp, double cpt, double cEf, double cEs, double cEi, double cnf,
                        double cns, double cni, double cradius);

/// Writes result selector 1..25 at (r, z, φ) to value; any other selector leaves value unchanged.
/// A point with |z| < 1e-4 is evaluated at z = 1e-4. subtract removes the hydrostatic stress
/// from the normal and principal stresses (1..3, 10..12); shear components stay as they are.
void GetValuePCrack(std::uint8_t stress, double cr, double cz, double cf, bool subtract, double& value);

/// Complete field at a point (remote stress included, tiny values cleared), as the selectors see it.
Field TotalField(double cr, double cz, double cf);

/// Field that the crack adds to the uniform remote stress under one load, unclamped; z ≠ 0 or
/// r ≠ a. Displacements are those of the crack alone (the remote field's are not included).
Field LoadField(Load load, double r, double z, double f);

}  // namespace Crack
