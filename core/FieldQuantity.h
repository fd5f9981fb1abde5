#pragma once

// The value of a result selector from the stress tensor and the displacement vector at a point:
// one routine for the half-space, crack and layered solvers. The solver fills what the selector reads.

#include "Selectors.h"
#include "StressTensor.h"

namespace StressTensor {

/// Displacement vector at a point, µm.
struct Displacement {
    double ux = 0, uy = 0, uz = 0;
};

/// The selector reads the stress tensor (all six components): 1..6, the derived stresses, strains
/// and energy density.
constexpr bool ReadsTensor(int s)
{
    return Tensoria::IsStressComponent(s) || (Tensoria::IsDerived(s) && s != Tensoria::AbsDisplacement);
}
/// The selector reads the displacement vector: 7..9 and the absolute displacement.
constexpr bool ReadsDisplacement(int s) { return Tensoria::IsDisplacement(s) || s == Tensoria::AbsDisplacement; }

/// Value of selector s (1..25; any other gives 0) from the total stress t (GPa, intrinsic stress
/// included) and displacement u (µm) of a material with modulus E (GPa) and Poisson ratio nu.
/// `subtract` removes the hydrostatic stress of t from the normal and principal stresses.
double Quantity(int s, const Tensor& t, const Displacement& u, double E, double nu, bool subtract);

}  // namespace StressTensor
