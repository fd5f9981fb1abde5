#pragma once

// The intrinsic-stress page without its window: the grid's values in the chosen stress unit, the
// depth down to which the substrate carries stress, the drawn depth profile of one component and
// its dragged values read back, and the defined-components summary. Works on a model value.

#include "Parameter.h"

#include <QString>

#include <array>
#include <vector>

namespace IntStressLayers {

/// The six components in the order of the component choice: XX, YY, ZZ, XY, XZ, YZ.
inline constexpr int ComponentCount = 6;
/// The page serves the substrate and at most three coatings.
inline constexpr int MaxRows = 4;

/// Element 0 (top) and 1 (bottom) of component c (0..5) of one material.
double* Component(Parameter::TIntStresses& s, int c);
const double* Component(const Parameter::TIntStresses& s, int c);

/// Number of grid rows: the substrate and up to three coatings.
int Rows(const Parameter::Model& m);

/// Factor of the chosen stress unit (display = GPa times factor).
double StressFactor(const Parameter::Model& m);

/// One grid row in the chosen stress unit.
struct TRow {
    double top = 0, bottom = 0;
};
/// The rows of component c in the chosen unit; the substrate's bottom shows 0.
std::vector<TRow> GridRows(const Parameter::Model& m, int c);
/// Stores edited rows of component c (values in the chosen unit); the substrate's bottom becomes 0.
/// Rows beyond the model's materials or the page's four rows are ignored.
void StoreGridRows(Parameter::Model& m, int c, const std::vector<TRow>& rows);

/// Extent of the depth chart after the layers changed.
struct TLayerExtent {
    double MinStress = 0, MaxStress = 0;  ///< GPa, each range including 0
    double depthEdit = 0;                 ///< the depth edit's value, raised to MaxIntStressDepth
    std::vector<double> interfaces;       ///< depths of interface lines 1.. (under the top coating first)
    double axisMin = 0, axisMax = 0;      ///< depth axis limits, µm
};
/// Recomputes MaxIntStressDepth: the depth edit without coating; with coatings the total coating
/// thickness, or the edit's value when the substrate carries stress and the edit is deeper.
TLayerExtent ShowLayers(Parameter::Model& m, double depthEdit);

/// The depth profile of component c, two points per material from the surface down: x stress,
/// y depth (in the units given by the factors).
struct TPoint {
    double x = 0, y = 0;
};
std::vector<TPoint> ProfilePoints(const Parameter::Model& m, int c, double stressFactor = 1, double lengthFactor = 1);
/// Stores the stresses of dragged profile points (as from ProfilePoints with the same factor). The
/// deepest point, the substrate's bottom, is fixed at 0 and not read back.
void StoreProfile(Parameter::Model& m, int c, const std::vector<TPoint>& points, double stressFactor = 1);

/// Sets InternalStressesDefined and returns the defined components' names ("XX YY " …).
QString CheckAvailableStresses(Parameter::Model& m);
/// All components of every material to 0.
void RemoveAll(Parameter::Model& m);
/// The top (bottom) value of component c of every material to 0.
void ZeroTop(Parameter::Model& m, int c);
void ZeroBottom(Parameter::Model& m, int c);

}  // namespace IntStressLayers
