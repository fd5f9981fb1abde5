#pragma once

// Optimisation of a sphere contact against the strengths of the layers: load check, minimum
// thickness of the top coating, required strengths, minimum sphere radius. Headless; works on
// private trial stacks and never writes the model.

#include "LoadCase.h"
#include "Parameter.h"
#include "Status.h"

#include <vector>

namespace Optimization {

/// The four questions (argument art of a run).
enum Art : int { LoadCheck = 1, MinThickness = 2, RequiredStrength = 3, MinRadius = 4 };

/// How a run ended.
enum class OptimStatus {
    Done,
    Cancelled,
    NotSphere,
    UndefinedStrength,  ///< a layer's Y or T is 0 (see undefinedLayer, undefinedTensile); nothing computed
    NoCoating,          ///< minimum thickness asked without coatings
    SubstrateStrong,    ///< minimum thickness: the bare substrate resists
    TopLayerWeak,       ///< minimum thickness: the top material as a bulk fails (see weakY, weakT)
    BadInput,
    SolverFailed,
    NoConvergence,  ///< the thickness bracketing reached its cap
    NoRadius,       ///< minimum radius: no radius up to 1e9 µm keeps the layers within their strengths
};

/// Result of a run: per-layer maxima (GPa), strengths, ratios and the answer of the mode.
struct TOptimResult {
    OptimStatus status = OptimStatus::Done;
    std::vector<Tools::LayerStress> stress;  ///< of the last trial
    std::vector<double> Y, T;                ///< strengths per layer, GPa
    double maxratio = 0;                     ///< load check: the largest stress / strength
    int imax = 0;                            ///< its layer
    bool limitex = false;                    ///< some layer exceeds
    double minThickness = 0;                 ///< µm (mode 2)
    double minRadius = 0;                    ///< µm (mode 4)
    int undefinedLayer = -1;
    bool undefinedTensile = false;
    bool weakY = false, weakT = false;
    int trials = 0;
};

/// Series order of the searches for the number of coatings: at most 8, 5, 3 for one, two, three.
int OrderCap(int coatings, int accuracy);

/// The run on model snapshot m for stress item 0..2 (von Mises, tensile, both).
TOptimResult Calculate(int art, int stressItem, const Parameter::Model& m, Tensoria::Feedback* progress = nullptr);

/// The run on a snapshot of the current model.
TOptimResult Calculation(int art, int stressItem, Tensoria::Feedback* progress = nullptr);

}  // namespace Optimization

#include <QStringList>

#include <utility>

namespace Optimization {

/// The message of an undefined strength ("Yield strength of Layer 1 is undefined!").
QString UndefinedMessage(const TOptimResult& r);
/// The message that ends a run without its answer (empty for a finished or stopped run, and for the
/// ends the result lines tell).
QString StatusMessage(const TOptimResult& r);

/// The result lines of a finished run of mode art (empty when the run ended without output).
QStringList MemoLines(const TOptimResult& r, int art, int stressItem, QChar separator);

/// One bar: height in percent of the strength, label and colour.
struct Bar {
    double percent = 0;
    QString label;
    unsigned rgb = 0;  ///< 0xRRGGBB
};
/// The bars of the yield (first) and tensile (second) series that the stress item shows.
std::pair<std::vector<Bar>, std::vector<Bar>> Bars(const TOptimResult& r, int stressItem);

}  // namespace Optimization
