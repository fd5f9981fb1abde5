#pragma once

// The model's load-depth curve of an indentation: the force swept from zero to the set normal force,
// the depth at each force, the power-law evaluation of the upper part, the elastic work and the
// lines of the text box. Headless: works on a model snapshot, never on the current model.

#include "Parameter.h"
#include "Status.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Tensoria {
class WorkerPool;
}

namespace LoadDepth {

/// Model depths at a sequence of forces. Lengths µm, forces mN (internal units).
struct Curve {
    std::vector<double> h, F, a;  ///< total depth (sample + indenter), force, contact radius per point
    Tensoria::Status status;      ///< Ok, Cancelled (points so far), NoConvergence (a contact search failed)
    int accuracy = 0;             ///< series order the curve was computed with (coatings only)
    double akFull = 0;            ///< contact radius of the last point computed
    /// The estimated relative error of the depths at full load (coatings, a finished curve): that of
    /// the field they come from, as lines and maps give it (see Multilayer::SelfChecked).
    double estimatedError = 0;
    /// The curve is estimated to be off by more than Multilayer::kAccuracyWarningLimit.
    bool accuracyWarning() const;
};

/// Depth at one force on a prepared solver: evaluate(F, radius, startAk) -> {h, ww0, a}, status.
struct DepthPoint {
    double h = 0, ww0 = 0, a = 0;
    Tensoria::Status status;
};

/// Prepared solver of a model snapshot: the layered image series are built once and reused for
/// every force; only the load changes between points.
class ForceSweep {
public:
    /// For model m at series order `order` (coatings only). Impact mode counts as contact mode.
    ForceSweep(const Parameter::Model& m, int order);
    /// Depth and contact radius at force F (mN) with indenter radius R (µm); start speeds the search.
    DepthPoint At(double F, double R, double start) const;
    /// Indenter flattening at the centre for force F and contact radius a, µm (sphere).
    double Flattening(double F, double a) const;
    /// The estimated relative error of the depths at force F (mN) with indenter radius R (µm):
    /// of the stack's surface compliance, checked against the contact condition with the field
    /// summed in the transform domain, where the depths come from it; else of the series' field.
    /// 0 without coatings.
    double EstimatedError(double F, double R) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> d_;
};

/// Depth at force F (mN) at series order `order`, the contact search started from `start` (µm).
/// Called from several threads at once.
using PointAt = std::function<DepthPoint(int order, double F, double start)>;
/// The passes of the model curve over the points `at` gives (see ModelCurve), the forces of a pass
/// on the workers of pool (null: the shared pool). Every force's contact search starts from its
/// own estimate, never from the force before: a point depends on its force alone and the curve is
/// the same on any number of threads.
Curve SweepForces(const Parameter::Model& m, const PointAt& at, Tensoria::Feedback* feedback = nullptr,
                  Tensoria::WorkerPool* pool = nullptr);

/// The model curve over m.LinePoints force steps (first point (0, 0)); with coatings, a curve whose
/// depth falls more than twice is recomputed one series order lower, down to order 3.
/// The penny-shaped crack gives an empty curve with status BadInput. After a Stop the curve holds
/// the leading points computed and the status is Cancelled.
Curve ModelCurve(const Parameter::Model& m, Tensoria::Feedback* feedback = nullptr,
                 Tensoria::WorkerPool* pool = nullptr);

/// The curve's points in the model's display units: depth times the length factor (or divided by the
/// contact radius of the same point under Normalized), force times the force factor.
struct DisplayPoints {
    std::vector<double> x, y;
};
DisplayPoints ToDisplay(const Curve& c, const Parameter::Model& m);

/// Power-law evaluation of the upper curve part (forces above 0.2 Fmax): ln F = c0 + m ln h.
struct PowerLaw {
    double St = 0;    ///< contact stiffness at the maximum, mN/µm (0: fit failed)
    double mm = 1.5;  ///< exponent (1.5 when the fit failed or m <= 1.01)
    double Ec = 0;    ///< reduced modulus St / (2 a), GPa (0 when St is 0)
    double hr = 0;    ///< depth where the tangent at the maximum meets the depth axis, µm
    double hmax = 0, Fmax = 0;
    bool ok = false;  ///< the straight-line fit succeeded
};
/// Evaluates depths h (µm) and forces F (mN), ak the contact radius at full load (µm).
PowerLaw FitPowerLaw(std::span<const double> h, std::span<const double> F, double ak);

/// Elastic work under the curve by the trapezoid rule, nJ (µm · mN).
double ElasticWork(std::span<const double> h, std::span<const double> F);

/// Everything the text box lists.
struct Evaluation {
    PowerLaw fit;
    double We = 0;       ///< elastic work, nJ
    double epsilon = 0;  ///< geometry factor of the exponent
    double ak = 0;       ///< contact radius at full load, µm
};
Evaluation Evaluate(const Curve& c);

/// The lines of the text box in the model's display units (numbers: general format, 5 digits, the
/// user's decimal separator). The lines dividing by a stiffness of 0 show "–" for their value.
QStringList TextLines(const Evaluation& e, const Parameter::Model& m);

}  // namespace LoadDepth
