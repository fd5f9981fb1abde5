#pragma once

// Layered solver (substrate with one to three coatings): the solver state and its set-up.
// Solver units: force N, modulus and stress TPa (N/µm²), length µm / ifak.
// Per-material arrays run from the top coating (index 0) down to the substrate (index lay);
// di and mIntStress keep the model order (0 = substrate). The state is written only by the
// set-up (and the contact-radius search); afterwards it is read-only and may be read from
// several threads at once. The globals mirror the program's current set-up (a Setup value).

#include "Parameter.h"
#include "Selectors.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Multilayer {

struct FieldContext;
class StackCompliance;
struct Setup;
class TransformField;

// ---- Load and length scale ----
extern int lay;          ///< number of coatings, 1 .. 3
extern double Fn;        ///< normal force, N
extern double Ft;        ///< tangential force, N (|Ft| < 1e-8 counts as none)
extern double my;        ///< friction coefficient
extern double radius;    ///< indenter radius, µm, not scaled
extern double ifak;      ///< length scale: solver length = µm / ifak
extern double ifak2;     ///< ifak²
extern double ak0;       ///< contact radius, solver length
extern double ak2, ak3;  ///< ak0², ak0³
extern double vorf;      ///< amplitude of the contact-pressure profile, solver units
extern double Ei, ni;    ///< indenter modulus (TPa) and Poisson ratio

// ---- Layer stack and materials ----
extern std::vector<double> h;      ///< interface depths: h[0] = 0, h[n] bottom of coating n, h[lay+1] = 1e12
extern std::vector<double> di;     ///< thicknesses, solver length, model order (0 = substrate)
extern std::vector<double> E, ny;                        ///< modulus (TPa) and Poisson ratio, 0 = top coating
extern bool BadRatio;                                    ///< adjacent moduli differ by more than the allowed factor
extern std::vector<Parameter::TIntStresses> mIntStress;  ///< copy of the intrinsic stresses, model order

// ---- Set-ups as values ----

/// What the load-independent part of a set-up depends on.
struct StackKey {
    int lay = 0, order = 0;
    double ifak = 1;
    bool tangRows = false, tangFill = false;
    std::uint8_t spitze = 1;
    double maxIntStressDepth = 0;
    std::array<double, 4> E{}, n{}, thickness{};
    bool operator==(const StackKey&) const = default;
};

/// The load-independent part of a set-up: materials, stack, the length scale the depths are held in
/// and the stack's surface compliance. Built once per (materials, thicknesses, order, length scale,
/// tangential load yes/no, tip) and shared, read-only, by every set-up that differs only in force or
/// contact radius.
struct StackData {
    StackData() = default;
    StackData(const StackData&) = delete;
    StackData& operator=(const StackData&) = delete;
    virtual ~StackData() = default;

    StackKey key;  ///< what it was built from
    int lay = 0;
    std::vector<double> E, ny;  ///< modulus (TPa) and Poisson ratio, 0 = top coating
    bool BadRatio = false;      ///< adjacent moduli differ by more than the allowed factor
    double ifak = 1;            ///< length scale of h
    std::vector<double> h;      ///< interface depths at that scale
    /// The surface compliance of the stack in the transform domain (a sphere's), which the contact
    /// search, the depths and the impact take; null where the transform domain cannot solve the stack.
    std::shared_ptr<const StackCompliance> compliance;
};

/// The materials, stack and length scale of key k (without the surface compliance), in d.
void FillStack(const StackKey& k, StackData& d);
/// The stack data of key k, built afresh: FillStack's, and where the transform domain can solve the
/// stack, its surface compliance.
std::shared_ptr<const StackData> BuildStack(const StackKey& k);

/// Everything a set-up is built from, gathered from one model snapshot.
struct SetupInput {
    Parameter::Paramtyp par;
    int lay = 0;
    Parameter::MatArray mat;  ///< model order, 0 = substrate
    Parameter::Materialtyp3 ind;
    Parameter::DickenArray thickness;  ///< µm, model order
    Parameter::TIntStressArray intStress;
    int accuracy = 8;
    Parameter::TContactmode mode = Parameter::cmPressure;
    std::uint8_t spitze = 1;
    double maxIntStressDepth = 0;

    /// The inputs of the layered solver in model m.
    static SetupInput FromModel(const Parameter::Model& m);
};

/// An immutable set-up of the layered solver: the shared stack data and the load and contact state
/// (solver units, as the globals above). Evaluated through a FieldContext; never changed once
/// built: searches return a new one.
struct Setup {
    std::shared_ptr<const StackData> series;  ///< the stack's data
    int lay = 0;
    Parameter::TContactmode mode = Parameter::cmPressure;
    std::uint8_t spitze = 1;
    double Fn = 0, Ft = 0, my = 0, radius = 0;
    double ifak = 1, ifak2 = 1;
    double ak0 = 1, ak2 = 1, ak3 = 1, vorf = 0;
    double Ei = 0, ni = 0;
    std::vector<double> h, di;  ///< at this set-up's scale ifak
    std::vector<Parameter::TIntStresses> mIntStress;
    double maxIntStressDepth = 0;
    /// Where set (by the self-check, SelfChecked, or CurrentShared: a sphere's or a flat punch's), the
    /// field of this stack summed in the transform domain, which gives every point (see
    /// Multilayer::Value); without it the set-up has no field.
    std::shared_ptr<const TransformField> transform;
    /// The transform domain cannot solve the stack's transfer system: the set-up has no field (every
    /// value NaN), and no other field stands in.
    bool refused = false;

    const StackData& S() const { return *series; }
    /// One to three coatings with their stack data: points may be evaluated.
    bool valid() const { return series && lay >= 1 && lay <= 3 && h.size() >= std::size_t(lay) + 2; }
    /// A tangential part is present (Tensoria::HasTangentialPart).
    bool tangential() const { return Tensoria::HasTangentialPart(Ft, Fn); }
    /// Pressure amplitude (solver units) of the force F (N) at the contact radius and scale held.
    double SphereAmplitude(double F) const;
    double PunchAmplitude(double F) const;
    /// Quantity `stress` (1..25) at radius cr, depth cz (µm), azimuth cf (rad), with the caller's
    /// per-call context; see Multilayer::Value.
    double Value(FieldContext& ctx, std::uint8_t stress, double cr, double cz, double cf, bool subtract = false) const;
};

/// Builds a set-up; the stack data are taken from a small cache when an equal one was built before.
Setup BuildSetup(const SetupInput& in);
/// The stack data built from scratch, bypassing the cache (for checks).
Setup BuildSetupUncached(const SetupInput& in);
/// Empties the cache of stack data.
void ClearSeriesCache();
/// The key of the stack data of a set-up built from `in`.
StackKey KeyOf(const SetupInput& in);

/// Set-up s (a sphere's or a flat punch's) with its field summed in the transform domain
/// (Setup::transform), or refused (Setup::refused) where that cannot solve the stack.
Setup WithTransformField(Setup s);

/// The program's current set-up, which the routines on the globals read and write (on one thread, as
/// their protocol says); work on other threads takes a CurrentShared() snapshot or its own set-up.
const Setup& Current();
/// The current set-up with its field: a sphere's or a flat punch's summed in the transform domain
/// (built once per current set-up), or refused (Setup::refused) where that cannot solve the stack.
std::shared_ptr<const Setup> CurrentShared();
/// Makes s the current set-up and mirrors it into the globals above.
void MakeCurrent(Setup s);

/// Sets the solver up from the model state (Par, schichten, Mat, Ind, Dicken, IntStress, accuracy);
/// also reads Parameter::ContactMode and Parameter::spitze. Makes the result the current set-up.
void SetConstantsMulti(const Parameter::Paramtyp& cPar, int clay, const Parameter::MatArray& cMat,
                       const Parameter::Materialtyp3& cInd, const Parameter::DickenArray& cdi,
                       const Parameter::TIntStressArray& cIntStress, int accur);

/// Pressure amplitudes of the current set-up (see Setup).
double SphereAmplitude(double F);
double PunchAmplitude(double F);

}  // namespace Multilayer
