#pragma once

// A measured load-depth curve (instrument sequences or a text matrix) and the fit of the model to
// it: the Young's modulus of the top material or the sphere radius for which the model depths at
// the measured forces come closest, with the confidence half width of an averaged measurement.
// Headless: the model snapshot passed in is never changed; searches report a status and their best point.

#include "DataMatrix.h"
#include "InstrumentRecords.h"
#include "LoadDepth.h"
#include "Parameter.h"
#include "Status.h"

#include <QStringList>

#include <functional>

#include <vector>

namespace LoadDepth {

/// The points of a measured curve used by the fit: 1-based Start..End, every Period-th from Start,
/// the first and the last always.
struct UsedRange {
    int start = 1, end = 100, period = 1;
    /// 1 <= start <= end <= points, period >= 1 (and so at least one point used).
    bool Valid(int points) const;
    /// Zero-based index i of the range is used.
    bool Used(int i) const;
    std::vector<int> Indices() const;
};

/// A measured curve in internal units (µm, mN) and the scatter at its maximum.
struct MeasuredCurve {
    std::vector<double> h, F;
    double SigmaF = 0, Sigmah = 0;  ///< standard deviations at the maximum (0 when not available)
    Tensoria::Status status;        ///< BadInput: no load sequence, bad rows or fewer than 2 columns
};

/// Loading points of the first load sequence among the first seqN, each depth averaged with the
/// unloading depth at its force (next unload sequence; one under 4 rows counts as absent: no point).
/// Points at or below 0.001 µm or 0.001 mN are left out. Sigmas from calc when avrNumber > 1.
MeasuredCurve FromSequences(const std::vector<ConfigFilesUnit::TSequenz5>& seq, int seqN,
                            const ConfigFilesUnit::TDataMatrix& fast, const ConfigFilesUnit::TDataMatrix& calc,
                            const Parameter::TIndexType& id, int avrNumber);
/// Rows of a delimited text matrix: depth and force columns and units of imp (columns beyond the
/// last are reset to depth 1, force 2 in imp).
MeasuredCurve FromTextMatrix(const ConfigFilesUnit::TDataMatrix& data, Parameter::TImportStructure& imp);

/// The indenter's radius function, when the radius follows the depth.
struct RadiusFunction {
    bool use = false;
    ConfigFilesUnit::TIndenterType5 indenter;
};

/// Model depths xf at the measured forces of the used points (NaN elsewhere) and the curve of them.
/// Only contact mode with a sphere computes points; otherwise the curve is (0, 0), status BadInput.
struct FitCurve {
    Curve curve;
    std::vector<double> xf;
};
/// The points run on pool (null: the shared pool); each contact search starts from its own force's
/// estimate, so the depths are the same on any number of threads.
/// After a Stop the curve holds the leading points computed and the status is Cancelled.
FitCurve FitDepths(const Parameter::Model& m, const MeasuredCurve& mc, const UsedRange& r,
                   const RadiusFunction& rf = {}, Tensoria::Feedback* feedback = nullptr,
                   Tensoria::WorkerPool* pool = nullptr);

/// Mean difference sqrt(Σ(xf − xw)² / N) over the used points with a positive measured depth, µm.
double MeanDifference(const std::vector<double>& xf, const MeasuredCurve& mc, const UsedRange& r);

enum class FitParameter { Modulus, Radius };

/// Series order of the fit by the number of coatings: 10 without coatings, else the default order
/// (Multilayer::DefaultSeriesOrder). A sphere's depths are exact at every order where the stack has
/// its surface compliance in the transform domain; the order counts only where it has none.
int FitOrder(int coatings);

/// Outcome of a search: Ok converged, Cancelled, NoConvergence (no fit); the best point evaluated.
struct FitResult {
    Tensoria::Status status;
    double value = 0;      ///< fitted modulus (GPa) or radius (µm)
    double D = 0;          ///< its mean difference, µm
    double halfWidth = 0;  ///< confidence half width (avrNumber > 1), same unit; NaN when not found
    FitCurve best;         ///< model depths at the fitted value
};

struct FitOptions {
    FitParameter parameter = FitParameter::Modulus;
    UsedRange range;
    RadiusFunction radiusFunction;
    int avrNumber = 1;   ///< averaged curves of the measurement
    int maxSteps = 400;  ///< cap of model evaluations per search
    /// Each step of the search: the parameter tried and its mean difference (µm); called on the
    /// searching thread.
    std::function<void(double value, double D)> onStep;
};

/// The fit of the modulus of Mat[schichten] or of Par.radius to the measured curve.
/// The model curves of the search run their points on pool (null: the shared pool).
FitResult FitLdGraph(const Parameter::Model& m, const MeasuredCurve& mc, const FitOptions& o,
                     Tensoria::Feedback* feedback = nullptr, Tensoria::WorkerPool* pool = nullptr);

/// Model depth (µm) at force F for model m; with the radius function, the radius at measured depth x.
double GetFitDepth(const Parameter::Model& m, double F, double x, const RadiusFunction& rf, double& start);

/// Confidence half width of a fitted value: the values whose depth at the end point's force equals
/// the largest measured depth ± t·Sigmah (t the Student factor of avrNumber).
FitResult BerechneEfehler(const Parameter::Model& fitted, const MeasuredCurve& mc, const FitOptions& o,
                          Tensoria::Feedback* feedback = nullptr);

/// The text box after a fit: the fitted value (with " ±" half width when avrNumber > 1) or "no fit",
/// the mean difference, then contact depth, stiffness and exponent of the best model curve.
QStringList FitTextLines(const FitResult& r, const FitOptions& o, const Parameter::Model& m);

/// The text box while the search runs: the parameter tried (GPa, or the radius in the length
/// unit) and its mean difference in nm.
QStringList FitProgressLines(FitParameter parameter, double value, double D, const Parameter::Model& m);

}  // namespace LoadDepth
