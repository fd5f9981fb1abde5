#pragma once

// The ranges a model's values are taken in, one definition for every place that takes them: the
// input grids and fields, the materials window and its transfer, the project reader and the
// solvers. A value outside is refused where it is entered or read; a solver handed one reports it
// instead of computing with another value.

#include "Parameter.h"

#include <QString>

namespace InputRanges {

/// A closed interval [lo, hi]; NaN lies outside every one.
struct Range {
    double lo;
    double hi;
    constexpr bool contains(double v) const { return v >= lo && v <= hi; }
};

/// Young's modulus of every material, indenter and sample alike (GPa): from the softest the
/// layered and half-space solvers resolve to an indenter taken as rigid.
inline constexpr Range Modulus{0.001, 1000000};
/// Poisson's ratio of every material: away from 0 and from the incompressible 0.5, where the
/// solvers' expressions lose their precision.
inline constexpr Range Ratio{0.01, 0.49999};

/// The load and geometry fields, in internal units (mN, µm, degrees, g, m/s).
inline constexpr Range NormalForce{0.000001, 1000000};
inline constexpr Range LateralForce{0, 1000000};
inline constexpr Range Friction{-10, 100};
inline constexpr Range Radius{0.000001, 1000000};
inline constexpr Range ConeAngle{0.001, 89.999};
inline constexpr Range Mass{1e-10, 1e8};
inline constexpr Range Speed{0.001, 5000};
/// The bounds of the calculation range, x, y, z and r (µm): what its fields take in any unit.
inline constexpr Range PlotBound{-100000, 100000};

/// True when Young's modulus E (GPa) and Poisson's ratio n lie in their ranges.
inline bool ElasticWithin(double E, double n) { return Modulus.contains(E) && Ratio.contains(n); }
/// True when both elastic constants of m lie in their ranges.
inline bool ElasticWithin(const Parameter::Materialtyp3& m) { return ElasticWithin(m.E, m.n); }

/// True when the indenter and every material of the calculated stack (substrate and coatings)
/// have their elastic constants in range.
inline bool StackWithin(const Parameter::Model& m)
{
    if (!ElasticWithin(m.Ind)) return false;
    for (std::size_t i = 0; i <= std::size_t(m.schichten) && i < m.Mat.size(); ++i)
        if (!ElasticWithin(m.Mat[i])) return false;
    return !m.Mat.empty();
}

/// True when model m carries coatings under an indenter other than a sphere or a flat punch (a cone
/// or a point force), which no solver takes; false without coatings, and for the crack and the
/// cantilever, which carry their coatings themselves.
bool CoatedTipRefused(const Parameter::Model& m);
/// Why the solvers cannot take model m's arrangement (Arrangement_CoatedTip where CoatedTipRefused);
/// empty otherwise.
QString ArrangementProblem(const Parameter::Model& m);

/// "what: value" and, on a second line, "Min: lo   Max: hi" (general format, the user's
/// decimal separator): a value refused, named with the range it left.
QString OutsideText(const QString& what, double value, const Range& range);

/// Why the elastic constants of material m, shown as `where` (a position such as "Substrate" or a
/// material's name), cannot be taken: a constant of 0 or no number ("Young´s modulus of Substrate
/// is undefined!"), one outside its range (OutsideText); empty when both lie in their ranges.
QString ElasticProblem(const Parameter::Materialtyp3& m, const QString& where);

}  // namespace InputRanges
