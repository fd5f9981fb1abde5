#pragma once

// Geometry, series order, arrangement text and coordinates of the main window, without widgets.

#include "Parameter.h"

#include <QString>

namespace MainGeometry {

/// Lowest and highest series order of the layered solver.
inline constexpr int MinOrder = 3;
inline constexpr int MaxOrder = 14;

/// Series order and the spin box's highest value for a geometry and layer stack.
struct OrderChoice {
    int accuracy = 0;
    int spinMax = 0;  ///< 0: the spin maximum stays as it is
};
/// Order rule of the tool bar: a sphere on coatings takes the layered solver's default order (1 coating
/// 8, max 14; 2 coatings 9, max 9; 3 coatings 7, max 7), whatever the load and the modulus ratios: a
/// lower order is plainly off (two coatings at 6 up to 28 % of the largest |uz|, three at 4 up to
/// 50 %); flat punch at least 10 (max 14); clamped to 3..14. The spin box still sets any order.
OrderChoice SeriesOrder(Parameter::TGeometrie geo, int schichten, int accuracy);

/// True when neighbouring moduli differ by more than 8 (one coating), 7 (two) or 6 (three).
bool HighModulusRatio(int schichten, const Parameter::MatArray& mat);

/// The arrangement text of a geometry, coating count and contact mode; `current` where the
/// table keeps the text as it was (flat punch with 2 or 3 coatings, cantilever).
QString ArrangementText(Parameter::TGeometrie geo, int schichten, Parameter::TContactmode mode, const QString& current);

/// Converts the fixed coordinates to the other coordinate type (X, Y from R, F or back; Z kept).
void SwitchCoordinates(Parameter::TPosition& p, Parameter::TKoordinateType to);

/// The subtraction of the hydrostatic stress applies to quantities 1..6 and 10..12.
bool HydSubtractAllowed(int stress);

/// The geometry tool bar's button of a geometry (sphere 0, flat punch 1, cone 2, point force 3,
/// penny crack 4, cantilever 5): the bar's order, not the geometry's number.
int GeometryButton(Parameter::TGeometrie geo);
/// The geometry a button of the geometry tool bar chooses.
Parameter::TGeometrie GeometryOfButton(int button);

/// Name of the quantity button of a selector 1..25; empty otherwise.
QString QuantityButtonName(int stress);

}  // namespace MainGeometry
