#pragma once

// Critical load of a sphere on the homogeneous or coated half-space: for a series of sphere radii,
// the normal force at which the chosen stress first exceeds the strength of some layer.
// Headless; the radii are independent and run on the shared worker pool.

#include "LoadCase.h"
#include "Parameter.h"
#include "Status.h"

#include <QString>

#include <vector>

namespace Tensoria {
class WorkerPool;
}

namespace CritLoad {

/// What a run is asked for: radius range (µm), steps, friction, stress criterion 0..3
/// (von Mises, tensile, both, hydrostatic) and the plotted parameter (0 load, 1 mean pressure).
struct TCritInput {
    double Rmin = 1, Rmax = 30;
    int Rsteps = 30;
    double myCrit = 0;
    int stressItem = 0;
    int paramItem = 0;
    /// The input of a model's tool parameters with the window's two choices.
    static TCritInput FromModel(const Parameter::Model& m, int stressItem, int paramItem);
};

/// How a run ended.
enum class CritStatus { Done, Cancelled, NoLimits, ResultsOutside, NotSphere, BadInput, SolverFailed };

/// One radius: R (µm), critical force (mN), contact radius (µm), mean pressure (GPa). The critical
/// force is one at which a layer exceeds its strength, less than 0.1 % above one at which none does.
struct TCritPoint {
    double R = 0, F = 0, ak = 0, pm = 0;
};

/// The points of a run (the radii done before the run ended) and its end.
struct TCritResult {
    std::vector<TCritPoint> points;
    CritStatus status = CritStatus::Done;
    int trials = 0;  ///< load cases set, all radii together
};

/// Most steps up of the force while no layer exceeds its strength (after the first few, each at
/// least doubles it).
constexpr int kMaxDoublings = 100;

/// The equally spaced radii from Rmin to Rmax inclusive (one radius Rmin when Rsteps is 1).
std::vector<double> Radii(const TCritInput& in);
/// Start force (mN) of the force bracketing for radius R, from the table of radius decades.
double StartForce(double R);

/// The run on model snapshot m, radii in parallel on pool (nullptr: serial). The model is read
/// only; the series order is one below m.accuracy. Results are those of a serial run.
TCritResult Calculate(const TCritInput& in, const Parameter::Model& m, Tensoria::Feedback* progress = nullptr,
                      Tensoria::WorkerPool* pool = nullptr);

/// The run on a snapshot of the current model, on the shared pool.
TCritResult Berechnung2(const TCritInput& in, Tensoria::Feedback* progress = nullptr);

/// The message that ends a run of status s (empty for a complete, stopped or refused run).
QString StatusMessage(CritStatus s);

}  // namespace CritLoad
