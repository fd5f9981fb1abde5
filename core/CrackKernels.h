#pragma once

// Closed-form kernels of the penny-shaped crack: derivatives of the crack potential Ψ at one point.
// Internal to the crack solver. Names: z2..z4 = ∂ᵏ/∂zᵏ, dl..dl3 = powers of (∂/∂x + i·∂/∂y);
// complex kernels carry e^{imφ}, so their real part is the cos(mφ) and the imaginary part the
// sin(mφ) component.

#include <complex>

namespace Crack::Kernels {

using cplx = std::complex<double>;

/// Crack lengths and their companions at one point, free of cancellation near the crack plane.
struct Lengths {
    double l1 = 0, l2 = 0;  ///< the two crack lengths, 0 ≤ l1 ≤ min(r, a), l2 ≥ max(r, a)
    double A = 0;           ///< l2² − a²
    double B = 0;           ///< l2² − r²
    double Delta = 0;       ///< l2² − l1²
};

/// Crack lengths at distance r from the axis and height z for crack radius a (a > 0).
Lengths LWerte(double a, double r, double z);

/// All kernels at one point, each for height +Z (Z = |z| > 0 or exactly on the plane).
/// Only Phidzdl3 is odd in z; its value at −Z is the negative of the stored one.
struct Values {
    double Phidz2 = 0, Phidz3 = 0, Phidz4 = 0;
    cplx Phidl2, Phidl3, Phidzdl, Phidz2dl, Phidzdl2, Phidz2dl2, Phidz3dl, Phidzdl3;
};

/// Evaluates every kernel at (r ≥ 0, Z ≥ 0, φ) for crack radius a. Finite on the axis (r = 0).
void Evaluate(double a, double r, double Z, double f, Values& k);

}  // namespace Crack::Kernels
