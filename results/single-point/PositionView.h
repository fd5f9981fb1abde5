#pragma once

// The picture of the single-point table's position view, headless: the bar scales of the point,
// the region with its interfaces and contact disc, and the graph window's calculation line or
// plane. Points are held as model (x, y, z) in µm; the chart gets them as (x, depth, y).

#include "ChartModel.h"
#include "Parameter.h"

#include <QString>

#include <cmath>

#include <vector>

namespace Results {

/// A point of the model: x, y and depth z, µm.
struct Point3 {
    double x = 0, y = 0, z = 0;
};

/// A track bar mapped linearly onto [lo, hi] of its coordinate; `reversed` puts hi at the bar's
/// lowest position (the vertical Y bar grows downwards). A range of zero width disables the bar.
struct BarScale {
    int first = -25, last = 25;  ///< bar positions
    double lo = 0, hi = 0;       ///< coordinate range
    bool reversed = false;

    bool enabled() const { return hi != lo && std::isfinite(hi - lo); }
    /// Coordinate at bar position p (lo for a disabled bar).
    double coordinate(int p) const;
    /// Nearest bar position of coordinate c, halves to even, clamped to the bar.
    int position(double c) const;
};

/// The scales of the X, Y and Z bars for the range and coordinate type of a model.
struct BarScales {
    BarScale x, y, z;
};
BarScales ScalesOf(const Parameter::Model& m);

/// Calculation line or plane of the graph window for the model's mode and section.
struct CalculationShape {
    std::vector<Point3> line;   ///< CalcLineSeries
    std::vector<Point3> plane;  ///< CalcPlaneSeries outline
    int lineTransparency = 0;   ///< percent
};
CalculationShape CalculationShapeOf(const Parameter::Model& m);

/// Series names of the position view's chart, in the chart's order.
inline const char* const kPositionSeries[] = {
    "SurfaceSeries",    "ContactSeries", "Interface1Series", "PointSeries",     "Interface2Series",
    "Interface3Series", "PosSeries",     "ActPosSeries",     "CalcPlaneSeries", "CalcLineSeries"};

/// An empty position chart: the series with their look, no points.
ChartModel NewPositionChart();

/// Region, interfaces, contact disc (radius Par.ak, deterministic) and axis ranges of the model.
void DefineRegion(ChartModel& chart, const Parameter::Model& m);
/// Fills CalcLineSeries and CalcPlaneSeries from the model; their visibility stays.
void DrawCalculationRange(ChartModel& chart, const Parameter::Model& m);
/// Shows the line or plane that fits the model (or nothing in the load-depth mode) when `show`.
void ShowCalculationRange(ChartModel& chart, const Parameter::Model& m, bool show);

/// Appends a model point to a 3-D point series as (x, depth, y).
void AddPoint(Series& s, const Point3& p);
/// The model point i of a 3-D series.
Point3 PointOf(const Series& s, std::size_t i);

/// Bound label text: prefix and the bound in general format with 4 significant digits.
QString BoundLabel(const QString& prefix, double bound, QChar decimalSeparator);

}  // namespace Results
