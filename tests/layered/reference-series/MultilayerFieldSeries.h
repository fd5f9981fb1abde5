#pragma once

// Prepared image terms of the layered field: per layer of the point, the non-zero terms of each
// image class with everything that depends only on the term. Written by PrepareField at the
// set-up, read-only during evaluation. Internal to the layered field.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Multilayer::series {

/// Image classes: potential 1 / 2 travelling down, potential 1 / 2 travelling up, torsion down / up.
enum Class : int { Down1 = 0, Down2 = 1, Up1 = 2, Up2 = 3, TorDown = 4, TorUp = 5, NClasses = 6 };

/// Most pass levels of a series: the partial sums over the levels are what the field extrapolates.
constexpr int MaxLevels = 16;

/// Largest |amplitude| of a series' image terms by their passes through the top coating (first
/// index) and the most passes through a deeper coating (second index), of the normal-load arrays and
/// of all arrays (with the tangential ones): what decides the levels a field of the series sums.
/// Taken by the recursion as it stores the terms, so that fields of several truncations are decided
/// alike and cheaply.
struct ImagePeaks {
    static constexpr int N = MaxLevels + 1;
    double normal[N][N] = {};
    double all[N][N] = {};
};

/// The terms of one class for one layer of the point, structure of arrays. The normal-load and
/// tangential-load images of the same pass indices share the effective depth, so they share the
/// kernel evaluation: cn and ct hold both amplitudes (0 where a series has no such term).
/// The effective depth of term j is dz·z + q0[j]·d1 + q1[j]·d2 + q2[j]·d3 (dn the current
/// coating thicknesses), = dz·z + s·b[j] while the thicknesses are s times those of the set-up.
struct TermClass {
    double dz = 0;                          ///< ±1/G of the point's layer
    std::vector<double> cn, ct;             ///< normal and tangential amplitudes
    std::vector<double> q0, q1, q2;         ///< thickness weights of the effective depth
    std::vector<double> b;                  ///< depth offset for the thicknesses of the set-up
    std::vector<std::uint32_t> levelStart;  ///< the terms of level group m are [levelStart[m], levelStart[m + 1])
    /// Two coatings with levels beyond what double sums resolve, and one coating from its level
    /// extendedFrom on (else empty): the terms of group m from deepStart[m] on belong to those levels. Their depths
    /// (offsets and thickness weights in extended precision, the same layout as b and q) and kernels are evaluated in
    /// extended precision, or in double-double with AVX2 and FMA (kernel::dd).
    std::vector<std::uint32_t> deepStart;
    std::vector<long double> qw0, qw1, qw2, bw;
    std::vector<double> bwHi, bwLo;  ///< bw as the double-double bwHi + bwLo (exact)
    std::size_t size() const { return cn.size(); }
};

/// All classes for one layer of the point.
struct Row {
    TermClass cls[NClasses];
};

/// The prepared field set-up.
struct FieldSetup {
    /// Names the prepared terms, unique in the process (0 until PrepareTerms has prepared them): what
    /// the sums of a point are kept under for the next points at the same radius and depth.
    std::uint64_t id = 0;
    int lay = 0;
    bool normalOn = false;         ///< the normal-load series has a kernel (sphere, or punch with one coating)
    bool punch = false;            ///< one coating under a flat punch: the punch kernels
    bool tangOn = false;           ///< tangential series present (sphere and |Ft| ≥ 1e-8)
    bool avx2 = false;             ///< four-wide kernels (two and three coatings) on this processor (with FMA)
    bool avx512 = false;           ///< and eight-wide ones (AVX-512), the same sums bit for bit
    std::uint8_t spitze = 1;       ///< indenter code taken in at the set-up
    double maxIntStressDepth = 0;  ///< µm
    double d[3] = {};              ///< coating thicknesses (solver units) the offsets b were built with
    int levels = 0;               ///< pass levels of the series (one coating: round trips; else the largest pass count)
    int groups = 0;               ///< groups the sums keep apart (GroupOf) when extrapolated, else 1
    int trips = 0;                ///< the first groups, complete round trips, that the field extrapolates
    bool accelerate = false;      ///< the field is the extrapolated limit over the groups
    bool wide = false;            ///< terms evaluated and summed in extended precision (cancelling amplitudes)
    double wideGrowth = 0;        ///< one coating: amplitude growth the sums resolve, against the double limit
    double deepPerThickness = 0;  ///< one coating: depth of the deepest images per coating thickness
    /// One coating: the largest amplitude growth of the levels up to each level (SelectSeries weighs
    /// it against the depth of that level's images to choose the levels summed in double).
    double growthUpTo[MaxLevels] = {};
    /// One coating: the first level whose terms carry their depths in extended precision (see
    /// TermClass::deepStart), summed in double-double or extended precision where double does not
    /// resolve them; 0 where none do (a flat punch, or a single level).
    int extendedFrom = 0;
    std::vector<Row> rows;  ///< rows 0 .. lay + 1 (row 0 unused)
    /// A field of the same series that sums its first levels, grouped alike (or null): the rows here
    /// then hold only the terms of the levels from firstLevel on, and the sums add those of base.
    /// A deeper box shares the terms of a shallower one so.
    const FieldSetup* base = nullptr;
    int firstLevel = 0;
    /// Two coatings: the levels summed in double; those from it on are summed in extended precision
    /// (see TermClass::deepStart). 0 where every level is summed in double.
    int shallowLevels = 0;
};

/// Whether the four-wide kernels may be used where the processor has them (for checks).
extern bool AllowAvx2;
/// Whether the eight-wide kernels may be used where the processor has them (for checks).
extern bool AllowAvx512;

/// One coating: whether the sums of F need more than double at a contact of radius a under a coating
/// of thickness d (one unit): the amplitude growth its levels resolve against the digits its kernels
/// lose at the depth of its deepest images.
bool OneCoatingWide(const FieldSetup& F, double d, double a);

}  // namespace Multilayer::series
