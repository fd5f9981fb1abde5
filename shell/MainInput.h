#pragma once

// Model input of the main window without widgets: what the grids show, the fallbacks of unset
// material values, the position texts, names and the interface depths.

#include "Parameter.h"

#include <QString>

namespace MainInput {

/// Longest material name.
inline constexpr int MaxNameLength = 50;
/// A typed name cut to MaxNameLength characters.
QString CutName(const QString& name);

/// The material with its unset values replaced: E, ν (accepted only below 0.5) and ρ that are not
/// above 1e-6 take the defaults of the indenter (1140, 0.07, 3.51) or of a sample material (200,
/// 0.3, 7.5). The strengths Y and T are never made up: one not given (not above 0) is 0, undefined.
Parameter::Materialtyp3 WithFallbacks(const Parameter::Materialtyp3& m, bool indenter);
/// Stores the fallbacks into Ind and Mat[0..schichten], so that the solver sees what the grids show.
void StoreFallbacks();

/// Why the model cannot be computed: the Young's modulus or Poisson's ratio of the indenter or of a
/// layer in use is missing ("Young´s modulus of Substrate is undefined!") or outside InputRanges
/// (named with its value and the range); empty when it can. The solvers never see another value
/// in its place.
QString ElasticProblem(const Parameter::Model& m);

/// Column 0 of the sample and cantilever grids: Substrate, Layer i, Top layer; Halfspace 1 and 2
/// for the penny crack.
QString PositionText(int row, int schichten, Parameter::TGeometrie geo);

/// Interface depths of `schichten` coatings: hh[0] = 1e12 (CantDicke for the cantilever),
/// hh[k] = Dicken[k] + … + Dicken[schichten], hh[schichten+1] = 0.
Parameter::DickenArray InterfaceDepths(const Parameter::DickenArray& dicken, int schichten, bool cantilever,
                                       double cantDicke);

/// "Min: "/"Max: " texts of a limit: fixed-point, 3 decimals, the user's separator.
QString LimitText(const QString& prefix, double limit);

/// Column limits of the indenter and sample grids (display units), by column 2..7.
struct ColumnLimits {
    double min = 0, max = 0;
};
ColumnLimits IndenterColumnLimits(int column);
ColumnLimits SampleColumnLimits(int column);
ColumnLimits CantileverColumnLimits(int column);

}  // namespace MainInput
