#pragma once

// Contact half of the layered solver: contact radius from the force, indentation depths, impact,
// and the contact-radius check of the model, from the stack's exact surface compliance.
// Lengths at the boundary in µm, forces in mN; inside, the solver's units (Multilayer set-up).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "MultilayerSetup.h"
#include "Parameter.h"
#include "Status.h"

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

// ---- Contact radius, depths, impact ----

/// Contact radius (µm) of the sphere for force cFn (mN) and indenter radius cradius (µm) on the
/// current set-up (SearchContact; start, µm, only speeds it); punch: its radius. Makes the set-up
/// found current (ak0, ak2, ak3, vorf, Fn, radius). NaN with status csBadInput or csNoConvergence
/// when no radius is found, the current set-up unchanged.
double GetAkMulti(double cFn, double cradius, double start, int* status = nullptr);
/// Indenter flattening at the centre, largest surface displacement and edge displacement, µm, of
/// the current set-up (SurfaceDepths).
void GetDepthMulti(double& wwi0, double& ww0, double& wwa);
/// Impact of the sphere with energy cPar.Ui (mJ): writes ak, Fn, pm, pmax and the contact state.
/// Returns a ContactStatus; on failure cPar and the contact state are unchanged.
int GetAkImpact(Parameter::Paramtyp& cPar, const ContactProgress& progress = {});

// ---- The searches on a set-up: they return a new set-up and leave the one read unchanged ----

/// A contact found: the set-up holding it (force, contact radius, amplitude, scale) and its radius, µm.
struct ContactResult {
    Tensoria::Status status;  ///< its iterations: the trial radii evaluated
    Setup setup;
    double ak = 0;
};
/// Contact radius of the sphere (or punch) of set-up s for force F (mN) and indenter radius R (µm).
/// The contact condition takes the surface displacements of the stack's surface compliance in the
/// transform domain (see ExactSurface); a stack whose transfer system it cannot solve is refused
/// (singular). From the Hertz estimate of the force, secant steps on the contact
/// condition; where they do not converge, its root bracketed on a fixed grid and refined (Brent).
/// The residual is checked relative to the surface displacements. The radius found depends on s, F
/// and R alone: start (µm) is taken only where the force gives no estimate. Failure is a status.
ContactResult SearchContact(const Setup& s, double F, double R, double start = 0,
                            Tensoria::Feedback* feedback = nullptr);

/// Whether the contact search and the depths of a sphere's contact of radius a (µm) on set-up s take
/// the stack's surface compliance in the transform domain (StackData::compliance): up to
/// StackCompliance::kMaxRadiusOverTop top-coating thicknesses the stack's own, beyond it that of the
/// thin-film limit the field takes (the top coating at kThinnestCoating contact radii). False for
/// other tips and where the transform domain cannot solve the stack: no depth is given then, unless
/// the set-up carries its transform-domain field.
bool ExactSurface(const Setup& s, double a);

/// Indentation depths of a set-up, µm: indenter flattening at the centre (NaN for tips other than
/// sphere and punch), largest surface displacement, surface displacement at the contact edge.
struct Depths {
    double wwi0 = 0, ww0 = 0, wwa = 0;
    bool indenter = false;  ///< wwi0 holds a value
};
/// From the stack's surface compliance where ExactSurface, else from the set-up's transform-domain
/// field; a set-up with neither is refused (singular, or bad input).
Tensoria::Status SurfaceDepths(const Setup& s, Depths& out);
/// The depths of the normal load alone, from the field set-up s shows (its transform-domain field
/// where it carries one, else the surface compliance): the displacements that the contact condition
/// balances.
Tensoria::Status FieldNormalDepths(const Setup& s, Depths& out);

/// An impact: the set-up at the peak, and ak, Fn, pm, pmax of the load case.
struct ImpactResult {
    Tensoria::Status status;
    Setup setup;
    double ak = 0, Fn = 0, pm = 0, pmax = 0;
};
/// Impact of the sphere of set-up s with energy Ui (mJ); the tolerance is relative to Ui.
ImpactResult SearchImpact(const Setup& s, double Ui, Tensoria::Feedback* feedback = nullptr);

/// The contact check of a sphere on a coated half-space: the contact radius of set-up s for load
/// case par (searched from the force, or from the impact energy in impact mode), its size against
/// the indenter radius, and the force halved while the contact exceeds 0.49 R (contact mode).
struct ContactCheckResult {
    Tensoria::Status status;             ///< of the last search; on failure par keeps its radius
    std::uint8_t code = 0;               ///< 0 within 0.25 R, 1 above it, 2 force halved
    Parameter::Paramtyp par;             ///< the load case with ak, Fn, pm, pmax brought up to date
    std::shared_ptr<const Setup> setup;  ///< the set-up holding the contact
};
ContactCheckResult CheckContact(const Setup& s, const Parameter::Paramtyp& par, Parameter::TContactmode mode);

// ---- Contact-radius check of the model ----

/// Brings Par.ak up to date for geometry and contact mode, checks it against the indenter radius and
/// stores pm, pmax. res: 0 fine or not tested, 1 contact above 0.25 R, 2 force halved, 4 not checked.
void CalcContactRadius(std::uint8_t& res);

}  // namespace Multilayer
