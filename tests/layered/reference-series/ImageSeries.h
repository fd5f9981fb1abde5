#pragma once

// The image series of the coated half-space: for a stack (StackData), the amplitudes of its images
// by passes through the coatings, built by the image recursion from the material constants of a
// perturbed material model, and the prepared terms of the field they sum. An independent method
// that the tests and the benchmarks check the exact field against. Building a series writes the
// globals below (and the set-up globals lay and Ft), which the coefficient functions and the
// recursion read: builds take turns.

#include "MultilayerFieldSeries.h"
#include "MultilayerSetup.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace Multilayer {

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

// ---- Material constants of the series being built (or mirrored, MirrorSeries) ----
extern std::vector<double> A11, A13, A44, A66;  ///< elastic constants, TPa
extern std::vector<double> m1, m2, G1, G2, G3;  ///< constants of potentials x, y and the torsion potential
extern std::vector<double> Ha;                  ///< (1 - ν²) / (π E), 1/TPa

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

struct ImageSeries;

/// One series of a field that sums several: its weights in the stresses and in the displacements,
/// its constants and the prepared terms summed (its field, or a truncation of it).
struct SeriesPart {
    double weight = 1;              ///< in the stresses
    double displacementWeight = 1;  ///< in the displacements (and the surface series)
    const ImageSeries* series = nullptr;
    const series::FieldSetup* field = nullptr;
};

/// A stack with its image series: the series orders, the material constants of its material model,
/// the image arrays and the prepared field terms. Not copied: its parts point into it.
struct ImageSeries : StackData {
    int l1max = 0, l2max = 0, l3max = 0;
    int l1dim = 1, l2dim = 1, l3dim = 1;
    std::vector<double> A11, A13, A44, A66, m1, m2, G1, G2, G3, Ha;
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
    /// that sum the same field are one part. See BuildImageSeries.
    std::vector<SeriesPart> parts;  ///< at most kMaxParts
    static constexpr std::size_t kMaxParts = 5;
    series::FieldSetup firstOrders;        ///< three coatings, series of eight times the raise: its first orders
    series::FieldSetup displacementField;  ///< three coatings, that series: the deeper box of the displacements
    std::vector<std::shared_ptr<const ImageSeries>> companions;  ///< the other series the parts sum
};

/// What a series depends on: its stack's key, and the passes through the second and third coating it
/// takes beyond the order.
struct SeriesKey : StackKey {
    int deeperPasses = 0;
};

/// The constants of the series of key k for the material model whose A11 is raised by `raise`
/// (without its image series), also written into the globals above, which the coefficient
/// functions read while a series is built: builds take turns (BuildLock).
std::shared_ptr<ImageSeries> StartConstants(const SeriesKey& k, double raise);
/// The series of key k with their image series and the prepared terms of the fields they sum (see
/// ImageSeries::parts), built from scratch; the caller holds BuildLock.
std::shared_ptr<const ImageSeries> BuildImageSeries(const StackKey& k);
/// The lock that series builds take in turn.
std::mutex& BuildLock();

/// The image series of set-up s's stack: its own where it carries them (WithImages), else those of its
/// key, built (or taken from a small cache) on the first call.
std::shared_ptr<const ImageSeries> ImagesOf(const Setup& s);
/// Set-up s with its stack's image series (ImagesOf) in place of its stack data.
Setup WithImages(const Setup& s);
/// Empties the cache of image series.
void ClearImageCache();
/// Writes the orders, constants and image arrays of d into the globals above.
void MirrorSeries(const ImageSeries& d);
/// The program's current set-up with its image series, mirrored into the globals above.
void MakeCurrentWithImages(const Setup& s);

/// Decides what the field of the image arrays of d sums (levels, groups, precision); tangential:
/// the tangential arrays take part; at most `levels` pass levels are summed. Its rows hold no term
/// until PrepareTerms prepares them (only for the fields a set-up sums, see ImageSeries::parts).
series::FieldSetup PrepareField(const ImageSeries& d, std::uint8_t spitze, bool tangential, double maxIntStressDepth,
                                int levels = series::MaxLevels);

/// A field and the series whose terms it sums.
struct FieldOfSeries {
    const ImageSeries* series = nullptr;
    series::FieldSetup* field = nullptr;
};
/// Prepares the per-term factors of the fields (from PrepareField), all in one run on the shared pool.
void PrepareTerms(std::span<const FieldOfSeries> fields);

}  // namespace Multilayer
