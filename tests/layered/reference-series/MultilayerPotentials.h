#pragma once

// Elastic constants of an isotropic material and the constants of the two potentials with which
// the layered solver represents it (a transversely isotropic material whose A11 is raised slightly,
// so that the characteristic roots are distinct).

namespace Multilayer {

/// Constants of one material (moduli in the unit of E).
struct PotentialConstants {
    double A11, A13, A44, m1, m2, G1, G2;
};

/// Raise of A11 in units of (A13 + A44) that the material model takes.
constexpr double kRaise = 0.025;

/// Constants for modulus E and Poisson ratio nu (-1 < nu < 0.5). A11 is raised by
/// raise·(A13 + A44), at most by 2.5·raise·A44 (the raise at ν = 0.3): for nearly incompressible
/// materials A13 grows without bound, and an unbounded raise would no longer be a small
/// perturbation of the shear response.
PotentialConstants Potentials(double E, double nu, double raise = kRaise);

}  // namespace Multilayer
