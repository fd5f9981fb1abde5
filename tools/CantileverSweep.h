#pragma once

// Resonance frequencies of the coated cantilever while its coatings grow from none to the full
// stack, one coating after the other from the substrate up. Works on a copy of the stack.

#include "Parameter.h"

#include <array>
#include <vector>

namespace Cantilever {

/// The sweep: coating thickness (µm) and, per chosen resonance, the frequency (Hz) at each point.
struct TThicknessResponse {
    std::vector<double> d;
    std::array<std::vector<double>, 3> f;
    bool ok = false;  ///< every point had a usable strip
};

/// Coatings thinner than this (µm) are left out of a sweep step.
constexpr double kThinnest = 1e-9;

/// The stack of step i of `steps` (0: bare): layer count and thicknesses (model order).
int SweepStack(const std::vector<double>& thickness, int layers, int i, int steps, std::vector<double>& out);

/// steps + 1 points from the bare strip of model m to its full stack; modes[s] (1..7) names the
/// resonance of curve s, direction 0 across the thickness (X), 1 across the width (Y).
TThicknessResponse ThicknessResponse(const Parameter::Model& m, std::array<int, 3> modes, int direction,
                                     int steps = 1000);

}  // namespace Cantilever

#include <QStringList>

namespace Cantilever {

/// The frequency list: title, empty line, "X " direction, fx[1..7], empty line, "Y " direction,
/// fy[1..7]. Each value is shown with the display factor, decimals and unit of the result-list row
/// whose ID is 27 + i (X) or 34 + i (Y), searched from the second row on; without such a row the
/// plain value in Hz without unit.
QStringList FrequencyLines(const Parameter::TResultHeaderArray& headers, const double fres[8][3], QChar separator);

/// The cantilever's stack in one line, as its chart's footer shows it: more than three coatings
/// "<n> layers <substrate>"; one to three "<top thickness><unit> <coating 3>/<coating 2>/<coating
/// 1> on <substrate>" (the coatings present); none the substrate's name alone.
QString StackText(const Parameter::Model& m);

/// The results-table line of a cantilever model: one value per result-list row, by its ID (1 geometry,
/// 2..4 length, width, thickness, 5 substrate E, 6..12 thicknesses, 13..19 moduli, 20 substrate
/// density, 21..27 densities, 28..34 fx, 35..41 fy; others 0).
std::vector<double> TableLine(const Parameter::TResultHeaderArray& headers, const Parameter::Model& m);

}  // namespace Cantilever
