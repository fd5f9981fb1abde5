#pragma once

// Resonance frequencies of the coated cantilever while its coatings grow from none to the full
// stack, one coating after the other from the substrate up. Works on a copy of the stack.

#include "Parameter.h"

#include <array>
#include <vector>

namespace Cantilever {

/// The sweep: coating thickness (µm) and, per chosen resonance, the frequency (Hz) at each point.
struct TThicknessResponse {
    std::vector<double> d;
    std::array<std::vector<double>, 3> f;
    bool ok = false;  ///< every point had a usable strip
};

/// Coatings thinner than this (µm) are left out of a sweep step.
constexpr double kThinnest = 1e-9;

/// The stack of step i of `steps` (0: bare): layer count and thicknesses (model order).
int SweepStack(const std::vector<double>& thickness, int layers, int i, int steps, std::vector<double>& out);

/// steps + 1 points from the bare strip of model m to its full stack; modes[s] (1..7) names the
/// resonance of curve s, direction 0 across the thickness (X), 1 across the width (Y).
TThicknessResponse ThicknessResponse(const Parameter::Model& m, std::array<int, 3> modes, int direction,
                                     int steps = 1000);

}  // namespace Cantilever
