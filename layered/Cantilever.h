#pragma once

// Flexural resonance frequencies of a coated cantilever strip (Euler–Bernoulli beam
// with the layered section about its neutral axis).

#include <span>

namespace Calculations {

/// The first seven clamped–free eigenvalues and frequencies (Hz) of one strip.
struct CantileverModes {
    double x[7] = {};         ///< roots of cos x·cosh x + 1 = 0
    double residual[7] = {};  ///< cos x·cosh x + 1 at each root found
    double beta[7] = {};      ///< x / length, 1/µm
    double f[7][2] = {};      ///< frequency of mode n: [n][0] across the thickness, [n][1] across the width
};

/// Strip of substrate material 0 (stiffness thickness stiffThick, mass thickness thick[0]) with
/// coatings 1 .. E.size()−1 on one face; µm, GPa, g/cm³. False and zero frequencies for a
/// non-positive length, width, thickness, modulus or mass.
bool ResonanceFrequencies(std::span<const double> E, std::span<const double> rho, std::span<const double> thick,
                          double stiffThick, double width, double length, CantileverModes& out);

/// From the model's schichten, Mat, Dicken, CantDicke, CantBreite, CantLaenge: writes Ns[1..7] and
/// Fres[1..7][1..2] (Hz). False (frequencies 0) for a degenerate strip.
bool CalcResonanceFrequencies();

/// The n-th positive root (n = 1 .. 7) of cos x·cosh x + 1 by stepping and halving, to 2e-12.
void CantileverRoots(double x[7], double residual[7]);

}  // namespace Calculations
