#pragma once

// The solver behind a graph: a set-up taken from a model snapshot, with its contact radius found,
// that hands out one point evaluator per worker. The set-up is read-only once made.

#include "Parameter.h"
#include "Status.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Results {

/// The selected quantity at radius r, depth z (µm) and azimuth f (rad), internal units.
using PointEvaluator = std::function<double(double r, double z, double f)>;
/// Makes one evaluator for one worker; all of them read the same immutable set-up.
using EvaluatorFactory = std::function<PointEvaluator()>;

/// Any quantity (selector 1..25) at radius r, depth z (µm) and azimuth f (rad), internal units.
using QuantityEvaluator = std::function<double(std::uint8_t selector, double r, double z, double f, bool subtract)>;

/// The selected quantity at many points at once: values[i] at radius r[i], depth z[i] (µm) and
/// azimuth f[i] (rad), each the value a point evaluator gives the point alone.
using BatchEvaluator = std::function<void(std::span<const double> r, std::span<const double> z,
                                          std::span<const double> f, std::span<double> values)>;
/// Makes one batch evaluator for one worker; those of one source share what their points share.
using BatchFactory = std::function<BatchEvaluator()>;
/// Any quantity at many points at once (see BatchEvaluator).
using BatchQuantityEvaluator =
    std::function<void(std::uint8_t selector, bool subtract, std::span<const double> r, std::span<const double> z,
                       std::span<const double> f, std::span<double> values)>;

/// A set-up ready for evaluation, or the reason there is none.
struct FieldSource {
    Tensoria::Status status;  ///< not Ok: the contact search failed; factory is empty
    Parameter::Paramtyp par;  ///< the load case with the contact radius (and impact values) found
    EvaluatorFactory factory;  ///< evaluators of the model's selected quantity
    /// Evaluators of every quantity on the same set-up (one per thread); empty when status is not Ok.
    std::function<QuantityEvaluator()> quantities;
    /// Batch evaluators of the model's selected quantity, where the solver computes points that
    /// share radii and depths for less together (a coated sphere's field summed in the transform
    /// domain); empty otherwise.
    BatchFactory batches;
    /// Batch evaluators of every quantity (one per thread), where there are batches.
    std::function<BatchQuantityEvaluator()> batchQuantities;
    /// Writes the surface depths wwi0, ww0, wwa of the set-up into a model; false (nothing written)
    /// for geometries without a depth routine. Empty when status is not Ok.
    std::function<bool(Parameter::Model&)> depths;
    /// The estimated relative error of the field (coatings: that of the set-up Multilayer::SelfChecked
    /// takes; a sphere's at any order that of the transform-domain field, some milliseconds;
    /// otherwise a four-hundredth of a 200 × 200 map, three times that and two more series where the
    /// first estimate exceeds 0.5 %); empty where the solver is exact to rounding.
    std::function<double()> estimatedError;
    /// True where the field does not depend on the series order (closed forms, and a coated
    /// sphere's field summed in the transform domain): a negative uz it gives is real, and the map
    /// and line runs draw no pass at a lower order for it. Empty: the field depends on the order.
    std::function<bool()> orderIndependent;
};

/// Points `factory` (and `batches`) at quantity `selector` (deviatoric when `subtract`) of the same set-up.
void BindQuantity(FieldSource& source, std::uint8_t selector, bool subtract);

/// True when models a and b give the same solver set-up: materials, layers, geometry, contact
/// mode, intrinsic stresses and the load case the contact mode reads (the contact
/// radius and pressures that a search writes back do not count outside pressure mode).
bool SameSolverInputs(const Parameter::Model& a, const Parameter::Model& b);

/// The calculation context of model m: its set-up with the contact radius found, built once for
/// the same solver inputs and shared by the graph, the single-point table, the extrema and the
/// status bar (any thread). A failed or cancelled search is not kept.
FieldSource SharedFieldSource(const Parameter::Model& m, Tensoria::Feedback* feedback = nullptr);
/// The load case of model m as its calculation context has it: a typed contact radius (pressure mode,
/// crack) with its pressures; the contact radius and pressures of the shared set-up when it is built
/// or cheap to build (no coatings); otherwise the model's contact radius with its pressures.
Parameter::Paramtyp ContactLoadCase(const Parameter::Model& m);

/// The contact check of model m, computed on values and writing no program-wide state: its load
/// case with the contact radius brought up to date for geometry and contact mode (a coated sphere's
/// through its calculation context, which keeps the set-up for the graph and the table; the
/// half-space's in closed form), checked against the indenter radius, with pm and pmax.
struct ModelContactCheck {
    Parameter::Paramtyp par;  ///< the model's load case with ak (impact: Ui or Fn too) and pressures
    std::uint8_t code = 4;    ///< 0 fine or not tested, 1 above 0.25 R, 2 force halved, 4 not checked
};
ModelContactCheck CheckModelContact(const Parameter::Model& m);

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
    /// The layers add counts a value at depth d in, bit k for layer k (the first 32 layers).
    std::uint32_t layersAt(std::span<const double> hh, double d) const;
    /// Counts value v with positions (p1, p2) for the layers of mask (from layersAt).
    void addTo(std::uint32_t mask, double v, double p1, double p2)
    {
        for (; mask; mask &= mask - 1) {
            const int k = std::countr_zero(mask);
            if (v > vmax[std::size_t(k)]) {
                vmax[std::size_t(k)] = v;
                pmaxX[std::size_t(k)] = p1;
                pmaxY[std::size_t(k)] = p2;
            }
            if (v < vmin[std::size_t(k)]) {
                vmin[std::size_t(k)] = v;
                pminX[std::size_t(k)] = p1;
                pminY[std::size_t(k)] = p2;
            }
        }
    }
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
/// normal force above 0; without them the graph is drawn unnormalised. Normalised, displacements
/// are divided by the contact radius and stresses by the mean pressure, while strains and the
/// energy density, which have no such scale, keep their display unit. unitFak: display factor of
/// the quantity (Parameter::UnitFak); keepLengths: FZ maps keep their display length factor.
ChartScale MakeChartScale(const Parameter::Model& m, const Parameter::Paramtyp& par, double unitFak,
                          bool keepLengths = false);

/// Limit filter choices: all values, values below the limit, values above it.
enum LimitMode { LimitAll = 0, LimitBelow = 1, LimitAbove = 2 };

}  // namespace Results
