#pragma once

// Small services of the windows beside the solvers: sound speed, Student factor and the
// geometry factor of the unloading exponent (the automatic plot range is in AutoRange.h).

#include <cstdint>

namespace Calculations {

/// Shear wave speed in m/s (E GPa, rho g/cm³); 0 for a density below 1e-6 or no real speed.
double SoundSpeed(double E, double n, double rho);
/// Factor times a standard deviation giving the half-width of a 95 % band of a mean of n values.
double FStudent(std::int32_t n);
/// Geometry factor ε of indentation unloading for the exponent m (clamped to 1 .. 5).
double Epsilon(double m);

}  // namespace Calculations
