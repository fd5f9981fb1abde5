#pragma once

// The normal force that gives a wanted contact radius: one solver set-up, then a bracketed
// iteration on the force (F > 0) with a relative tolerance, a step cap and a cancel callback.
// No widgets; the model is read, never changed.

#include "Parameter.h"
#include "Status.h"

#include <functional>

namespace ForceSearch {

/// Polled before every step; returning true cancels the search.
using CancelCheck = std::function<bool()>;

struct Options {
    double relativeTolerance = 1e-4;  ///< |a − a_t| / a_t at which the search ends
    int maxSteps = 60;                ///< step cap
};

/// The force found, the contact radius it gives, and how the search went.
struct Result {
    double Fn = 0;  ///< normal force, mN
    double ak = 0;  ///< contact radius at Fn, µm
    Tensoria::Status status;
};

/// Normal force (mN) under which the sphere or cone of `model` has the contact radius aTarget (µm).
/// Homogeneous half-space: the half-space solver; with coatings (sphere only) one layered set-up
/// built from the model, searched for the contact radius at each force.
/// BadInput for a target ≤ 0 or another geometry; Cancelled or NoConvergence otherwise on failure.
Result FindForce(const Parameter::Model& model, double aTarget, const CancelCheck& cancelled = {},
                 const Options& options = {});

}  // namespace ForceSearch
