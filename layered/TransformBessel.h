#pragma once

// The Bessel functions J0 .. J3 of the transform-domain field (TransformField.h) at several
// arguments at once, as its sums take them.

namespace Multilayer {

/// Arguments taken at once.
constexpr int kBesselLanes = 8;

/// J0 .. J3 at the kBesselLanes arguments x (each ≥ 0) into j[order·kBesselLanes + lane]: each lane
/// from its own argument alone, the same bits on every processor (within 1e-11 of the functions,
/// as TransformField::Bessel0123).
void Bessel0123Lanes(const double* x, double* j);

}  // namespace Multilayer
