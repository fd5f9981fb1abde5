#pragma once

// Layered solver (substrate with one to three coatings): the solver state and its set-up.
// Solver units: force N, modulus and stress TPa (N/µm²), length µm / ifak.
// Per-material arrays run from the top coating (index 0) down to the substrate (index lay);
// di and mIntStress keep the model order (0 = substrate). The state is written only by the
// set-up (and the contact-radius search); afterwards it is read-only and may be read from
// several threads at once. The globals mirror the program's current set-up (a Setup value).

#include "MultilayerFieldSeries.h"
#include "Parameter.h"
#include "Selectors.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace Multilayer {

struct FieldContext;
class StackCompliance;
struct Setup;
class TransformField;

/// One non-zero cell of an image-series array: pass counts l1..l3 through coatings 1..3
/// (top first), kj of them as potential x (always 0 for the torsion arrays sp3, sm3), and the amplitude.
struct ImageTerm {
    std::uint8_t k1, l1, k2, l2, k3, l3;
    double value;
};

/// Sort key of a term in summation order: l3, k3, l2, k2, l1, k1 ascending, outermost first.
constexpr std::uint64_t ImageKey(const ImageTerm& t)
{
    return (std::uint64_t(t.l3) << 40) | (std::uint64_t(t.k3) << 32) | (std::uint64_t(t.l2) << 24) |
           (std::uint64_t(t.k2) << 16) | (std::uint64_t(t.l1) << 8) | std::uint64_t(t.k1);
}

/// Sparse image array: row i (layer number, 1 = top coating .. lay + 1 = substrate, row 0 unused)
/// lists its non-zero cells in ascending ImageKey order, i.e. the order of the loop nest
/// l3 { k3 { l2 { k2 { l1 { k1 }}}}} (outermost first). Cells not listed are zero.
using ImageTerms = std::vector<ImageTerm>;
using ImageArray = std::vector<ImageTerms>;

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
extern std::vector<double> E, ny;  ///< modulus (TPa) and Poisson ratio, 0 = top coating
extern std::vector<double> A11, A13, A44, A66;           ///< elastic constants, TPa
extern std::vector<double> m1, m2, G1, G2, G3;           ///< constants of potentials x, y and the torsion potential
extern std::vector<double> Ha;                           ///< (1 - ν²) / (π E), 1/TPa
extern bool BadRatio;                                    ///< adjacent moduli differ by more than the allowed factor
extern std::vector<Parameter::TIntStresses> mIntStress;  ///< copy of the intrinsic stresses, model order

// ---- Series orders ----
extern int l1max, l2max, l3max;  ///< highest pass count through coating 1, 2, 3 (0 when absent)
extern int l1dim, l2dim, l3dim;  ///< l1max + 1, l2max + 1, l3max + 1

// ---- Image-series amplitudes (sparse, see ImageArray) ----
extern ImageArray cp1, cp2;  ///< normal load, potential x / y travelling down; rows 0 .. lay + 1
extern ImageArray cm1, cm2;  ///< normal load, potential x / y travelling up; rows 0 .. lay
extern ImageArray sp1, sp2;  ///< tangential load, down; rows 0 .. lay + 1 (one empty row when |Ft| < 1e-8)
extern ImageArray sm1, sm2;  ///< tangential load, up; rows 0 .. lay (one empty row when |Ft| < 1e-8)
extern ImageArray sp3, sm3;  ///< tangential load, torsion potential down / up; rows 0 .. lay + 1

/// What the last image recursion did (for checks and benchmarks).
struct RecursionCounters {
    std::size_t steps = 0;            ///< image steps applied (each with its torsion part when tangential)
    std::size_t normalCalls = 0;      ///< coefficient-function calls of the normal-load recursion
    std::size_t tangentialCalls = 0;  ///< coefficient-function calls of the tangential recursion, torsion included
    std::size_t normalCells = 0;      ///< distinct cells written in cp1, cp2, cm1, cm2
    std::size_t tangentialCells = 0;  ///< distinct cells written in sp1 .. sm3
};
extern RecursionCounters Counters;

// ---- Set-ups as values ----

struct SeriesData;

/// One series of a field that sums several: its weights in the stresses and in the displacements,
/// its constants and the prepared terms summed (its field, or a truncation of it).
struct SeriesPart {
    double weight = 1;              ///< in the stresses
    double displacementWeight = 1;  ///< in the displacements (and the surface series)
    const SeriesData* series = nullptr;
    const series::FieldSetup* field = nullptr;
};

/// What the series of a set-up depend on.
struct SeriesKey {
    int lay = 0, order = 0;
    int deeperPasses = 0;  ///< passes through the second and third coating beyond the order
    double ifak = 1;
    bool tangRows = false, tangFill = false;
    std::uint8_t spitze = 1;
    double maxIntStressDepth = 0;
    std::array<double, 4> E{}, n{}, thickness{};
    /// The image series are built with the constants. Never for a set-up: its contact search, depths
    /// and impact take the stack's surface compliance and its field is summed in the transform domain
    /// (or refused), so only the constants and that compliance are built; the series follow where
    /// they are first summed (SeriesData::Summed), which the program never does.
    bool images = false;
    bool operator==(const SeriesKey&) const = default;
};

/// The load-independent part of a set-up: materials, stack, series orders, the length scale the
/// depths are held in, the image series and the prepared field terms. Built once per (materials,
/// thicknesses, order, length scale, tangential load yes/no, tip) and shared, read-only, by every
/// set-up that differs only in force or contact radius. Not copied: its parts point into it.
struct SeriesData {
    SeriesData() = default;
    SeriesData(const SeriesData&) = delete;
    SeriesData& operator=(const SeriesData&) = delete;

    SeriesKey key;  ///< what it was built from
    int lay = 0;
    int l1max = 0, l2max = 0, l3max = 0;
    int l1dim = 1, l2dim = 1, l3dim = 1;
    std::vector<double> E, ny, A11, A13, A44, A66, m1, m2, G1, G2, G3, Ha;
    bool BadRatio = false;
    double ifak = 1;        ///< length scale of h
    std::vector<double> h;  ///< interface depths at that scale
    ImageArray cp1, cp2, cm1, cm2, sp1, sp2, sm1, sm2, sp3, sm3;
    RecursionCounters counters;
    series::ImagePeaks peaks;  ///< of the image arrays, from their recursion
    series::FieldSetup field;  ///< the prepared terms of the field evaluation
    /// Where the field is extrapolated to a zero raise of A11 (the material model's perturbation)
    /// from series of other raises: their weighted sum (see SeriesPart); empty where the field is
    /// this series' alone. One coating: the series of one round trip more than the order, its
    /// stresses 2 × that series − the same series at twice the raise. Two coatings, the stresses:
    /// 2 × this series − the series of twice the raise; or every quantity: 2 × the series of four
    /// times the raise − that of eight times, both with more passes. Three coatings, every
    /// quantity: from the series of five and eight times the raise (whose amplitudes grow less, so
    /// that their sums resolve more passes), or the series of eight times the raise − 2 × its first
    /// orders + 2 × the series of four times the raise at those orders; from the default order on the
    /// displacements from the latter with a deeper box of the series of eight times the raise. Parts
    /// that sum the same field are one part. See BuildSeries.
    std::vector<SeriesPart> parts;  ///< at most kMaxParts
    static constexpr std::size_t kMaxParts = 5;
    series::FieldSetup firstOrders;        ///< three coatings, series of eight times the raise: its first orders
    series::FieldSetup displacementField;  ///< three coatings, that series: the deeper box of the displacements
    std::vector<std::shared_ptr<const SeriesData>> companions;  ///< the other series the parts sum

    /// The surface compliance of the stack in the transform domain (a sphere's, see SeriesKey::images),
    /// which the contact search, the depths and the impact take.
    std::shared_ptr<const StackCompliance> compliance;
    /// The image series and the field of the key were built (false: the constants and the compliance only).
    bool imagesBuilt = true;
    /// The series that sum the stack's field: this one, or where only its constants were built, the
    /// series of its key with their images, built (or taken from the cache) on the first call.
    const SeriesData& Summed() const;

private:
    friend Setup WithImages(const Setup& s);
    mutable std::once_flag summedOnce_;
    mutable std::shared_ptr<const SeriesData> summed_;
};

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

/// An immutable set-up of the layered solver: the shared series and the load and contact state
/// (solver units, as the globals above). Evaluated through a FieldContext; never changed once
/// built: searches return a new one.
struct Setup {
    std::shared_ptr<const SeriesData> series;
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
    /// Where set (by the self-check, SelfChecked: a sphere's or a flat punch's at every series order),
    /// the field of this stack summed in the transform domain, which then gives every point instead
    /// of the series (see Multilayer::Value).
    std::shared_ptr<const TransformField> transform;
    /// The transform domain cannot solve the stack's transfer system: the set-up has no field (every
    /// value NaN), and no other field stands in.
    bool refused = false;

    const SeriesData& S() const { return *series; }
    /// One to three coatings with their series: points may be evaluated.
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

/// Builds a set-up; the series are taken from a small cache when an equal one was built before.
Setup BuildSetup(const SetupInput& in);
/// The series built from scratch, bypassing the cache (for checks).
Setup BuildSetupUncached(const SetupInput& in);
/// Set-up s with the series that sum its field (SeriesData::Summed) in place of its own.
Setup WithImages(const Setup& s);
/// Empties the series cache.
void ClearSeriesCache();
/// The constants of the series of key k for the material model whose A11 is raised by `raise`
/// (SeriesData without its image series), also written into the globals above, which the
/// coefficient functions read while a series is built: builds take turns.
std::shared_ptr<SeriesData> StartConstants(const SeriesKey& k, double raise);
/// The series of key k with their image series and the prepared terms of the fields they sum (see
/// SeriesData::parts); called by the set-up's build, one at a time.
std::shared_ptr<const SeriesData> BuildImageSeries(const SeriesKey& k);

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

/// Decides what the field of the image arrays of d sums (levels, groups, precision); tangential:
/// the tangential arrays take part; at most `levels` pass levels are summed. Its rows hold no term
/// until PrepareTerms prepares them (only for the fields a set-up sums, see SeriesData::parts).
series::FieldSetup PrepareField(const SeriesData& d, std::uint8_t spitze, bool tangential, double maxIntStressDepth,
                                int levels = series::MaxLevels);

/// A field and the series whose terms it sums.
struct FieldOfSeries {
    const SeriesData* series = nullptr;
    series::FieldSetup* field = nullptr;
};
/// Prepares the per-term factors of the fields (from PrepareField), all in one run on the shared pool.
void PrepareTerms(std::span<const FieldOfSeries> fields);

/// Pressure amplitudes of the current set-up (see Setup).
double SphereAmplitude(double F);
double PunchAmplitude(double F);

}  // namespace Multilayer
