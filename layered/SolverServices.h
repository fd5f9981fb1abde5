#pragma once

// Small services of the windows beside the solvers: automatic plot range, sound speed,
// Student factor and the geometry factor of the unloading exponent.

#include <cstdint>

namespace Calculations {

/// Sets Pmin, Pmax and the in-plane steps of Delta from TimesContact·Par.ak (Delta.Z is kept).
void SetAutoRange();
/// Brings Par.ak up to date for the current model and contact mode, then SetAutoRange.
/// Returns the status of the layered contact or impact search when one ran (0 otherwise).
int AutoRangeCalculation();

/// Shear wave speed in m/s (E GPa, rho g/cm³); 0 for a density below 1e-6 or no real speed.
double SoundSpeed(double E, double n, double rho);
/// Factor times a standard deviation giving the half-width of a 95 % band of a mean of n values.
double FStudent(std::int32_t n);
/// Geometry factor ε of indentation unloading for the exponent m (clamped to 1 .. 5).
double Epsilon(double m);

}  // namespace Calculations
