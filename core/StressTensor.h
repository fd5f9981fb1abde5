#pragma once

// Quantities derived from a symmetric stress tensor, shared by all field solvers.
// Stresses in GPa, strains dimensionless, energy density in GPa (nJ/µm³).

namespace StressTensor {

/// Symmetric stress tensor, GPa.
struct Tensor {
    double xx = 0, yy = 0, zz = 0, xy = 0, xz = 0, yz = 0;
};

/// The three principal stresses, largest first (s[0] ≥ s[1] ≥ s[2]).
/// Cyclic Jacobi rotations: accurate to rounding for repeated and near-repeated roots,
/// exactly zero for a zero tensor; allocates nothing.
void Principal(const Tensor& t, double s[3]);

double Hydrostatic(const Tensor& t);  ///< (σxx + σyy + σzz)/3
double VonMises(const Tensor& t);  ///< √(½[(σxx−σyy)² + (σzz−σyy)² + (σxx−σzz)² + 6(τxy²+τxz²+τyz²)])
double MaxShear(const Tensor& t);  ///< (S1 − S3)/2
double Tresca(const Tensor& t);    ///< S1 − S3

/// The tensor with the hydrostatic part removed from the normal components; shear unchanged.
Tensor Deviator(const Tensor& t);

/// Tensor strains by Hooke's law (E in GPa); shear strains are half the engineering strains.
Tensor Strain(const Tensor& t, double E, double nu);
/// √(2/3 · (εxx² + εyy² + εzz² + εxy² + εxz² + εyz²)) of the strain tensor.
double AbsStrain(const Tensor& strain);
/// Strain energy density, GPa (E in GPa).
double EnergyDensity(const Tensor& t, double E, double nu);

}  // namespace StressTensor
