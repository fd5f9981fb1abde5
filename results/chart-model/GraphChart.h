#pragma once

// The graph window's chart: its series as designed and the chart settings of each graph mode
// (0 line, 1 contour, 2 surface, 3 load-depth). Headless; the window applies the model.

#include "ChartModel.h"

namespace Results {

/// Graph modes.
enum GraphMode { LineMode = 0, ContourMode = 1, SurfaceMode = 2, LoadDepthMode = 3 };

/// Sub-footer suffix of a mode's identity ("_Line", "_Contour", "_3D", "_LoadDepth").
QString GraphModeSuffix(int mode);

/// The chart of the graph window: LineSeries, ContourSeries, SurfaceSeries, MaximaSeries,
/// MinimaSeries, ContactSeries, LimitSeries, LimitSeries3D, Extrema3DSeries, ErrorSeries and
/// MeasurementSeries with their designed look, all empty and inactive; 30 automatic levels.
ChartModel MakeGraphChart();

/// Prepares the chart for a graph mode: empties and deactivates every series, then sets the
/// identity (window name + "_" + chart name + mode suffix), 3-D view, legend, walls, colour,
/// axes and the series made active. `levels` is the level count of a contour map;
/// `chartHeight` (pixels) sets the surface's vertical offset.
void ApplyGraphMode(ChartModel& chart, int mode, const QString& windowName, int levels, int chartHeight);

}  // namespace Results
