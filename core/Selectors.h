#pragma once

// Result selectors and indenter tips by name. The integer values are the ones stored in files and
// passed to the solvers; both enumerations convert to and from those bytes.

#include <cmath>
#include <cstdint>

namespace Tensoria {

/// Output quantity of the field solvers, result lists and extremum searches.
enum Selector : std::uint8_t {
    SigmaXX = 1,
    SigmaYY = 2,
    SigmaZZ = 3,  ///< normal stresses (cylindrical: σrr, σφφ, σzz)
    TauXY = 4,
    TauXZ = 5,
    TauYZ = 6,  ///< shear stresses
    Ux = 7,
    Uy = 8,
    Uz = 9,  ///< displacements
    Principal1 = 10,
    Principal2 = 11,
    Principal3 = 12,  ///< principal stresses, largest to smallest
    VonMises = 13,
    HydrostaticStress = 14,
    MaxShear = 15,
    AbsDisplacement = 16,
    Tresca = 17,
    StrainXX = 18,
    StrainYY = 19,
    StrainZZ = 20,
    StrainXY = 21,
    StrainXZ = 22,
    StrainYZ = 23,  ///< tensor shear strains (half the engineering strain)
    AbsStrain = 24,
    EnergyDensity = 25,
};

/// Whether a load has a tangential part: a tangential force Ft that is not lost in the rounding of
/// the normal force Fn (both in one unit). Relative, so that the smallest loads keep their friction.
inline bool HasTangentialPart(double Ft, double Fn)
{
    return Ft != 0 && std::isfinite(Ft) && std::fabs(Ft) > 1e-12 * std::fabs(Fn);
}

/// Indenter code of the field solvers (`spitze`); the crack geometry uses Sphere.
enum Tip : std::uint8_t { Sphere = 1, Punch = 2, Cone = 3, PointForce = 4 };

/// A selector names a quantity (1..25).
constexpr bool IsSelector(int s) { return s >= SigmaXX && s <= EnergyDensity; }
/// One of the six stress components (1..6).
constexpr bool IsStressComponent(int s) { return s >= SigmaXX && s <= TauYZ; }
/// One of the three displacement components (7..9).
constexpr bool IsDisplacement(int s) { return s >= Ux && s <= Uz; }
/// A quantity derived from the stress tensor or the displacement vector (10..25).
constexpr bool IsDerived(int s) { return s >= Principal1 && s <= EnergyDensity; }
/// The deviatoric option changes this selector: the normal and the principal stresses.
constexpr bool TakesDeviator(int s) { return (s >= SigmaXX && s <= SigmaZZ) || (s >= Principal1 && s <= Principal3); }

}  // namespace Tensoria
