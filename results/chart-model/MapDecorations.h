#pragma once

// What a map draws besides its values: the coating interfaces as lines across the plotted
// range, and the titles of the plane axes and of the value.

#include "ChartModel.h"
#include "Parameter.h"

#include <optional>
#include <span>

namespace Results {

/// Adds a line series "Interface" + k (maroon, no marks, tag k + 6, inactive, points kept in the
/// order added) for every coating k = 1..coatings that has none yet.
void CreateInterfaceSeries(ChartModel& chart, int coatings);

/// Puts the two end points of interface k at depth hh[k] across the plane's range into the
/// series "Interface" + k (k = 1..coatings), in chart coordinates: lengths times lengthFactor,
/// angles times angleFactor, as the map's own points. XY and RF planes leave them empty.
void FillInterfaceSeries(ChartModel& chart, Parameter::Tschnitt plane, const Parameter::TPosition& pmin,
                         const Parameter::TPosition& pmax, std::span<const double> hh, int coatings,
                         double lengthFactor, double angleFactor);

/// Interface k is active exactly when show is set and k <= coatings; higher-numbered ones left
/// from a map with more coatings are hidden.
void ShowInterfaceSeries(ChartModel& chart, int coatings, bool show);

/// Titles of a map's axes and value.
struct MapAxisTitles {
    QString bottomLetter;               ///< letter of the horizontal plane coordinate
    QString depthLetter;                ///< letter of the vertical plane coordinate
    QString bottomAxis;                 ///< caption of the bottom axis
    QString verticalAxis;               ///< caption of the vertical plane axis (left in contour, depth in surface)
    QString leftAxis3D;                 ///< value kind with its unit (or normalised)
    QString axisUnit;                   ///< " (unit)" of the value, or empty
    std::optional<QString> limitLabel;  ///< "Limit" + unit; none when normalised (it keeps its text)
};

/// Axis titles of a map of the quantity with unit kind `unitKind` (0 strain, 1 length, 3 stress,
/// 4 energy density) in `plane`. Normalised, lengths read "/a" except in the FZ plane, where
/// they are not divided by the contact radius; angles always carry their unit.
MapAxisTitles MakeMapAxisTitles(Parameter::Tschnitt plane, bool normalized, int unitKind,
                                const Parameter::TUnitsRecord& units);

}  // namespace Results
