#pragma once

// Image-series recursions of the layered solver: from the start terms in the top coating, every
// term that completes a pass through a coating is reflected and transmitted at the interface or
// the free surface it reaches; the amplitudes are gathered per layer, direction, potential and
// pass counts into cp1 .. cm2 (normal load) and sp1 .. sm3 (tangential load).

#include "ImageSeries.h"

namespace Multilayer {

/// What a recursion starts from: the stack, its caps, the start terms and the coefficients of
/// every interface at unit amplitude (the outgoing amplitudes are linear in the incoming ones),
/// taken from the material constants of the set-up being built.
struct RecursionInput {
    int lay = 0;
    int caps[3] = {0, 0, 0};      ///< l1max, l2max, l3max
    bool tangentialRows = false;  ///< |Ft| >= 1e-8: the tangential arrays get their rows
    bool tangential = false;      ///< |Ft| > 1e-8: the tangential recursion runs
    /// Outgoing x up, y up, x down, y down for an incoming x alone (x) and y alone (y).
    struct Transfer {
        double x[4] = {}, y[4] = {};
    };
    Transfer surface;       ///< free surface: outgoing x and y down in layer 1 (o = 0, 1)
    Transfer fromAbove[3];  ///< bottom of coating n (index n - 1), reached from above
    Transfer fromBelow[3];  ///< top of coating n reached from below (n >= 2)
    /// Torsion: reflected up and transmitted down at the bottom of coating n, transmitted up and
    /// reflected down at its top reached from below, reflected down at the free surface.
    double torsionUp[3] = {}, torsionDown[3] = {}, torsionUpBack[3] = {}, torsionDownBack[3] = {};
    double torsionSurface = 0;
    double startNormal[2] = {}, startTangential[3] = {};  ///< x, y (and torsion) start amplitudes

    /// From the globals the set-up state holds (lay, Ft, the caps and the material constants),
    /// through the coefficient functions.
    static RecursionInput FromGlobals();
};

/// The ten image arrays and the counters of one recursion.
struct RecursionOutput {
    ImageArray cp1, cp2, cm1, cm2, sp1, sp2, sm1, sm2, sp3, sm3;
    RecursionCounters counters;
    series::ImagePeaks peaks;  ///< of the arrays, taken as their terms are stored
};

/// The load cases a run of the recursion computes: the normal-load and the tangential-load series
/// are independent, and may run on two threads into two outputs (see MergeImageSeries).
enum class LoadCases { Both, Normal, Tangential };

/// Runs the recursions of `in` into `out` (arrays cleared and sized for in.lay, the tangential ones
/// only when |Ft| >= 1e-8): of both load cases, or of one, the arrays of the other left empty.
/// Reads no global state: recursions may run on several threads at once, each with working storage
/// of its own.
void RunImageSeries(const RecursionInput& in, RecursionOutput& out, LoadCases cases = LoadCases::Both);

/// Moves the tangential-load arrays of `tangential` (a run of LoadCases::Tangential) into `out` (a
/// run of LoadCases::Normal of the same input), and adds its counters and peaks: then `out` is the
/// run of both.
void MergeImageSeries(RecursionOutput& out, RecursionOutput&& tangential);

/// Clears the ten image arrays, sizes them for lay (tangential ones only when |Ft| >= 1e-8) and
/// runs the recursions for the current caps and material constants: normal load when lay is 1..3,
/// tangential load also when |Ft| > 1e-8. Fills Counters. (The set-ups run RunImageSeries on the
/// inputs they take from the globals, several at once.)
void BuildImageSeries();

/// Normal-load steps of coating 1, 2, 3 (layer number i = 1, 2, 3): its own count from l?a to l?e
/// ascending, the other counts from l?a to l?e by 2. BerechneCi_1 writes the start terms when l1a = 0.
/// Work only inside a recursion of the calling thread, which provides the accumulators.
void BerechneCi_1(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);
void BerechneCi_2(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);
void BerechneCi_3(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);

/// The same for the tangential load, potentials x, y and the torsion potential.
void BerechneCti_1(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);
void BerechneCti_2(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);
void BerechneCti_3(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);

}  // namespace Multilayer
