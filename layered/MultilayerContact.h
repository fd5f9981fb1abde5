#pragma once

// Contact half of the layered solver: contact radius from the force, indentation depths,
// surface compliance series, impact, and the contact-radius check of the model.
// Lengths at the boundary in µm, forces in mN; inside, the solver's units (Multilayer set-up).

#include <cstdint>
#include <functional>
#include <vector>

#include "Parameter.h"

namespace Multilayer {

/// Outcome of a contact search.
enum ContactStatus : int {
    csOk = 0,
    csBadInput = 1,       ///< non-positive or non-finite force, radius or energy: nothing changed, NaN returned
    csNoConvergence = 2,  ///< iteration cap reached or no finite residual: nothing changed, NaN returned
    csCancelled = 3,      ///< stopped by the progress callback: nothing changed
};

/// Called with the trial count of a long search; returning false cancels it.
using ContactProgress = std::function<bool(int trials)>;

// ---- Surface compliance of the layer system (contact radius a and depths in µm) ----

/// Newtonian potential of a Hertz pressure of unit force and radius a at radius r, depth z.
double phidzhelp0(double z, double a, double r);
/// d/da of phidzhelp0 on the axis (r = 0); depths below 1e-6 taken as 1e-6.
double wg0dahelp(double z, double a);
/// d/da of phidzhelp0 at the moving contact edge (r = a); depths below 1e-6 taken as 1e-6.
double wgadahelp(double z, double a);
/// Image series of the surface displacement per unit force at radius r (µm/N).
double w0L(double a, double r);
/// Image series of the derivative by a at the centre and at the moving edge (µm/N/µm).
double w0daL(double a);
double wadaL(double a);
/// Compliance at the centre and at the edge including the indenter, and their derivatives by a.
double wg0(double a);
double wga(double a);
double wg0da(double a);
double wgada(double a);

/// The four compliances of one contact radius from a single pass over the image series.
struct SurfaceCompliance {
    double wg0, wga, wg0da, wgada;
};
/// The surface image terms of the current set-up: weight, effective depth (µm), direct term, pass
/// level; terms at equal depths merged. Prepared once for a search that evaluates many radii.
struct SurfaceTerms {
    std::vector<double> w, zw;
    std::vector<std::uint8_t> direct, level;
};
SurfaceTerms PrepareSurfaceTerms();
SurfaceCompliance Compliances(double a, const SurfaceTerms& terms);
SurfaceCompliance Compliances(double a);
/// Integrand of the impact work at contact radius x (µm): force times growth of the approach, N.
double Fktn(double x, const SurfaceTerms& terms);
double Fktn(double x);

// ---- Contact radius, depths, impact ----

/// Contact radius (µm) of the sphere for force cFn (mN) and indenter radius cradius (µm), searched
/// from start (µm, < 1e-6: the Hertz estimate); punch: its radius. Sets ak0, ak2, ak3, vorf, Fn, radius.
/// NaN with status csBadInput or csNoConvergence when no radius is found.
double GetAkMulti(double cFn, double cradius, double start, int* status = nullptr);
/// Indenter flattening at the centre, largest surface displacement and edge displacement, µm.
void GetDepthMulti(double& wwi0, double& ww0, double& wwa);
/// Work done while the contact grows (µJ) up to contact radius a (µm): integral of Fktn from a/100.
double ImpactWork(double a, const SurfaceTerms& terms);
double ImpactWork(double a);
/// Impact of the sphere with energy cPar.Ui (mJ): writes ak, Fn, pm, pmax and the contact state.
/// Returns a ContactStatus; on failure cPar and the contact state are unchanged.
int GetAkImpact(Parameter::Paramtyp& cPar, const ContactProgress& progress = {});

// ---- Contact-radius check of the model ----

/// Brings Par.ak up to date for geometry and contact mode, checks it against the indenter radius and
/// stores pm, pmax. res: 0 fine or not tested, 1 contact above 0.25 R, 2 force halved, 4 not checked.
void CalcContactRadius(std::uint8_t& res);

}  // namespace Multilayer
