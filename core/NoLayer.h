#pragma once

// Homogeneous, isotropic half-space under a sphere (Hertz), flat punch, cone or point force,
// with normal and (for the sphere) tangential sliding load.
// A `Setup` is an immutable value built from explicit inputs; its members evaluate points from any
// number of threads, and its searches return a new set-up instead of changing the one they read.
// The named routines below keep the calling protocol (SetConstantsNL, then GetAkNL or
// GetAkImpactNL, then GetValueNL / GetDepthNL) over one program-wide current set-up.
// Inputs and results in internal units: µm, mN, GPa, rad (cone half-angle `winkel` in degrees).

#include "Parameter.h"
#include "Status.h"

#include <cstdint>

namespace NoLayer {

/// Solver constants of a set-up (solver units: N, TPa, µm).
struct State {
    double Fn = 0, Ft = 0;            ///< normal and tangential force, N
    double my = 0;                    ///< friction coefficient
    double radius = 0;                ///< sphere or punch radius, µm
    double al0 = 0, al = 0;           ///< cone flank angle from the load case and effective angle, rad
    double Es = 0.2, Ei = 1.0;        ///< moduli of half-space and indenter, TPa
    double ns = 0.3, ni = 0.3;        ///< Poisson ratios
    double ak = 0, ak2 = 0, ak3 = 0;  ///< contact radius a, a², a³, µm
    /// Unit of the point floors and surface thresholds: 1 µm, or 100·a for a contact below 0.01 µm,
    /// so that a tiny contact keeps its floors in proportion.
    double unit = 1;
    /// The tangential field is switched on for every quantity alike.
    bool Tangential() const;
    /// The load produces no field (force not positive, or no contact radius for a tip).
    bool Unloaded(std::uint8_t spitze) const;
};

/// Intrinsic stress of the half-space: the surface value falls linearly to zero at `depth` (µm).
struct IntStressProfile {
    Parameter::TIntStress top;  ///< at the surface, GPa
    double depth = 0;           ///< below 1e-5 µm in magnitude: no intrinsic stress
    /// The tensor at depth z (µm); a component with top and bottom value both 0 stays 0.
    Parameter::TIntStress At(double z) const;
    /// The substrate's record (IntStress[0]) and MaxIntStressDepth of a model.
    static IntStressProfile FromModel(const Parameter::Model& m);
};

/// Depths at the contact, µm: indenter deflection, largest surface displacement, displacement at
/// the edge; no convergence when the deepest-point walk under friction ran out of steps.
struct Depths {
    double wwi0 = 0, ww0 = 0, wwa = 0;
    Tensoria::Status status;
};

struct ContactResult;
struct ImpactResult;

/// Immutable set-up of the half-space solver.
class Setup {
public:
    Setup() = default;
    /// Load case (forces mN, lengths µm, `winkel` degrees) and elastic constants in GPa of half-space
    /// (Es, ns) and indenter (Ei, ni). Constants outside InputRanges are kept as given and make
    /// status() BadInput, and with it every contact and impact of the set-up.
    Setup(const Parameter::Paramtyp& par, double Es, double Ei, double ns, double ni, const IntStressProfile& is = {});
    /// From a model snapshot: Par, Mat[0] and Ind, and the substrate's intrinsic stress.
    static Setup FromModel(const Parameter::Model& m);

    /// Contact radius for tip code 1..4 under the normal force Fn (mN) with indenter radius R (µm).
    ContactResult WithContact(std::uint8_t tip, double Fn, double R) const;
    /// Elastic impact of a sphere of radius par.radius, mass par.m and speed par.v.
    ImpactResult WithImpact(const Parameter::Paramtyp& par) const;
    /// Depths at the contact for tip code 1..4; under friction the deepest point along azimuth 0.
    Depths Depth(std::uint8_t tip) const;
    /// Value of selector 1..25 (otherwise 0) at radius r, depth z (µm) and azimuth f (rad).
    double Value(std::uint8_t tip, std::uint8_t selector, double r, double z, double f, bool subtract) const;
    /// The normal-load and the tangential-load parts of selectors 1..6 (stresses, GPa, without the
    /// intrinsic stress) and, with `displacements`, 7..9 (µm) at radius r, depth z (µm) and azimuth
    /// f (rad), each as Value takes its selector's point: normal[q] + tangential[q] is Value of
    /// selector q + 1 less the intrinsic stress (the rest 0).
    void Parts(std::uint8_t tip, double r, double z, double f, bool displacements, double (&normal)[9],
               double (&tangential)[9]) const;
    /// Intrinsic stress at depth z, µm.
    Parameter::TIntStress IntStressAt(double z) const { return is_.At(z); }
    /// BadInput when an elastic constant lies outside InputRanges: nothing of the set-up holds.
    Tensoria::Status status() const;
    /// Effective modulus E* of half-space and indenter, GPa.
    double EffectiveModulus() const;
    /// Contact radius, µm.
    double ContactRadius() const { return s_.ak; }
    /// The solver constants (solver units).
    const State& Constants() const { return s_; }

private:
    State s_;
    IntStressProfile is_;
    bool constantsWithin_ = true;
};

/// A set-up with its contact radius found, and how the search went.
struct ContactResult {
    Setup setup;
    double ak = 0;  ///< contact radius, µm
    Tensoria::Status status;
};

/// An elastic impact: the set-up with the impact's contact radius and peak force.
struct ImpactResult {
    Setup setup;
    double ak = 0;  ///< contact radius, µm
    double Fn = 0;  ///< peak force, mN
    double Ui = 0;  ///< impact energy, mJ
    Tensoria::Status status;
};

/// The program-wide set-up that the named routines read and write.
const Setup& CurrentSetupNL();

/// Loads the load case and the elastic constants (GPa) of half-space (cEs, cns) and indenter
/// (cEi, cni) into the current set-up, with the substrate's intrinsic stress of the current model.
void SetConstantsNL(const Parameter::Paramtyp& cPar, double cEs, double cEi, double cns, double cni);

/// Contact radius (µm) for tip code 1 sphere, 2 punch, 3 cone, 4 point force, normal force cFn (mN)
/// and radius cradius (µm); stored in the current set-up. A force ≤ 0 gives 0.
double GetAkNL(std::uint8_t Indenter, double cFn, double cradius);

/// Elastic impact of a sphere (cPar: radius, m, v): writes Ui, ak and the peak force Fn into cPar
/// and the current set-up; the solver's tangential force becomes 0.
void GetAkImpactNL(Parameter::Paramtyp& cPar);

/// Indenter deflection wwi0, largest surface displacement ww0 and displacement at the contact
/// edge wwa, µm. Under friction the deepest point is searched along the force direction.
void GetDepthNL(std::uint8_t Indenter, double& wwi0, double& ww0, double& wwa);

/// Value of result selector `stress` (1..25, otherwise 0) at radial distance cr (µm), depth cz
/// (µm, into the material) and azimuth cf (rad from the force direction x). `subtract` removes the
/// hydrostatic stress from the normal stresses (1–3) and the principal stresses (10–12).
double GetValueNL(std::uint8_t Indenter, std::uint8_t stress, double cr, double cz, double cf, bool subtract,
                  double& value);
/// As above, returning the value only.
double GetValueNL(std::uint8_t Indenter, std::uint8_t stress, double cr, double cz, double cf, bool subtract);

/// Intrinsic stress of the half-space at depth cz (µm) from the current model's substrate record
/// and MaxIntStressDepth.
Parameter::TIntStress GetIntStressValueNL(double cz);

}  // namespace NoLayer
