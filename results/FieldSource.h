#pragma once

// The solver behind a graph: a set-up taken from a model snapshot, with its contact radius found,
// that hands out one point evaluator per worker. The set-up is read-only once made.

#include "Parameter.h"
#include "Status.h"

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace Results {

/// The selected quantity at radius r, depth z (µm) and azimuth f (rad), internal units.
using PointEvaluator = std::function<double(double r, double z, double f)>;
/// Makes one evaluator for one worker; all of them read the same immutable set-up.
using EvaluatorFactory = std::function<PointEvaluator()>;

/// A set-up ready for evaluation, or the reason there is none.
struct FieldSource {
    Tensoria::Status status;  ///< not Ok: the contact search failed; factory is empty
    Parameter::Paramtyp par;  ///< the load case with the contact radius (and impact values) found
    EvaluatorFactory factory;
    /// The estimated relative error of the field (coatings: Multilayer::MeasureResiduals, a
    /// four-hundredth of a 200 × 200 map); empty where the solver is exact to rounding.
    std::function<double()> estimatedError;
};

/// Sets the solver of model m up (half-space, crack or coatings under a sphere or punch) and finds
/// its contact radius as the contact mode asks; feedback cancels the search. Geometries without a
/// field give evaluators of 0.
FieldSource MakeFieldSource(const Parameter::Model& m, Tensoria::Feedback* feedback = nullptr);

/// Extremes of each material (index 0 substrate .. coatings) and where they lie (internal units).
struct LayerExtremes {
    std::vector<double> vmin, vmax, pminX, pminY, pmaxX, pmaxY;
    /// coatings + 1 entries: values 1e32 / -1e32, positions 0.
    void reset(int coatings);
    /// Layer k lies in the record and a pass reached it; indices beyond the record are absent.
    bool present(int k) const;
    /// Counts value v at depth d (µm) with positions (p1, p2) for the layer holding d: a point on an
    /// interface belongs to the layer below, one within 1e-8 above an interface or the surface to none.
    void add(std::span<const double> hh, double d, double v, double p1, double p2);
};

/// What the chart shows of lengths, angles and values.
struct ChartScale {
    bool normalized = false;  ///< values divided by nfak, lengths by the contact radius
    double bfak = 1;          ///< length factor (display unit, or 1/a normalised)
    double bfak2 = 1;         ///< angle factor (display unit, never normalised)
    double nfak = 1;          ///< divisor of normalised values
    double unitFak = 1;       ///< display factor of values when not normalised
    double shown(double v) const { return normalized ? v / nfak : v * unitFak; }
};
/// Factors of a map's first and second plane coordinate from the length and angle factors: angles
/// run in FZ (first) and RF (second).
inline double FirstPlaneFactor(double bfak, double bfak2, Parameter::Tschnitt plane)
{
    return plane == Parameter::FZ ? bfak2 : bfak;
}
inline double SecondPlaneFactor(double bfak, double bfak2, Parameter::Tschnitt plane)
{
    return plane == Parameter::RF ? bfak2 : bfak;
}

/// The scale of a graph of model m with load case par. Normalising needs a contact radius and a
/// normal force above 0; without them the graph is drawn unnormalised. unitFak: display factor of
/// the quantity (Parameter::UnitFak); keepLengths: FZ maps keep their display length factor.
ChartScale MakeChartScale(const Parameter::Model& m, const Parameter::Paramtyp& par, double unitFak,
                          bool keepLengths = false);

/// Limit filter choices: all values, values below the limit, values above it.
enum LimitMode { LimitAll = 0, LimitBelow = 1, LimitAbove = 2 };

}  // namespace Results
