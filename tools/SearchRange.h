#pragma once

// Search rectangles and start points of the per-layer extremum searches of the load tools.

#include "FindMinMax.h"

#include <cstdint>
#include <vector>

namespace Tools {

/// The two rule sets: the critical-load search and the optimisation differ in width and starts.
enum class RangeRules : std::uint8_t { CritLoad, Optimization };

/// Rectangle in the XZ section (µm, depth positive downwards) and start point of one layer.
struct LayerRange {
    FindMinMax::TSearchRect rect;
    double startX = 0, startY = 0;
};

/// Depth table of a stack: hh[0] = 1e12, hh[j] = sum of d[j..top] (1 ≤ j ≤ top), hh[top + 1] = 0.
std::vector<double> DepthTable(const std::vector<double>& thickness, int schichten);

/// Per layer (index 0 = substrate .. schichten), the rectangle and start point for selector astress
/// (1 σxx or 13 von Mises) at contact radius a and friction coefficient my; hh as DepthTable gives.
std::vector<LayerRange> GetSearchRange(RangeRules rules, std::uint8_t astress, double a, double my, int schichten,
                                       const std::vector<double>& hh);

}  // namespace Tools
