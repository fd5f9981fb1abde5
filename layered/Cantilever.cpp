/*
 * Computes the bending frequencies of a layered strip. CantileverRoots finds the dimensionless
 * eigenvalues, which ResonanceFrequencies scales by length, stiffness and mass per unit length.
 * CalcResonanceFrequencies gathers the inputs from the Parameter globals and writes the results
 * back there, even on failure.
 */
#include "Cantilever.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Parameter.h"

namespace Calculations {

namespace {

double g(double x) { return std::cos(x) * std::cosh(x) + 1; }

int Sign(double v) { return (v > 0) - (v < 0); }

}  // namespace

void CantileverRoots(double x[7], double residual[7])
{
    double X = -1;
    for (int n = 0; n < 7; ++n) {
        double dX = 1;
        // X rests just below the previous root, so this unit step crosses it before signOld is
        // taken; the first pass starts at 0, where g is 2.
        X += dX;
        const int signOld = Sign(g(X));
        // Each halving level needs at most two steps past the root; 200 steps per level bound it.
        for (int step = 0; step < 200 * 64 && dX >= 1e-12; ++step) {
            X += dX;
            if (Sign(g(X)) != signOld) {
                // Stepping back keeps X below the root: g is positive at 1 and negative at 2, so X
                // returns to 1 and continues by 0.5 towards 1.8751.
                X -= dX;
                dX /= 2;
            }
        }
        x[n] = X;
        residual[n] = g(X);
    }
}

bool ResonanceFrequencies(std::span<const double> E, std::span<const double> rho, std::span<const double> thick,
                          double stiffThick, double width, double length, CantileverModes& out)
{
    out = CantileverModes{};
    CantileverRoots(out.x, out.residual);
    const std::size_t nm = E.size();
    bool ok = nm >= 1 && rho.size() >= nm && thick.size() >= nm && stiffThick > 0 && width > 0 && length > 0;
    // thick[0] is exempt because it enters only the mass, which is tested after the sum.
    for (std::size_t k = 0; ok && k < nm; ++k) ok = E[k] > 0 && rho[k] > 0 && (k == 0 || thick[k] >= 0);
    if (!ok) return false;
    for (int n = 0; n < 7; ++n) out.beta[n] = out.x[n] / length;

    // SI units: Pa, m, kg/m³.
    const double um = 1e-6;
    double sEA = 0, sES = 0, mass = 0;
    double bk = 0, tk = stiffThick;
    for (std::size_t k = 0; k < nm; ++k) {
        if (k > 0) {
            bk = tk;
            tk = bk + thick[k];
        }
        const double e = E[k] * 1e9, b = bk * um, t = tk * um;
        sEA += e * (t - b);
        sES += e * (t * t - b * b);
        mass += rho[k] * 1e3 * thick[k] * um;
    }
    const double w = width * um;
    mass *= w;
    if (!(mass > 0) || !(sEA > 0)) return false;
    // Modulus-weighted centroid, measured from the substrate's free face; a single layer gives
    // half its thickness.
    const double y0 = sES / (2 * sEA);
    double sEI = 0;
    bk = 0;
    tk = stiffThick;
    for (std::size_t k = 0; k < nm; ++k) {
        if (k > 0) {
            bk = tk;
            tk = bk + thick[k];
        }
        const double b = bk * um - y0, t = tk * um - y0;
        // Cubes are taken about y0: one layer of thickness t gives E·t³/4, hence the familiar
        // E·w·t³/12 in EIx.
        sEI += E[k] * 1e9 * (t * t * t - b * b * b);
    }
    const double EIx = w / 3 * sEI;
    const double EIy = w * w * w / 12 * sEA;
    for (int n = 0; n < 7; ++n) {
        const double beta = out.beta[n] * 1e6;
        const double c = beta * beta / (2 * std::numbers::pi);
        out.f[n][0] = c * std::sqrt(EIx / mass);
        out.f[n][1] = c * std::sqrt(EIy / mass);
    }
    return true;
}

bool CalcResonanceFrequencies()
{
    using namespace Parameter;
    const std::size_t n = std::size_t(schichten) + 1;
    // Zeros stand in for absent Mat entries, so a short table is rejected as degenerate.
    std::vector<double> E(n, 0.0), rho(n, 0.0), thick(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        if (k < Mat.size()) {
            E[k] = Mat[k].E;
            rho[k] = Mat[k].rho;
        }
        if (k < Dicken.size()) thick[k] = Dicken[k];
    }
    CantileverModes m;
    const bool ok = ResonanceFrequencies(E, rho, thick, CantDicke, CantBreite, CantLaenge, m);
    // Copied unconditionally, so a failed call overwrites earlier frequencies with zeros.
    for (int i = 0; i < 7; ++i) {
        Ns[i + 1].X = m.beta[i];
        Ns[i + 1].Y = m.residual[i];
        Fres[i + 1][1] = m.f[i][0];
        Fres[i + 1][2] = m.f[i][1];
    }
    return ok;
}

}  // namespace Calculations
