#pragma once

// Refinement of the per-layer extrema that a line graph or a map sampled: a decade step search
// along lines, the two-dimensional extremum search on maps, and the points of their table rows.
// Headless; positions are internal (µm, rad), values in the quantity's internal unit.

#include <functional>
#include <vector>

#include "FieldSource.h"
#include "FindMinMax.h"
#include "Parameter.h"
#include "Status.h"
#include "WorkerPool.h"

namespace LayerExtrema {

/// Sampled or refined extrema per material index 0 (substrate) .. schichten (top coating).
using Record = Results::LayerExtremes;

/// The quantity at line coordinate u.
using LineValue = std::function<double(double u)>;

/// Solver point (r, z, φ) of line coordinate u on the line `m.schnitt` through `m.aPos`; the
/// Cartesian depth line takes its radius and angle from aPos.X and aPos.Y.
void LinePoint(const Parameter::Model& m, double u, double& r, double& z, double& f);
/// The point evaluator read along the model's current line.
LineValue LineEvaluator(const Parameter::Model& m, FindMinMax::PointEvaluator point);

/// Limits of one search.
struct Control {
    int stepsPerPass = 20000;                ///< cap of steps in one pass of a line climb
    int evaluationsPerSearch = 3000;         ///< budget of one map search (a point costs up to about 0.2 ms)
    Tensoria::Feedback* feedback = nullptr;  ///< progress, cancel and a shared evaluation budget
    Tensoria::WorkerPool* pool = nullptr;    ///< runs the map searches side by side (null: the shared pool)
};

/// Refines the line record: on lateral lines the lowest present layer, on depth lines every present
/// layer within its depths. Each extremum ends at the best point seen, the sampled one included.
/// Status iterations = evaluations; BadInput (record untouched) without a sampled layer.
Tensoria::Status RefineLine(const Parameter::Model& m, const LineValue& value, Record& rec, const Control& c = {});

/// Refines the map record with FindMinMax::FindMinimum on `eval` (layers searched side by side;
/// eval must be callable from several threads); keeps the sampled extremum where the search ends
/// worse. Status iterations = evaluations; NoConvergence when a search ended unconverged or on its
/// budget (its best point is still taken), Cancelled through the feedback.
Tensoria::Status RefineMap(const Parameter::Model& m, const FindMinMax::PointEvaluator& eval, Record& rec,
                           const Control& c = {});
/// The same with one evaluator of `factory` per search (evaluators that keep per-call state).
Tensoria::Status RefineMap(const Parameter::Model& m, const Results::EvaluatorFactory& factory, Record& rec,
                           const Control& c = {});

/// A point of the single-point table: radius, depth (µm) and angle (rad).
struct Point {
    double r = 0, z = 0, f = 0;
};

/// Points of the rows for the refined extrema of the current graph mode: maximum before minimum
/// per layer; a lateral line its one layer, a depth line every layer from the substrate up, a
/// map every layer from the top coating down. Load-depth mode and an empty record give none.
std::vector<Point> ExtremaRows(const Parameter::Model& m, const Record& rec);

/// The measuring cursor's point from its values x, y on the series it snaps to (line or contour)
/// and the fixed coordinates X, Y, Z of the line or plane (R and F in place of X and Y for the
/// cylindrical ones), all internal.
Point CursorPoint(Parameter::Tschnitt schnitt, bool contour, double x, double y, double X, double Y, double Z);

/// The step size after one press of the step buttons (0.001 .. 10 µm).
double ChangeStepSize(double stepSize, bool up);
/// A typed step size: kept when within 0.001 .. 10, otherwise the current one.
double AcceptStepSize(double typed, double current);

/// One press of a position button.
struct PositionStep {
    double coordinate = 0;  ///< the new internal coordinate
    double shown = 0;       ///< what the edit shows: coordinate × factor
    bool changed = false;   ///< the coordinate moved (a calculation follows)
};
/// Steps `coordinate` (internal) by ±step, held within the edit's display limits divided by the
/// display factor of the coordinate.
PositionStep StepPosition(double coordinate, double step, bool up, double editMin, double editMax, double factor);

}  // namespace LayerExtrema
