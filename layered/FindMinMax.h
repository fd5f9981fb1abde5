#pragma once

// Extremum of one result quantity in a rectangle of a section plane: simplex, then BFGS,
// then Marquardt, then golden-section searches along the edges the point lies on.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Parameter.h"

namespace Multilayer {
struct Setup;
}

namespace FindMinMax {

/// Search rectangle in the two plane coordinates: [l, r] × [t, b] (µm, or rad for angles).
struct TSearchRect {
    double l = 0, t = 0, r = 0, b = 0;
};

/// The quantity at a solver point: radial distance r (µm), depth z (µm), azimuth f (rad).
using PointEvaluator = std::function<double(double r, double z, double f)>;
/// Called after every evaluation with the count so far; returning false cancels the search.
using ProgressFn = std::function<bool(int evaluations)>;

/// Outcome of a search.
enum SearchStatus : int {
    srConverged = 0,     ///< a minimiser converged; edge searches may have improved on it
    srNotConverged = 1,  ///< no minimiser converged: the best point evaluated is reported
    srCancelled = 2,     ///< stopped by the progress callback or the evaluation budget: best point so far
};

/// Limits of one search (iteration caps of the three minimisers and an evaluation budget).
struct SearchControl {
    int simplexIter = 5000, bfgsIter = 1000, marquardtIter = 1000, edgeIter = 1000;
    int maxEvaluations = 2000000;  ///< hard budget of point evaluations
    ProgressFn progress;           ///< optional progress and cancel
    /// Position tolerance of the simplex and the edge searches (µm, or rad), to suit the scale of
    /// the field; 0: the fine defaults (1e-6 for the simplex; 1e-5 and 1e-6 relative for the edges).
    double tolerance = 0;
};

/// The model's own point evaluation for selector aStress: homogeneous, crack or layered solver
/// chosen from schichten and geo (0 for models none of them serves); hydrostatic part kept. The
/// layered solver is read through the set-up current when the evaluator is made.
PointEvaluator ModelEvaluator(std::uint8_t aStress);
/// The point evaluation of a layered set-up for selector aStress; the evaluator keeps it alive.
PointEvaluator SetupEvaluator(std::shared_ptr<const Multilayer::Setup> setup, std::uint8_t aStress);

/// Searches the minimum (max = false) or maximum of eval in Rect of plane cschnitt at the fixed
/// third coordinate bpos, starting from (xpos, zpos). Returns a SearchStatus; xpos, zpos, value
/// and evaluations receive the extremum, its position and the number of evaluations.
int FindMinimum(const PointEvaluator& eval, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max,
                double bpos, double& xpos, double& zpos, double& value, int& evaluations,
                const SearchControl& control = {});

/// The same for the model's quantity aStress (ModelEvaluator).
int FindMinimum(std::uint8_t aStress, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max, double bpos,
                double& xpos, double& zpos, double& value, int& evaluations, const SearchControl& control = {});

/// The quantity at many solver points at once: values[i] at radius r[i], depth z[i] (µm) and
/// azimuth f[i] (rad), each the value the point evaluator gives the point alone.
using BatchEvaluator = std::function<void(std::span<const double> r, std::span<const double> z,
                                          std::span<const double> f, std::span<double> values)>;

/// Limits of a search of the whole rectangle of the XZ plane (y = 0).
struct GlobalControl {
    std::vector<double> columns;  ///< x (µm) of the coarse grid; those outside the rectangle are left out
    int rows = 21;                ///< depths of the coarse grid, top and bottom included, closer towards both
    int candidates = 3;           ///< the grid's best local extrema refined (besides the start points)
    double toleranceX = 1e-6, toleranceZ = 1e-6;  ///< step of the refinement at which it ends (µm)
    int maxEvaluations = 20000;                   ///< hard budget of point evaluations
    std::function<bool()> cancelled;              ///< polled between the batches
};

/// The extremum found by FindGlobalExtremum; status as SearchStatus (srNotConverged: no finite
/// value, or a refinement that reached its cap; the best point seen is reported).
struct GlobalResult {
    double x = 0, z = 0, value = 0;
    int status = srNotConverged;
    int evaluations = 0;
};

/// The largest (max) or smallest value of eval anywhere in Rect of the XZ plane at y = 0, points
/// taken as FindMinimum takes them (the top and bottom a hair inside, so that an interface counts
/// for the layer of the rectangle; a top at depth 0 on the surface itself): the value on a coarse grid (the given columns, `rows` depths),
/// then a pattern search that halves its step from the start points and from the grid's best local
/// extrema. Every step is a batch of the evaluator.
GlobalResult FindGlobalExtremum(const BatchEvaluator& eval, const TSearchRect& Rect, bool max,
                                std::span<const std::array<double, 2>> starts, const GlobalControl& control);

/// The objective the minimisers see at plane point (x1, x2): clamped onto the rectangle,
/// negated for a maximum, penalised outside the rectangle.
double GetStressValue(const PointEvaluator& eval, Parameter::Tschnitt cschnitt, const TSearchRect& Rect, bool max,
                      double bpos, double x1, double x2);

}  // namespace FindMinMax
