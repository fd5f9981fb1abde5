#pragma once

// The graph commander's steps on a chart model, headless: turning, moving and zooming the 3-D
// view with the mouse, and larger or smaller marks, lines and letters.

#include "ChartModel.h"

namespace GraphCommander {

/// Rounds to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);

/// A rotation or elevation after a step s: raised up to 360 at most, lowered down to 270 at least
/// (a value below 270 rises by positive steps without being lifted).
int TurnAngle(int angle, int step);

/// Rotate: x step (X − FoldX) × 90 / width, elevation step (FoldY − Y) × 90 / height, both of the
/// commander window; switches the orthogonal projection off.
void DoRotate(Results::View3D& view, int dx, int dyUp, int commanderWidth, int commanderHeight);
/// Move: offsets grow by the pointer's step.
void DoMove(Results::View3D& view, int dx, int dy);
/// Zoom: zoom += dyUp × 10 / chart height (halves to even), at least 5.
void DoZoom(Results::View3D& view, int dyUp, int chartHeight);

/// Marks larger (+1) or smaller (−1) on every line series; the sizes of the last one, or 1 × 1.
std::pair<int, int> ChangeMarks(Results::ChartModel& chart, int direction);
/// Lines thicker (+1) or thinner (−1): line, fast line (thicker only) and error-bar pens, within
/// 1..15; the width of the last series changed, or 0.
int ChangeLines(Results::ChartModel& chart, int direction);
/// Adds n points to every font of the chart (axis titles and labels, titles, legend); sizes stay
/// at least 1.
void ChangeFontSize(Results::ChartModel& chart, int n);
/// True when any grid of the five standard axes is shown.
bool AnyGridVisible(const Results::ChartModel& chart);
/// Shows or hides the grids of the five standard axes alike.
void SetGridVisible(Results::ChartModel& chart, bool visible);

}  // namespace GraphCommander
