#pragma once

// The quantity along a straight line (or a circle around the load axis): points evaluated on the
// worker pool, then one serial sweep in point order for extremes, per-layer extremes, mean and
// scatter statistics, bit-identical to a serial run. No widgets.

#include "FieldSource.h"
#include "MapCalculation.h"
#include "Parameter.h"
#include "Status.h"
#include "WorkerPool.h"

#include <cstddef>
#include <vector>

namespace Results {

/// What a line is computed from: axis (schnitt 0 X, 1 Y, 2 Z, 3 radius, 4 angle, 5 Z cylindrical),
/// range, point count and fixed position.
struct LineInput {
    int axis = 0;
    Parameter::TPosition pmin, pmax, pos;
    int count = 2;
    int coatings = 0;
    std::vector<double> hh;    ///< coatings + 2 interface depths, µm
    bool scatter = false;      ///< keep scatter statistics
    bool crack = false;        ///< contact edges at half the crack radius
    int limitMode = LimitAll;  ///< which points are drawn
    double limit = 0;          ///< internal units

    static LineInput FromModel(const Parameter::Model& m, int limitMode = LimitAll, double limit = 0);
};

/// A computed line, internal units.
struct LineResult {
    Tensoria::Status status;       ///< Cancelled after Stop: nothing is drawn
    std::vector<double> position;  ///< the running coordinate c of every point
    std::vector<double> values;    ///< NaN where not finite
    double akv1 = 0, akv2 = 0;     ///< values at the two contact edges
    double edge = 0;               ///< distance of the contact marks from the axis, µm
    double smin = 1e64, smax = -1e64, average = 0;
    std::size_t imin = 1, imax = 1;  ///< 1-based point of the extremes
    std::size_t counted = 0;         ///< finite values
    LayerExtremes layers;
    double scatter = 0, rise = 0;  ///< mean jump and largest rise
    bool scatterWarning = false;
    /// Whether point i is drawn under the limit filter (the comparison is in internal units).
    bool drawn(std::size_t i, const LineInput& in) const;
};

/// Computes a line with the evaluators of factory; contactRadius (µm) places the contact edges.
LineResult ComputeLine(const LineInput& in, const EvaluatorFactory& factory, double contactRadius,
                       Tensoria::WorkerPool& pool, Tensoria::Feedback* feedback = nullptr);

/// A line with the uz retries (see RunMap); each pass replaces the one before.
struct LineRun : PassOrders {
    LineResult line;  ///< the last pass
};
LineRun RunLine(const Parameter::Model& snapshot, const LineInput& in, Tensoria::WorkerPool& pool,
                Tensoria::Feedback* feedback = nullptr, const SourceMaker& make = {});

}  // namespace Results
