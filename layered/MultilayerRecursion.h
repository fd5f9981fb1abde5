#pragma once

// Image-series recursions of the layered solver: from the start terms in the top coating, every
// term that completes a pass through a coating is reflected and transmitted at the interface or
// the free surface it reaches; the amplitudes are gathered per layer, direction, potential and
// pass counts into cp1 .. cm2 (normal load) and sp1 .. sm3 (tangential load).

namespace Multilayer {

/// Clears the ten image arrays, sizes them for lay (tangential ones only when |Ft| >= 1e-8) and
/// runs the recursions for the current caps and material constants: normal load when lay is 1..3,
/// tangential load also when |Ft| > 1e-8. Fills Counters. Called by SetConstantsMulti.
void BuildImageSeries();

/// Normal-load steps of coating 1, 2, 3 (layer number i = 1, 2, 3): its own count from l?a to l?e
/// ascending, the other counts from l?a to l?e by 2. BerechneCi_1 writes the start terms when l1a = 0.
/// Work only inside BuildImageSeries, which provides the accumulators.
void BerechneCi_1(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);
void BerechneCi_2(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);
void BerechneCi_3(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);

/// The same for the tangential load, potentials x, y and the torsion potential.
void BerechneCti_1(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);
void BerechneCti_2(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);
void BerechneCti_3(int i, int l1a, int l1e, int l2a, int l2e, int l3a, int l3e);

}  // namespace Multilayer
